#include "uia/platform/x11/X11WindowSystem.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/x11/StandaloneWindowImplX11.h"
#include "uia/platform/x11/X11Cursors.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>

namespace Orv::UIA::DETAIL {

X11WindowSystem* X11WindowSystem::current() { return dynamic_cast<X11WindowSystem*>(WindowSystem::current()); }

X11WindowSystem::X11WindowSystem() : m_keyTranslator(m_connection) {}

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect() {
    std::unique_ptr<X11WindowSystem> system(new X11WindowSystem);
    if (!system->m_connection.isOpen()) return nullptr;
    return system;
}

bool X11WindowSystem::open() {
    m_cursors = X11Cursors::load(display(), m_connection.root());
    CursorTable::install(m_cursors);
    MessageLoop::current().addSource(this);
    m_clipboard = std::make_unique<X11Clipboard>(m_connection);
    return true;
}

void X11WindowSystem::close() {
    m_clipboard.reset();
    MessageLoop::current().removeSource(this);
    CursorTable::clear();
    X11Cursors::release(display(), m_cursors);
    XSync(display(), False);
}

std::unique_ptr<WindowImplCommon> X11WindowSystem::makeImpl(WindowBase& owner, eWindowRole role) {
    switch (role) {
    case eWindowRole::eWindow: return std::make_unique<WindowImplX11>(owner, *this);
    case eWindowRole::eMainWindow: return std::make_unique<MainWindowImplX11>(owner, *this);
    case eWindowRole::eStandaloneWindow: return std::make_unique<StandaloneWindowImplX11>(owner, *this);
    }
    return nullptr;
}

// One screen: the root window, with the work area the window manager announces (all of it
// without a window manager).
std::vector<ScreenInfo> X11WindowSystem::queryScreens() {
    Display* x = display();
    GP::Rect monitor{0, 0, DisplayWidth(x, m_connection.screen()), DisplayHeight(x, m_connection.screen())};
    GP::Rect workArea = monitor;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, m_connection.root(), m_connection.atoms().netWorkarea, 0, 4, False, XA_CARDINAL, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && format == 32 && count >= 4) {
        const long* values = reinterpret_cast<const long*>(data);
        GP::Rect announced = GP::Rect::fromSize(static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                                                static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]));
        if (!announced.isEmpty()) workArea = announced.intersected(monitor);
    }
    if (data != nullptr) XFree(data);
    return {{monitor, workArea, ScreenInfo::ePrimary}};
}

void X11WindowSystem::registerWindow(::Window id, WindowImplBaseX11* window) { m_windows[id] = window; }

void X11WindowSystem::unregisterWindow(::Window id) {
    auto found = m_windows.find(id);
    if (found == m_windows.end()) return;
    if (m_rawMotionTarget == found->second) m_rawMotionTarget = nullptr;
    m_windows.erase(found);
}

void X11WindowSystem::setRawMotionTarget(WindowImplBaseX11* window) {
    XIEventMask mask{};
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    if (window != nullptr) XISetMask(bits, XI_RawMotion);
    if (m_connection.xinputOpcode() >= 0) XISelectEvents(display(), m_connection.root(), &mask, 1);
    m_rawMotionTarget = window;
}

int X11WindowSystem::pollDescriptor() const { return ConnectionNumber(display()); }

bool X11WindowSystem::hasPendingEvents() const { return QLength(display()) > 0 || hasInvalidWindows(); }

void X11WindowSystem::dispatch(bool, GP::Clock::TimePoint) { processEvents(); }

void X11WindowSystem::processEvents() {
    Display* x = display();
    // XPending reads what the server has sent; the loop woke because the descriptor was readable
    // or events were queued already.
    while (XPending(x) > 0) {
        XEvent event;
        XNextEvent(x, &event);
        // The input method sees every event first; what it keeps is not the window's.
        bool filtered = XFilterEvent(&event, None) == True;
        if (event.type == GenericEvent) {
            routeRawMotion(event);
            continue;
        }
        // The keyboard layout changed: keys translate by the new one from now on.
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        if (m_clipboard && m_clipboard->handleXEvent(event)) continue;
        auto found = m_windows.find(event.xany.window);
        if (found != m_windows.end()) {
            // The event is one dispatch: a window destroyed by it goes only when it is over.
            WindowImplBaseX11* window = found->second;
            window->beginDispatch();
            window->handleXEvent(event, filtered);
            window->endDispatch();
        }
    }
    paintInvalidWindows();
    XFlush(x);
}

void X11WindowSystem::routeRawMotion(XEvent& event) {
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->extension != m_connection.xinputOpcode() || !XGetEventData(display(), cookie)) return;
    if (cookie->evtype == XI_RawMotion && m_rawMotionTarget != nullptr) {
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        double motion[2] = {0, 0};
        const double* value = raw->valuators.values;
        for (int axis = 0; axis < 2 && axis < raw->valuators.mask_len * 8; ++axis) {
            if (XIMaskIsSet(raw->valuators.mask, axis)) motion[axis] = *value++;
        }
        WindowImplBaseX11* window = m_rawMotionTarget;
        window->beginDispatch();
        window->handleRawPointerMotion(motion[0], motion[1]);
        window->endDispatch();
    }
    XFreeEventData(display(), cookie);
}

}  // namespace Orv::UIA::DETAIL
