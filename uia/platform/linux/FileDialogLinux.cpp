#include "uia/platform/linux/FileDialogLinux.h"

#include "gp/common/Trace.h"
#include "uia/UiaPlatform.h"
#include "uia/app/MessageLoop.h"
#include "uia/dialogs/FileTypeFilters.h"

#include <filesystem>
#include <system_error>

namespace Orv::UIA {

std::unique_ptr<FileDialog> Platform::showFileDialog(const FileDialogRequest& request, FileDialog::Callback callback) {
    FileDialogRequest filled = request;
    if (filled.initialDirectory.empty()) {
        std::error_code error;
        filled.initialDirectory = std::filesystem::current_path(error).string();
    }
    return std::make_unique<FileDialogLinux>(filled, std::move(callback), MessageLoop::current());
}

FileDialogLinux::FileDialogLinux(const FileDialogRequest& request, Callback callback, MessageLoop& loop)
    : m_request(request), m_callback(std::move(callback)), m_loop(loop) {
    std::string reason;
    m_portal = FileChooserPortal::start(
        m_request, m_loop, [this](const FileDialogOutcome& outcome) { onPortalOutcome(outcome); }, reason);
    if (!m_portal) startZenity("no session bus (" + reason + ")");
}

FileDialogLinux::~FileDialogLinux() = default;

void FileDialogLinux::onPortalOutcome(const FileDialogOutcome& outcome) {
    // Only eUnavailable leads to zenity: after a cancel or a failure the user has already had a
    // dialog, and a second one must not open.
    if (outcome.kind != FileDialogOutcome::eKind::eUnavailable) {
        finish(outcome);
        return;
    }
    // This runs inside the portal's own handler: it goes once the loop's pass is over.
    m_loop.deleteLater(std::move(m_portal));
    startZenity(outcome.reason);
}

void FileDialogLinux::startZenity(const std::string& portalReason) {
    GP::trace(kFallbackChannel, "the desktop portal cannot show the dialog, zenity is asked instead: " + portalReason);
    std::string reason;
    m_zenity = ZenityFileDialog::start(
        m_request, m_loop, [this](const FileDialogOutcome& outcome) { finish(outcome); }, reason);
    if (!m_zenity) {
        finish({FileDialogOutcome::eKind::eUnavailable,
                {},
                "no file dialog can be shown: " + portalReason + "; and " + reason});
    }
}

void FileDialogLinux::finish(const FileDialogOutcome& outcome) {
    // Set before the callback, so that hasEnded() is already true inside it and no member is
    // written after it.
    m_ended = true;
    switch (outcome.kind) {
    case FileDialogOutcome::eKind::eChosen: {
        // A local copy, so the callback's argument does not depend on this object's members. Only
        // a save path is adjusted, using the request's file types.
        const std::string path =
            m_request.mode == FileDialogRequest::eMode::eSave
                ? FileTypeFilters::savedPath(outcome.path, FileTypeFilters::defaultExtension(m_request.fileTypes))
                : outcome.path;
        m_callback(path);  // the last thing done here: see Callback
        return;
    }
    case FileDialogOutcome::eKind::eCancelled: return;
    case FileDialogOutcome::eKind::eUnavailable: GP::trace(kTraceChannel, outcome.reason); return;
    case FileDialogOutcome::eKind::eFailed: GP::trace(kTraceChannel, "no file was chosen: " + outcome.reason); return;
    }
}

}  // namespace Orv::UIA
