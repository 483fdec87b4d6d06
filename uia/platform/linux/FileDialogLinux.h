#pragma once

#include "uia/dialogs/FileDialog.h"
#include "uia/platform/linux/FileChooserPortal.h"
#include "uia/platform/linux/FileDialogOutcome.h"
#include "uia/platform/linux/ZenityFileDialog.h"

#include <memory>
#include <string>
#include <string_view>

namespace Orv::UIA {

class MessageLoop;

// The file dialog on Linux: the desktop portal's, else zenity's when no portal answers; when
// neither can be shown, one line on the always-on trace channel says why, and nothing is chosen.
class FileDialogLinux final : public FileDialog {
public:
    // Always on: a dialog that could not be shown or gave no usable answer.
    static constexpr std::string_view kTraceChannel = "+FileDialog";
    // Switched on when wanted: why the portal was passed over for zenity.
    static constexpr std::string_view kFallbackChannel = "FileDialog";

    // `request` with its initial directory filled in.
    FileDialogLinux(const FileDialogRequest& request, Callback callback, MessageLoop& loop);
    ~FileDialogLinux() override;
    FileDialogLinux(const FileDialogLinux&) = delete;
    FileDialogLinux& operator=(const FileDialogLinux&) = delete;

    bool hasEnded() const override { return m_ended; }

private:
    void onPortalOutcome(const FileDialogOutcome& outcome);
    void startZenity(const std::string& portalReason);
    void finish(const FileDialogOutcome& outcome);

    FileDialogRequest m_request;
    Callback m_callback;
    MessageLoop& m_loop;
    std::unique_ptr<FileChooserPortal> m_portal;
    std::unique_ptr<ZenityFileDialog> m_zenity;
    bool m_ended = false;
};

}  // namespace Orv::UIA
