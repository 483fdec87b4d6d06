/*
 * Builds a zenity command line from a request, runs it as a child process and turns its end into
 * one FileDialogOutcome. start() hands the result of commandLine() to ChildProcessLinux, whose
 * completion callback leads to onFinished(). There the exit status is judged first, and the
 * printed output is read as a path only when the status says the user chose. The dialog object
 * owns both the process and the handler, so it has to outlive the wait for an answer.
 */
#include "uia/platform/linux/ZenityFileDialog.h"

#include "uia/dialogs/FileTypeFilters.h"

namespace Orv::UIA {

namespace {

using eMode = FileDialogRequest::eMode;

constexpr std::string_view kFileSelection = "--file-selection";
constexpr std::string_view kSave = "--save";
// Asks before an existing file is replaced (newer zenity versions always ask and ignore it).
constexpr std::string_view kConfirmOverwrite = "--confirm-overwrite";
constexpr std::string_view kDirectory = "--directory";
constexpr std::string_view kTitle = "--title=";
constexpr std::string_view kFilename = "--filename=";
constexpr std::string_view kFileFilter = "--file-filter=";
// zenity's filter syntax: "name | pattern pattern ...".
constexpr std::string_view kFilterNameEnd = " | ";
constexpr char kPatternSeparator = ' ';

FileDialogOutcome failed(std::string reason) { return {FileDialogOutcome::eKind::eFailed, {}, std::move(reason)}; }

}  // namespace

std::vector<std::string> ZenityFileDialog::commandLine(const FileDialogRequest& request) {
    std::vector<std::string> arguments{std::string(kProgram), std::string(kFileSelection)};
    // Any mode other than save and folder adds no switch, since plain --file-selection already
    // asks for an existing file.
    if (request.mode == eMode::eSave) {
        arguments.emplace_back(kSave);
        arguments.emplace_back(kConfirmOverwrite);
    } else if (request.mode == eMode::eFolder) {
        arguments.emplace_back(kDirectory);
    }
    if (!request.title.empty()) arguments.push_back(std::string(kTitle) + request.title);
    if (!request.initialDirectory.empty()) {
        // A trailing slash opens the folder itself rather than proposing its name.
        std::string folder = request.initialDirectory;
        if (folder.back() != '/') folder += '/';
        arguments.push_back(std::string(kFilename) + folder);
    }
    // Patterns match file names, so a folder request drops its file types.
    if (request.mode != eMode::eFolder) {
        for (const FileDialogRequest::tFileType& type : request.fileTypes) {
            std::string filter =
                std::string(kFileFilter) + FileTypeFilters::displayName(type) + std::string(kFilterNameEnd);
            const std::vector<std::string> globs = FileTypeFilters::globs(type);
            for (size_t i = 0; i < globs.size(); ++i) {
                // The separator goes between patterns, not after the last: a type named Images
                // with *.png and *.jpg gives "--file-filter=Images | *.png *.jpg".
                if (i > 0) filter += kPatternSeparator;
                filter += globs[i];
            }
            arguments.push_back(std::move(filter));
        }
    }
    return arguments;
}

std::unique_ptr<ZenityFileDialog> ZenityFileDialog::start(const FileDialogRequest& request, MessageLoop& loop,
                                                          OutcomeHandler handler, std::string& reason) {
    // The constructor is private, out of reach of std::make_unique, hence the plain new.
    std::unique_ptr<ZenityFileDialog> dialog(new ZenityFileDialog(std::move(handler)));
    std::string error;
    // The callback keeps the raw address, which stays the same when the unique_ptr is moved to the
    // caller.
    dialog->m_process = ChildProcessLinux::start(
        commandLine(request), loop,
        [dialog = dialog.get()](const ChildProcessLinux::tResult& result) { dialog->onFinished(result); }, error);
    if (!dialog->m_process) {
        reason = std::string(kProgram) + " cannot be started (" + error + ")";
        return nullptr;
    }
    return dialog;
}

void ZenityFileDialog::onFinished(const ChildProcessLinux::tResult& result) {
    // An empty status must be ruled out before the comparisons below dereference it.
    if (!result.exitStatus) {
        m_handler(failed(std::string(kProgram) + " was ended by a signal"));
        return;
    }
    if (*result.exitStatus == kExitCancelled) {
        m_handler({FileDialogOutcome::eKind::eCancelled, {}, {}});
        return;
    }
    if (*result.exitStatus != kExitChosen) {
        m_handler(failed(std::string(kProgram) + " ended with status " + std::to_string(*result.exitStatus)));
        return;
    }
    std::string path = result.output;
    // One line end is removed: "/a/b\n" becomes "/a/b", while "/a/b\n\n" keeps a newline and is
    // refused below.
    if (!path.empty() && path.back() == '\n') path.pop_back();
    if (result.outputCut || path.empty() || path.find('\0') != std::string::npos ||
        path.find('\n') != std::string::npos) {
        m_handler(failed(std::string(kProgram) + " printed no single path"));
        return;
    }
    m_handler({FileDialogOutcome::eKind::eChosen, std::move(path), {}});
}

}  // namespace Orv::UIA
