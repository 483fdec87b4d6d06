#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/input/CursorTable.h"
#include "uia/platform/x11/X11Clipboard.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11DragDrop.h"
#include "uia/platform/x11/X11KeyTranslator.h"
#include "uia/window/MessageBoxWindow.h"
#include "uia/window/WindowSystem.h"

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Orv::UIA::DETAIL {

class WindowImplBaseX11;

// Windows on an X server. The display connection is one source of the message loop: its events
// go to the windows they name, and windows with invalid parts are painted once the queue is
// empty, as paint messages come after input.
class X11WindowSystem : public WindowSystem, public ILoopSource {
public:
    // The running X11 window system, or null.
    static X11WindowSystem* current();
    // Opens the display; null when there is none to open.
    static std::unique_ptr<X11WindowSystem> connect();

    eWindowSystemKind kind() const override { return eWindowSystemKind::eNative; }
    // Questions are asked in a window of the program's own.
    GP::MessageBoxPresenter messageBoxPresenter() const override { return &MessageBoxWindow::present; }
    int32_t dpi() const override { return m_connection.dpi(); }

    X11Connection& connection() { return m_connection; }
    Display* display() const { return m_connection.display(); }
    const X11KeyTranslator& keyTranslator() const { return m_keyTranslator; }
    Clipboard& clipboard() override { return *m_clipboard; }
    DragDrop* dragDrop() override { return m_dragDrop.get(); }
    X11DragDrop& x11DragDrop() { return *m_dragDrop; }

    // MIT-SHM may be turned off, to compare or when it misbehaves; it is on when the server has it.
    bool sharedMemoryEnabled() const { return m_sharedMemoryEnabled; }
    void setSharedMemoryEnabled(bool enabled) { m_sharedMemoryEnabled = enabled; }

    // Windows register their X window ids to get their events.
    void registerWindow(::Window id, WindowImplBaseX11* window);
    void unregisterWindow(::Window id);
    // The window of ours with the X window id; null for another program's.
    WindowImplBaseX11* windowFor(::Window id) const;
    // Raw pointer motion goes to this window while it is in the relative mouse mode.
    void setRawMotionTarget(WindowImplBaseX11* window);
    WindowImplBaseX11* rawMotionTarget() const { return m_rawMotionTarget; }

    // ILoopSource: without a connection any more, nothing is waited for; the loss is told once.
    tLoopWaitable waitable() const override;
    bool hasPendingEvents() const override;
    void dispatch(bool readable, GP::Clock::TimePoint now) override;
    // Handles every event already read from the connection, then paints.
    void processEvents();

protected:
    std::unique_ptr<WindowImplCommon> makeImpl(WindowBase& owner, eWindowRole role) override;
    std::vector<ScreenInfo> queryScreens() override;
    bool open() override;
    void close() override;

private:
    X11WindowSystem();
    void route(XEvent& event);
    void routeRawMotion(XEvent& event);
    // Events of the root window and of RandR: the screens or the resources may have changed.
    void noteRootEvent(XEvent& event);
    // The work area the window manager announces for the current desktop, if it does.
    std::optional<GP::Rect> announcedWorkArea();
    // The screen's windows from the bottom up, as far as the user sees them stacked; notes whether
    // a window manager keeps that order.
    std::vector<::Window> stackingOrder();
    // Tells a window of ours that a restack put it above the others that were above it.
    void noticeRestacking();

    X11Connection m_connection;
    X11KeyTranslator m_keyTranslator;
    CursorTable::Handles m_cursors{};
    // Made when the system opens, as it joins the loop; it takes the selection events.
    std::unique_ptr<X11Clipboard> m_clipboard;
    // Made with the clipboard; it takes the events of drags and drops before the windows.
    std::unique_ptr<X11DragDrop> m_dragDrop;
    bool m_sharedMemoryEnabled = true;
    std::map<::Window, WindowImplBaseX11*> m_windows;
    WindowImplBaseX11* m_rawMotionTarget = nullptr;
    // Set by root events, acted on once the events read so far are handled.
    bool m_screensMayHaveChanged = false;
    bool m_resourcesChanged = false;
    bool m_stackingMayHaveChanged = false;
    std::vector<::Window> m_stacking;
    bool m_windowManagerStacks = false;
    // The connection broke and the rest of the program has been told.
    bool m_lossTold = false;
};

}  // namespace Orv::UIA::DETAIL
