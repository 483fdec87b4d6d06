#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/input/CursorTable.h"
#include "uia/platform/win32/BroadcastWindowWin32.h"
#include "uia/platform/win32/ClipboardWin32.h"
#include "uia/platform/win32/DragDropWin32.h"
#include "uia/platform/win32/KeyTranslatorWin32.h"
#include "uia/platform/win32/WindowClassesWin32.h"
#include "uia/window/MessageBoxWindow.h"
#include "uia/window/WindowSystem.h"

#include <memory>
#include <optional>

#include <windows.h>

namespace Orv::UIA::DETAIL {

class WindowImplBaseWin32;

// Windows on the Win32 desktop. The message loop's wait delivers the thread's window messages to
// the windows' procedures; the system is one source of the loop besides, which paints the
// windows with invalid parts once the messages are handled (through WM_PAINT, as paint messages
// come after input) and acts on changes of the screens. A hidden top-level window of its own
// hears the display and setting broadcasts.
class WindowSystemWin32 : public WindowSystem, public ILoopSource {
public:
    // The running Win32 window system, or null.
    static WindowSystemWin32* current();
    // Makes the process per-monitor DPI aware, registers the window classes and makes the hidden
    // window; null when the session has no desktop that takes windows (a service's, or Wine
    // without a display).
    static std::unique_ptr<WindowSystemWin32> connect();
    ~WindowSystemWin32() override;

    eWindowSystemKind kind() const override { return eWindowSystemKind::eNative; }
    // Questions are asked in a window of the program's own, whose nested loop keeps serving the
    // loop's sources (device arrivals, timers) while the box waits; MessageBoxW's own modal loop
    // would deliver window messages only.
    GP::MessageBoxPresenter messageBoxPresenter() const override { return &MessageBoxWindow::present; }
    int32_t dpi() const override { return m_dpi; }
    uint32_t doubleClickTimeMs() const override { return ::GetDoubleClickTime(); }
    Clipboard& clipboard() override { return *m_clipboard; }
    // Null where OLE could not start on the UI thread.
    DragDrop* dragDrop() override { return m_dragDrop.get(); }
    DragDropWin32* dragDropWin32() const { return m_dragDrop.get(); }

    HINSTANCE instance() const { return m_instance; }
    const WindowClassesWin32& classes() const { return m_classes; }
    KeyTranslatorWin32& keyTranslator() { return m_keyTranslator; }
    HWND broadcastWindow() const { return m_broadcastWindow ? m_broadcastWindow->handle() : nullptr; }

    // A window of ours tells that its monitor has another DPI now: every window that follows the
    // DPI takes it, keeping its logical size, and the one that moved goes where the system placed
    // it (`placed`, its frame, when given).
    void windowDpiChanged(WindowImplBaseWin32& window, int32_t dpi, std::optional<RECT> placed);
    // The displays or their work areas may have changed; the list is read again once the messages
    // of this pass are handled.
    void noteScreensChanged();
    // Raw mouse motion goes to this window while it is in the relative mouse mode.
    void setRawInputTarget(WindowImplBaseWin32* window);
    WindowImplBaseWin32* rawInputTarget() const { return m_rawInputTarget; }
    // While a window holds the input (a popup menu), keys typed in any of our windows are its.
    void setInputGrab(WindowImplBaseWin32* window) { m_inputGrab = window; }
    WindowImplBaseWin32* inputGrab() const { return m_inputGrab; }
    // A window is going: nothing is routed to it any more.
    void windowGone(WindowImplBaseWin32& window);

    // ILoopSource: windows with invalid parts and changed screens are work of their own.
    bool hasPendingEvents() const override { return m_screensChanged || hasInvalidWindows(); }
    void dispatch(bool signalled, GP::Clock::TimePoint now) override;

protected:
    std::unique_ptr<WindowImplCommon> makeImpl(WindowBase& owner, eWindowRole role) override;
    std::vector<ScreenInfo> queryScreens() override;
    bool open() override;
    void close() override;

private:
    WindowSystemWin32();
    bool handleBroadcast(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HINSTANCE m_instance = nullptr;
    WindowClassesWin32 m_classes;
    std::unique_ptr<BroadcastWindowWin32> m_broadcastWindow;
    KeyTranslatorWin32 m_keyTranslator;
    CursorTable::Handles m_cursors{};
    // Put up by the hidden window.
    std::unique_ptr<ClipboardWin32> m_clipboard;
    std::unique_ptr<DragDropWin32> m_dragDrop;
    int32_t m_dpi = USER_DEFAULT_SCREEN_DPI;
    bool m_screensChanged = false;
    WindowImplBaseWin32* m_rawInputTarget = nullptr;
    WindowImplBaseWin32* m_inputGrab = nullptr;
};

}  // namespace Orv::UIA::DETAIL
