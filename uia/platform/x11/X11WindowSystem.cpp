#include "uia/platform/x11/X11WindowSystem.h"

#include "uia/app/MessageLoop.h"
#include "uia/platform/posix/DescriptorWaitable.h"
#include "uia/platform/x11/StandaloneWindowImplX11.h"
#include "uia/platform/x11/X11Cursors.h"
#include "uia/window/DispatchGuard.h"

#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Orv::UIA::DETAIL {

X11WindowSystem* X11WindowSystem::current() { return dynamic_cast<X11WindowSystem*>(WindowSystem::current()); }

X11WindowSystem::X11WindowSystem() : m_keyTranslator(m_connection) {}

std::unique_ptr<X11WindowSystem> X11WindowSystem::connect() {
    std::unique_ptr<X11WindowSystem> system(new X11WindowSystem);
    if (!system->m_connection.isOpen()) return nullptr;
    return system;
}

bool X11WindowSystem::open() {
    // The root window's properties carry the work area, the resources (with Xft.dpi) and the
    // window manager's stacking order; its children's restacks show the order without a window
    // manager. RandR tells when monitors come, go or change.
    XSelectInput(display(), m_connection.root(), PropertyChangeMask | SubstructureNotifyMask);
    m_stacking = stackingOrder();
    if (m_connection.randrEventBase() >= 0) XRRSelectInput(display(), m_connection.root(), RRScreenChangeNotifyMask);
    m_cursors = X11Cursors::load(display(), m_connection.root());
    CursorTable::install(m_cursors);
    MessageLoop::current().addSource(this);
    m_clipboard = std::make_unique<X11Clipboard>(m_connection);
    m_dragDrop = std::make_unique<X11DragDrop>(*this, m_clipboard->atoms());
    return true;
}

void X11WindowSystem::close() {
    m_dragDrop.reset();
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

// The monitors RandR lists, each with the part of the window manager's work area that lies on it
// (all of it without a window manager). Without RandR monitors, the root window is the one screen.
std::vector<ScreenInfo> X11WindowSystem::queryScreens() {
    Display* x = display();
    std::vector<ScreenInfo> screens;
    if (m_connection.randrEventBase() >= 0) {
        int count = 0;
        XRRMonitorInfo* monitors = XRRGetMonitors(x, m_connection.root(), True, &count);
        for (int i = 0; monitors != nullptr && i < count; ++i) {
            const XRRMonitorInfo& monitor = monitors[i];
            GP::Rect rect = GP::Rect::fromSize(monitor.x, monitor.y, monitor.width, monitor.height);
            if (!rect.isEmpty()) screens.push_back({rect, rect, monitor.primary ? ScreenInfo::ePrimary : 0u});
        }
        if (monitors != nullptr) XRRFreeMonitors(monitors);
    }
    if (screens.empty()) {
        GP::Rect root{0, 0, DisplayWidth(x, m_connection.screen()), DisplayHeight(x, m_connection.screen())};
        screens.push_back({root, root, ScreenInfo::ePrimary});
    }
    if (std::optional<GP::Rect> workArea = announcedWorkArea()) {
        for (ScreenInfo& screen : screens) {
            GP::Rect onMonitor = workArea->intersected(screen.monitor);
            if (!onMonitor.isEmpty()) screen.workArea = onMonitor;
        }
    }
    return screens;
}

// _NET_WORKAREA holds one rectangle (x, y, width, height) per desktop; _NET_CURRENT_DESKTOP says
// which one is shown. Both are written by the window manager, so sizes are checked before use.
std::optional<GP::Rect> X11WindowSystem::announcedWorkArea() {
    constexpr size_t kValuesPerArea = 4;
    constexpr long kMostDesktops = 1024;
    const X11Connection::tAtoms& atoms = m_connection.atoms();
    std::vector<long> current = m_connection.readLongs(m_connection.root(), atoms.netCurrentDesktop, XA_CARDINAL, 1);
    size_t desktop = !current.empty() && current[0] >= 0 && current[0] < kMostDesktops ? current[0] : 0;
    std::vector<long> areas =
        m_connection.readLongs(m_connection.root(), atoms.netWorkarea, XA_CARDINAL, kValuesPerArea * kMostDesktops);
    // A desktop the list does not reach takes the first desktop's area.
    if (areas.size() < (desktop + 1) * kValuesPerArea) desktop = 0;
    if (areas.size() < (desktop + 1) * kValuesPerArea) return std::nullopt;
    const long* area = areas.data() + desktop * kValuesPerArea;
    if (area[2] <= 0 || area[3] <= 0) return std::nullopt;
    return GP::Rect::fromSize(static_cast<int32_t>(area[0]), static_cast<int32_t>(area[1]),
                              static_cast<int32_t>(area[2]), static_cast<int32_t>(area[3]));
}

void X11WindowSystem::registerWindow(::Window id, WindowImplBaseX11* window) { m_windows[id] = window; }

void X11WindowSystem::unregisterWindow(::Window id) {
    auto found = m_windows.find(id);
    if (found == m_windows.end()) return;
    WindowImplBaseX11* window = found->second;
    if (m_rawMotionTarget == window) m_rawMotionTarget = nullptr;
    m_windows.erase(found);
    if (m_dragDrop) m_dragDrop->windowGone(*window);
}

WindowImplBaseX11* X11WindowSystem::windowFor(::Window id) const {
    auto found = m_windows.find(id);
    return found != m_windows.end() ? found->second : nullptr;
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

// The break is found inside some Xlib call, perhaps deep in a paint or a selection read; the next
// pass of the loop tells the rest of the program. A broken connection's descriptor stays readable
// for ever and Xlib's queue is never read again, so neither is waited for.
tLoopWaitable X11WindowSystem::waitable() const {
    return m_connection.isLost() ? tLoopWaitable{} : descriptorWaitable(ConnectionNumber(display()));
}

bool X11WindowSystem::hasPendingEvents() const {
    if (m_connection.isLost()) return !m_lossTold;
    return QLength(display()) > 0 || hasInvalidWindows();
}

void X11WindowSystem::dispatch(bool, GP::Clock::TimePoint) {
    if (!m_connection.isLost()) processEvents();
    if (m_connection.isLost() && !std::exchange(m_lossTold, true)) displayLost();
}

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
        if (m_dragDrop && m_dragDrop->handleXEvent(event)) continue;
        if (m_clipboard && m_clipboard->handleXEvent(event)) continue;
        if (event.xany.window == m_connection.root()) {
            noteRootEvent(event);
            continue;
        }
        auto found = m_windows.find(event.xany.window);
        if (found != m_windows.end()) {
            // The event is one dispatch: a window destroyed by it goes only when it is over.
            WindowImplBaseX11* window = found->second;
            DispatchGuard guard(window);
            window->handleXEvent(event, filtered);
        }
    }
    // A change comes as several events (RandR sends one per output and monitor, xrdb rewrites the
    // whole property): each is acted on once, after all of them.
    if (std::exchange(m_screensMayHaveChanged, false)) refreshScreens();
    if (std::exchange(m_resourcesChanged, false)) {
        int32_t previousDpi = m_connection.dpi();
        if (m_connection.refreshDpi()) dpiChanged(previousDpi);
    }
    if (std::exchange(m_stackingMayHaveChanged, false)) noticeRestacking();
    paintInvalidWindows();
    XFlush(x);
}

