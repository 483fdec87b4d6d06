/*
 * Shows the system's file dialog on its own thread and brings the answer back to the message loop.
 * The constructor registers with the loop and starts run(), which configures and shows the dialog,
 * stores a path or a failure text, and sets m_over as its last step. The loop waits on that event
 * and calls dispatch(), which joins the thread before it reads the result and calls the callback.
 * Destroying the object earlier cancels the dialog through m_cancelling, m_dialogWindow and
 * m_threadId, the atomics both threads share.
 */
#include "uia/platform/win32/FileDialogWin32.h"

#include "gp/common/Trace.h"
#include "gp/text/Utf16Text.h"
#include "gp/text/WideText.h"
#include "uia/UiaPlatform.h"
#include "uia/app/MessageLoop.h"
#include "uia/dialogs/FileTypeFilters.h"
#include "uia/platform/win32/ComObjectWin32.h"

#include <shobjidl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace Orv::UIA {

namespace {

constexpr const char* kTraceChannel = "+FileDialog";

// While the dialog's thread has not ended, the cancel is sent again this often: the dialog may be
// about to show when it is first sent.
constexpr DWORD kCancelRepeatMs = 50;

std::string hresultText(HRESULT result) {
    // The text needs 11 characters with its terminator: E_FAIL, for example, gives 0x80004005.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<ULONG>(result)));
    return text;
}

BOOL CALLBACK cancelWindow(HWND window, LPARAM) {
    // A single-threaded apartment can own hidden windows too, so only visible ones get the cancel.
    // Returning TRUE keeps the enumeration going to the thread's other windows.
    if (::IsWindowVisible(window)) ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

// Hears the dialog's events on its thread; the first folder it shows tells that its window exists.
class DialogEvents final : public IFileDialogEvents {
public:
    explicit DialogEvents(FileDialogWin32& owner) : m_owner(owner) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return DETAIL::answerQueryInterface<IFileDialogEvents>(this, id, IID_IFileDialogEvents, object);
    }
    // The object lives on the dialog thread's stack, longer than the dialog holds it.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog* dialog) override {
        IOleWindow* window = nullptr;
        if (SUCCEEDED(dialog->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&window)))) {
            HWND handle = nullptr;
            // This runs again on later folder changes, which is harmless because the owner just
            // stores the handle again.
            if (SUCCEEDED(window->GetWindow(&handle)) && handle != nullptr) m_owner.dialogShown(handle);
            window->Release();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override {
        // Not implemented leaves the decision to the dialog's own default handling.
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override {
        return E_NOTIMPL;
    }

private:
    FileDialogWin32& m_owner;
    // The count starts at one for the stack's own hold, and Release() deletes nothing when it
    // falls.
    ULONG m_references = 1;
};

// The request's options on the dialog: the mode, the title, the file types, the folder.
void configure(IFileDialog& dialog, const FileDialogRequest& request, std::vector<std::wstring>& texts) {
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's default options are read first so that the new flags add to them instead of
    // replacing them.
    dialog.GetOptions(&options);
    // Restricting the choice to the file system matters to run(), which asks the chosen item for a
    // file system path.
    options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST;
    switch (request.mode) {
    case FileDialogRequest::eMode::eOpen: options |= FOS_FILEMUSTEXIST; break;
    case FileDialogRequest::eMode::eSave: options |= FOS_OVERWRITEPROMPT; break;
    case FileDialogRequest::eMode::eFolder: options |= FOS_PICKFOLDERS; break;
    }
    dialog.SetOptions(options);
    if (!request.title.empty()) dialog.SetTitle(GP::WideText::fromUtf8(request.title).c_str());
    if (request.mode != FileDialogRequest::eMode::eFolder && !request.fileTypes.empty()) {
        // The specs point into `texts`, which outlives the dialog's use of them.
        texts.reserve(request.fileTypes.size() * 2);
        for (const FileDialogRequest::tFileType& type : request.fileTypes) {
            texts.push_back(GP::WideText::fromUtf8(FileTypeFilters::displayName(type)));
            texts.push_back(GP::WideText::fromUtf8(FileTypeFilters::pattern(type)));
        }
        // The specs are built only after all the texts are in place, because they hold raw
        // pointers into the strings. Names and patterns alternate: two file types give four texts,
        // and i = 0 and i = 2 make the two specs.
        std::vector<COMDLG_FILTERSPEC> specs;
        for (size_t i = 0; i < texts.size(); i += 2) specs.push_back({texts[i].c_str(), texts[i + 1].c_str()});
        dialog.SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
        const std::string extension = FileTypeFilters::defaultExtension(request.fileTypes);
        if (!extension.empty()) dialog.SetDefaultExtension(GP::WideText::fromUtf8(extension).c_str());
    }
    if (!request.initialDirectory.empty()) {
        IShellItem* folder = nullptr;
        // A folder that cannot be resolved is skipped, and the dialog opens where it would by
        // default.
        if (SUCCEEDED(::SHCreateItemFromParsingName(GP::WideText::fromUtf8(request.initialDirectory).c_str(), nullptr,
                                                    IID_IShellItem, reinterpret_cast<void**>(&folder)))) {
            dialog.SetFolder(folder);
            folder->Release();
        }
    }
}

}  // namespace

std::unique_ptr<FileDialog> Platform::showFileDialog(const FileDialogRequest& request, FileDialog::Callback callback) {
    return std::make_unique<FileDialogWin32>(request, std::move(callback), MessageLoop::current());
}

