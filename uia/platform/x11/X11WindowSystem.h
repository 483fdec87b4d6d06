#pragma once

#include "uia/app/ILoopSource.h"
#include "uia/input/CursorTable.h"
#include "uia/platform/x11/X11Clipboard.h"
#include "uia/platform/x11/X11Connection.h"
#include "uia/platform/x11/X11KeyTranslator.h"
#include "uia/window/WindowSystem.h"

#include <X11/Xlib.h>

#include <map>
#include <memory>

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

    eWindowSystemKind kind() const override { return eWindowSystemKind::eX11; }
    int32_t dpi() const override { return m_connection.dpi(); }

    X11Connection& connection() { return m_connection; }
    Display* display() const { return m_connection.display(); }
    const X11KeyTranslator& keyTranslator() const { return m_keyTranslator; }
    Clipboard& clipboard() override { return *m_clipboard; }

    // MIT-SHM may be turned off, to compare or when it misbehaves; it is on when the server has it.
    bool sharedMemoryEnabled() const { return m_sharedMemoryEnabled; }
    void setSharedMemoryEnabled(bool enabled) { m_sharedMemoryEnabled = enabled; }

    // Windows register their X window ids to get their events.
    void registerWindow(::Window id, WindowImplBaseX11* window);
    void unregisterWindow(::Window id);
    // Raw pointer motion goes to this window while it is in the relative mouse mode.
    void setRawMotionTarget(WindowImplBaseX11* window);
    WindowImplBaseX11* rawMotionTarget() const { return m_rawMotionTarget; }

    // ILoopSource
    int pollDescriptor() const override;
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

    X11Connection m_connection;
    X11KeyTranslator m_keyTranslator;
    CursorTable::Handles m_cursors{};
    // Made when the system opens, as it joins the loop; it takes the selection events.
    std::unique_ptr<X11Clipboard> m_clipboard;
    bool m_sharedMemoryEnabled = true;
    std::map<::Window, WindowImplBaseX11*> m_windows;
    WindowImplBaseX11* m_rawMotionTarget = nullptr;
};

}  // namespace Orv::UIA::DETAIL