void X11WindowSystem::noteRootEvent(XEvent& event) {
    const int randr = m_connection.randrEventBase();
    if (randr >= 0 && event.type == randr + RRScreenChangeNotify) {
        // Xlib's idea of the screen size follows the change.
        XRRUpdateConfiguration(&event);
        m_screensMayHaveChanged = true;
    } else if (event.type == PropertyNotify) {
        const X11Connection::tAtoms& atoms = m_connection.atoms();
        Atom property = event.xproperty.atom;
        if (property == atoms.netWorkarea || property == atoms.netCurrentDesktop) m_screensMayHaveChanged = true;
        if (property == XA_RESOURCE_MANAGER) m_resourcesChanged = true;
        if (property == atoms.netClientListStacking) m_stackingMayHaveChanged = true;
    } else if (event.type == ConfigureNotify || event.type == CirculateNotify || event.type == MapNotify ||
               event.type == UnmapNotify || event.type == DestroyNotify) {
        // A window manager announces its order when it changes; its frames' moves tell nothing more.
        if (!m_windowManagerStacks) m_stackingMayHaveChanged = true;
    }
}

std::vector<::Window> X11WindowSystem::stackingOrder() {
    // A window manager lists the windows it manages, bottom first; they sit in frames of its own.
    constexpr long kMostClients = 4096;
    std::vector<long> managed = m_connection.readLongs(m_connection.root(), m_connection.atoms().netClientListStacking,
                                                       XA_WINDOW, kMostClients);
    m_windowManagerStacks = !managed.empty();
    if (m_windowManagerStacks) return {managed.begin(), managed.end()};
    // Without one, the root window's children are the windows, bottom first. Menus and tooltips
    // (override-redirect) and hidden windows are not what a user sees as stacked windows. A
    // child may go while it is asked about: the errors that brings are caught.
    std::vector<::Window> order;
    m_connection.withoutErrors([&] {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display(), m_connection.root(), &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display(), children[i], &attributes) && attributes.map_state == IsViewable &&
                !attributes.override_redirect) {
                order.push_back(children[i]);
            }
        }
        if (children != nullptr) XFree(children);
    });
    return order;
}

// A window that has just appeared on top, or came there because those above it went, was not
// raised: only one that passed windows still there was.
void X11WindowSystem::noticeRestacking() {
    std::vector<::Window> previous = std::exchange(m_stacking, stackingOrder());
    if (m_stacking.empty()) return;
    ::Window top = m_stacking.back();
    auto wasAt = std::find(previous.begin(), previous.end(), top);
    if (wasAt == previous.end()) return;
    bool passedOthers = std::any_of(std::next(wasAt), previous.end(), [&](::Window other) {
        return std::find(m_stacking.begin(), m_stacking.end(), other) != m_stacking.end();
    });
    auto found = m_windows.find(top);
    if (!passedOthers || found == m_windows.end()) return;
    WindowImplBaseX11* window = found->second;
    DispatchGuard guard(window);
    window->handleRaisedToTop();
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
        DispatchGuard guard(window);
        window->handleRawPointerMotion(motion[0], motion[1]);
    }
    XFreeEventData(display(), cookie);
}

}  // namespace Orv::UIA::DETAIL