FileDialogWin32::FileDialogWin32(FileDialogRequest request, Callback callback, MessageLoop& loop)
    : m_request(std::move(request)),
      m_callback(std::move(callback)),
      m_loop(loop),
      m_over(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Without the event the loop could not learn of the end, so no thread is started. The object
    // counts as ended at once and the callback is not called.
    if (!m_over) {
        GP::trace(kTraceChannel, "no file dialog can be shown: no event for its end");
        m_ended = true;
        return;
    }
    m_loop.addSource(this);
    // The thread starts in the body, not in the initializer list, because run() uses members
    // declared after m_thread, which must be constructed first.
    m_thread = std::thread([this] { run(); });
}

FileDialogWin32::~FileDialogWin32() {
    m_loop.removeSource(this);
    // The thread is not joinable if it was never started or if dispatch() has already joined it.
    if (!m_thread.joinable()) return;
    // The dialog's thread closes a dialog about to show when it sees the flag; one already shown
    // is cancelled as its Cancel button would, found by its window or among its thread's windows.
    m_cancelling = true;
    while (::WaitForSingleObject(m_over.get(), kCancelRepeatMs) == WAIT_TIMEOUT) {
        if (HWND window = m_dialogWindow.load()) {
            ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
        } else if (const DWORD thread = m_threadId.load()) {
            ::EnumThreadWindows(thread, cancelWindow, 0);
        }
    }
    m_thread.join();
}

tLoopWaitable FileDialogWin32::waitable() const {
    // Once the answer is delivered there is nothing to wait for; m_over stays signalled, as it is
    // a manual-reset event.
    if (m_ended || !m_over) return {};
    return {reinterpret_cast<std::intptr_t>(m_over.get())};
}

void FileDialogWin32::dialogShown(HWND window) {
    // The window is stored before the flag is read, while the destructor sets the flag before it
    // reads the window. Whichever thread comes first, at least one of them sees the other's value
    // and posts the cancel.
    m_dialogWindow = window;
    if (m_cancelling) ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
}

// The event is asked for itself: a wait that ends for the loop's wake-up or its messages does not
// tell which of the handles are signalled too.
bool FileDialogWin32::isOver() const { return m_over && ::WaitForSingleObject(m_over.get(), 0) == WAIT_OBJECT_0; }

bool FileDialogWin32::hasPendingEvents() const { return !m_ended && isOver(); }

void FileDialogWin32::dispatch(bool, GP::Clock::TimePoint) {
    if (m_ended || !isOver()) return;
    // The join comes before m_failure and m_chosen are read, so the dialog's thread can no longer
    // be writing them.
    m_thread.join();
    m_ended = true;
    m_loop.removeSource(this);
    if (!m_failure.empty()) GP::trace(kTraceChannel, m_failure);
    // m_chosen is empty after a cancel or a failure, so the callback hears only of a chosen path.
    // hasEnded() is already true while it runs.
    if (m_chosen && m_callback) m_callback(*m_chosen);
}

// The dialog's thread: its own single-threaded apartment, the dialog's modal loop, the answer.
void FileDialogWin32::run() {
    // The id is published first, so that the destructor can search this thread's windows before
    // the dialog has reported its own.
    m_threadId = ::GetCurrentThreadId();
    const HRESULT apartment = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const CLSID& kind = m_request.mode == FileDialogRequest::eMode::eSave ? CLSID_FileSaveDialog : CLSID_FileOpenDialog;
    IFileDialog* dialog = nullptr;
    HRESULT result =
        ::CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog, reinterpret_cast<void**>(&dialog));
    if (FAILED(result)) {
        m_failure = "the system has no file dialog (" + hresultText(result) + ")";
    } else {
        std::vector<std::wstring> texts;
        configure(*dialog, m_request, texts);
        DialogEvents events(*this);
        DWORD cookie = 0;
        const bool advised = SUCCEEDED(dialog->Advise(&events, &cookie));
        // A cancel that came before the dialog was shown takes the same result as the user's
        // Cancel, so neither a path nor a failure is recorded.
        result = m_cancelling ? HRESULT_FROM_WIN32(ERROR_CANCELLED) : dialog->Show(nullptr);
        // Show() has returned and the window is gone, so the destructor must not post to its old
        // handle.
        m_dialogWindow = nullptr;
        if (SUCCEEDED(result)) {
            IShellItem* item = nullptr;
            wchar_t* path = nullptr;
            if (SUCCEEDED(dialog->GetResult(&item)) && SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
                const std::wstring wide(path);
                // Windows file names may contain an unpaired surrogate, which has no UTF-8 form.
                // The exact conversion then gives no value, and the failure is recorded instead of
                // an altered path.
                m_chosen = GP::Utf16Text::toUtf8Exactly(std::u16string(wide.begin(), wide.end()));
                if (!m_chosen) m_failure = "the chosen path is not valid UTF-16 and cannot be used";
            }
            // Both pointers start null, so this cleanup fits whichever of the two calls above
            // failed.
            if (path != nullptr) ::CoTaskMemFree(path);
            if (item != nullptr) item->Release();
        } else if (result != HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
            m_failure = "the file dialog failed (" + hresultText(result) + ")";
        }
        // The dialog lets go of the events object before that object leaves the stack.
        if (advised) dialog->Unadvise(cookie);
        dialog->Release();
    }
    // COM is closed only if it was opened here, and after the dialog is released. The event
    // follows last, because the loop's thread may read the results as soon as it is set.
    if (SUCCEEDED(apartment)) ::CoUninitialize();
    ::SetEvent(m_over.get());
}

}  // namespace Orv::UIA
