#pragma once

#include "uia/dialogs/FileDialogRequest.h"
#include "uia/platform/linux/ChildProcessLinux.h"
#include "uia/platform/linux/FileDialogOutcome.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

class MessageLoop;

// One file dialog shown by zenity, for desktops without a portal: `zenity --file-selection` runs
// beside the loop and prints the chosen path.
class ZenityFileDialog {
public:
    static constexpr std::string_view kProgram = "zenity";
    // zenity's exit status when the user chose; anything else means no choice.
    static constexpr int kExitChosen = 0;
    static constexpr int kExitCancelled = 1;

    using OutcomeHandler = std::function<void(const FileDialogOutcome& outcome)>;

    // The command line for `request` (its initial directory already filled in).
    static std::vector<std::string> commandLine(const FileDialogRequest& request);

    // Starts zenity; `handler` hears the outcome once, on the loop's thread. nullptr with `reason`
    // when zenity cannot be started.
    static std::unique_ptr<ZenityFileDialog> start(const FileDialogRequest& request, MessageLoop& loop,
                                                   OutcomeHandler handler, std::string& reason);

    // A dialog still open is closed.
    ~ZenityFileDialog() = default;

private:
    explicit ZenityFileDialog(OutcomeHandler handler) : m_handler(std::move(handler)) {}
    void onFinished(const ChildProcessLinux::tResult& result);

    OutcomeHandler m_handler;
    std::unique_ptr<ChildProcessLinux> m_process;
};

}  // namespace Orv::UIA
