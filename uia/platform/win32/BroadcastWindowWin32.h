#pragma once

#include <functional>
#include <string>

#include <windows.h>

namespace Orv::UIA::DETAIL {

// A top-level window of the UI thread that is never shown. The system's broadcasts (power,
// display and setting changes) reach top-level windows only, not message-only ones, so whoever
// needs them without a window of its own on the screen gets them here. Its messages are delivered
// by the message loop like every other window's.
class BroadcastWindowWin32 {
public:
    // Answers a message the owner takes; false passes it to the system's default handling.
    using Handler = std::function<bool(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)>;

    // Makes the window; isOpen() tells whether the system made it (it refuses without a desktop).
    explicit BroadcastWindowWin32(Handler handler);
    ~BroadcastWindowWin32();
    BroadcastWindowWin32(const BroadcastWindowWin32&) = delete;
    BroadcastWindowWin32& operator=(const BroadcastWindowWin32&) = delete;

    bool isOpen() const { return m_window != nullptr; }
    HWND handle() const { return m_window; }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window = nullptr;
};

}  // namespace Orv::UIA::DETAIL
