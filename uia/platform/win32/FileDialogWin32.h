#pragma once

#include "gp/platform/win32/UniqueHandleWin32.h"
#include "uia/app/ILoopSource.h"
#include "uia/dialogs/FileDialog.h"
#include "uia/dialogs/FileDialogRequest.h"

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include <windows.h>

namespace Orv::UIA {

class MessageLoop;

// The system's Common Item Dialog (IFileOpenDialog, IFileSaveDialog, the open dialog picking
// folders) on a thread of its own, so that the message loop goes on while the user chooses: the
// dialog's modal loop would otherwise hold it, and with it the loop's sources and timers. The
// thread sets an event when the dialog is over, which the loop waits on; the answer then reaches
// the callback on the loop's thread. The dialog has no owner window: one on the UI thread would
// tie that thread's input to the dialog's.
class FileDialogWin32 final : public FileDialog, public ILoopSource {
public:
    FileDialogWin32(FileDialogRequest request, Callback callback, MessageLoop& loop);
    // A dialog still shown is cancelled, and its thread waited for; the callback is not called.
    ~FileDialogWin32() override;
    FileDialogWin32(const FileDialogWin32&) = delete;
    FileDialogWin32& operator=(const FileDialogWin32&) = delete;

    bool hasEnded() const override { return m_ended; }
    // The dialog's window once it is shown, null before and after.
    HWND dialogWindow() const { return m_dialogWindow.load(); }

    tLoopWaitable waitable() const override;
    bool hasPendingEvents() const override;
    void dispatch(bool signalled, GP::Clock::TimePoint now) override;

    // Called on the dialog's thread once its window exists.
    void dialogShown(HWND window);

private:
    void run();
    bool isOver() const;

    const FileDialogRequest m_request;
    Callback m_callback;
    MessageLoop& m_loop;
    GP::UniqueHandleWin32 m_over;
    std::thread m_thread;
    std::atomic<HWND> m_dialogWindow{nullptr};
    std::atomic<bool> m_cancelling{false};
    std::atomic<DWORD> m_threadId{0};
    // Written by the dialog's thread before it sets m_over, read on the loop's thread after.
    std::optional<std::string> m_chosen;
    std::string m_failure;
    bool m_ended = false;
};

}  // namespace Orv::UIA
