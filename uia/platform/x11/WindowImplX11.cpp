#include "uia/platform/x11/WindowImplX11.h"

#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/ApplicationEntry.h"
#include "uia/app/IMainWindow.h"
#include "uia/picture/Picture.h"
#include "uia/platform/x11/X11FrameExtents.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/StandaloneWindow.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

namespace Orv::UIA::DETAIL {

namespace {

// StructureNotifyMask brings the map, unmap and configure events and PropertyChangeMask the state
// changes that handleStructureEvent() lives on; without them size, focus and maximised state would
// go stale.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                            FocusChangeMask | PropertyChangeMask;

// The window manager hints of the Motif convention, which most window managers read for the
// decorations and the functions they offer.
struct tMotifHints {
    // Five fields of the size of a long, written as they lie in memory by setDecorations(). Order
    // and types must stay as they are.
    unsigned long flags;
    unsigned long functions;
    unsigned long decorations;
    long inputMode;
    unsigned long status;
};
// Bit values: the first two say which fields of tMotifHints are valid, the kFunction ones go into
// `functions` and the kDecoration ones into `decorations`.
enum : unsigned long {
    kMotifFunctions = 1,
    kMotifDecorations = 2,
    kFunctionResize = 2,
    kFunctionMove = 4,
    kFunctionMinimize = 8,
    kFunctionMaximize = 16,
    kFunctionClose = 32,
    kDecorationBorder = 2,
    kDecorationResizeHandles = 4,
    kDecorationTitle = 8,
    kDecorationMenu = 16,
    kDecorationMinimize = 32,
    kDecorationMaximize = 64,
};

// The last part of the program's path, used as the instance name in the class hint:
// "/usr/bin/tool" gives "tool", and a name without a slash is taken whole.
std::string programName() {
    std::span<const std::string> arguments = commandLineArguments();
    if (arguments.empty() || arguments[0].empty()) return "lumo-updater";
    std::string name = arguments[0];
    size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

WindowImplX11::WindowImplX11(WindowBase& owner, X11WindowSystem& system) : WindowImplBaseX11(owner, system) {}

// The window is destroyed here, while this class is still whole; the base destructor does not do
// it.
WindowImplX11::~WindowImplX11() {
    if (xWindow() != 0) nativeDestroy();
}

// Returns false when no window could be made. The steps after XCreateWindow use xWindow(), so
// attachNative() has to come before them.
bool WindowImplX11::nativeCreate(const tNativeWindowPlan& plan) {
    Display* x = display();
    const X11Connection& connection = system().connection();
    Visual* visual = DefaultVisual(x, connection.screen());
    int depth = DefaultDepth(x, connection.screen());
    XSetWindowAttributes attributes{};
    unsigned long mask = CWEventMask | CWBitGravity | CWBorderPixel;
    attributes.event_mask = kEventMask;
    // On a resize the server keeps the old pixels at the top left corner instead of discarding
    // them.
    attributes.bit_gravity = NorthWestGravity;
    // Needed for layered windows: the default border is copied from the parent, which fails with
    // BadMatch when the depths differ.
    attributes.border_pixel = 0;
    // A popup menu is placed by the program and takes no part in the window manager's game.
    if (plan.popupMenu) {
        // The server then maps and places the window without asking the window manager.
        attributes.override_redirect = True;
        mask |= CWOverrideRedirect;
    }
    if (plan.layered) {
        // Per-pixel alpha needs a 32-bit visual; its pixels are premultiplied.
        XVisualInfo info;
        // A screen without a 32-bit TrueColor visual cannot show a layered window, and creation
        // fails before anything is allocated.
        if (!XMatchVisualInfo(x, connection.screen(), 32, TrueColor, &info)) return false;
        visual = info.visual;
        depth = 32;
        // A window whose visual differs from its parent's cannot inherit the colormap and needs
        // one made for that visual. It is kept in m_colormap and freed by nativeDestroy().
        m_colormap = XCreateColormap(x, connection.root(), visual, AllocNone);
        attributes.colormap = m_colormap;
        // Pixel 0 has zero alpha, so areas not painted yet are transparent.
        attributes.background_pixel = 0;
        mask |= CWColormap | CWBackPixel;
    } else if (plan.background) {
        attributes.background_pixel = *plan.background;
        mask |= CWBackPixel;
    } else {
        // The back buffer covers the whole client area: the server need not clear it first.
        attributes.background_pixmap = None;
        mask |= CWBackPixmap;
    }
    // Without a planned position the default point is a mere placeholder: setSizeHints() then sets
    // no position flags and the window manager may choose the place.
    GP::Point position = plan.framePosition.value_or(GP::Point{});
    ::Window window =
        XCreateWindow(x, connection.root(), position.x, position.y, static_cast<unsigned>(plan.clientSize.width),
                      static_cast<unsigned>(plan.clientSize.height), 0, depth, InputOutput, visual, mask, &attributes);
    if (window == 0) return false;
    m_size = plan.clientSize;
    // From here on xWindow() is valid. The setters below rely on it, and nativeSetTitle() would
    // return without doing anything.
    attachNative(window, visual, depth);
    setClassAndProtocols(plan);
    setSizeHints(plan);
    setDecorations(plan);
    nativeSetTitle(plan.title);
    if (plan.popupMenu) {
        // Compositors and tools see an override-redirect window as a popup menu.
        system().connection().setWindowType(window, system().connection().atoms().netWmWindowTypePopupMenu);
    } else {
        // Virtual: a main window announces itself as normal, others as dialogs. Popup menus skip
        // it and so get no transient hint either.
        announceWindowType();
    }
    if (plan.acceptsDrops) system().x11DragDrop().acceptDropsOn(window);
    XFlush(x);
    return true;
}

// The base class lets go first, as its input context and blitter refer to the window; the colormap
// goes after the window that uses it. Calling it again does nothing.
void WindowImplX11::nativeDestroy() {
    ::Window window = xWindow();
    if (window == 0) return;
    detachNative();
    XDestroyWindow(display(), window);
    if (m_colormap != 0) {
        XFreeColormap(display(), m_colormap);
        m_colormap = 0;
    }
    m_shown = m_mapped = false;
    XFlush(display());
}

void WindowImplX11::setClassAndProtocols(const tNativeWindowPlan& plan) {
    Display* x = display();
    const X11Connection::tAtoms& atoms = system().connection().atoms();
    std::string name = programName();
    std::string className = plan.frameless ? "OrvFramelessWindow" : "OrvNormalWindow";
    // XClassHint wants writable strings, so both names are local copies that live until the call
    // has stored them in the property.
    XClassHint classHint{name.data(), className.data()};
    XSetClassHint(x, xWindow(), &classHint);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    // Tells the window manager that it may give this window the keyboard focus.
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(x, xWindow(), &hints);

    // With these the close button and the liveness check arrive as client messages, which
    // handleClientMessage() answers. Without wmDeleteWindow a window manager would typically cut
    // the connection on close.
    Atom protocols[] = {atoms.wmDeleteWindow, atoms.netWmPing};
    XSetWMProtocols(x, xWindow(), protocols, 2);
    // Properties of format 32 are passed to Xlib as longs, even where a long has 64 bits, so the
    // pid is widened first.
    long pid = static_cast<long>(getpid());
    XChangeProperty(x, xWindow(), atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);
}

// Replaces the whole property, so the position and both limits have to be given again on each
// call, not just what changed.
void WindowImplX11::setSizeHints(const tNativeWindowPlan& plan) {
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = PSize | PWinGravity;
    hints->width = plan.clientSize.width;
    hints->height = plan.clientSize.height;
    // The requested position is that of the frame's top left corner, not of the client area inside
    // it.
    hints->win_gravity = NorthWestGravity;
    if (plan.framePosition) {
        // Marks the position as chosen on purpose; many window managers otherwise apply their own
        // placement.
        hints->flags |= USPosition | PPosition;
        hints->x = plan.framePosition->x;
        hints->y = plan.framePosition->y;
    }
    // A fixed-size window has equal minimum and maximum sizes, which window managers take as
    // "not resizable" (and offer no maximise).
    if (plan.minimumSize) {
        hints->flags |= PMinSize;
        hints->min_width = plan.minimumSize->width;
        hints->min_height = plan.minimumSize->height;
    }
    if (plan.maximumSize) {
        hints->flags |= PMaxSize;
        hints->max_width = plan.maximumSize->width;
        hints->max_height = plan.maximumSize->height;
    }
    XSetWMNormalHints(display(), xWindow(), hints);
    XFree(hints);
}

void WindowImplX11::nativeUpdateSizeLimits(const tNativeWindowPlan& plan) {
    if (xWindow() != 0) setSizeHints(plan);
}

void WindowImplX11::setDecorations(const tNativeWindowPlan& plan) {
    tMotifHints hints{};
    hints.flags = kMotifFunctions | kMotifDecorations;
    // The frameless case comes first and wins over a fixed size. It gives decorations 0 and
    // functions 4 + 8 + 32 = 44: no frame is drawn, yet moving, minimising and closing stay
    // available.
    if (plan.frameless) {
        hints.functions = kFunctionMove | kFunctionMinimize | kFunctionClose;
        hints.decorations = 0;
    } else if (plan.fixedSize) {
        // The same 44, without resize and maximise; the decorations are 2 + 8 + 16 + 32 = 58.
        hints.functions = kFunctionMove | kFunctionMinimize | kFunctionClose;
        hints.decorations = kDecorationBorder | kDecorationTitle | kDecorationMenu | kDecorationMinimize;
    } else {
        // All functions listed above add up to 62 and all decorations to 126.
        hints.functions = kFunctionResize | kFunctionMove | kFunctionMinimize | kFunctionMaximize | kFunctionClose;
        hints.decorations = kDecorationBorder | kDecorationResizeHandles | kDecorationTitle | kDecorationMenu |
                            kDecorationMinimize | kDecorationMaximize;
    }
    Atom atom = system().connection().atoms().motifWmHints;
    // The property's type is the same atom as its name. The 5 counts longs, one for each field of
    // tMotifHints.
    XChangeProperty(display(), xWindow(), atom, atom, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&hints), 5);
}

void WindowImplX11::announceWindowType() {
    // A plain window is a dialog that stays with the application's main window.
    X11Connection& connection = system().connection();
    connection.setWindowType(xWindow(), connection.atoms().netWmWindowTypeDialog);
    Application* application = currentApplication();
    // Stays null without an application, without a main window or when that is not a
    // StandaloneWindow; the window is then a dialog with no parent.
    auto* mainWindow = application != nullptr ? dynamic_cast<StandaloneWindow*>(application->mainWindow()) : nullptr;
    if (mainWindow != nullptr && mainWindow->nativeHandle() != 0) {
        // Window managers keep a transient window above the one it belongs to.
        XSetTransientForHint(display(), xWindow(), static_cast<::Window>(mainWindow->nativeHandle()));
    }
}

void WindowImplX11::nativeSetTitle(const std::string& title) {
    if (xWindow() == 0) return;
    const X11Connection::tAtoms& atoms = system().connection().atoms();
    auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    int length = static_cast<int>(title.size());
    // The EWMH names are plain UTF-8 and take precedence over WM_NAME in window managers that know
    // them.
    XChangeProperty(display(), xWindow(), atoms.netWmName, atoms.utf8String, 8, PropModeReplace, bytes, length);
    XChangeProperty(display(), xWindow(), atoms.netWmIconName, atoms.utf8String, 8, PropModeReplace, bytes, length);
    // Older window managers read WM_NAME, which carries UTF-8 under its own type.
    XTextProperty property{};
    char* list[] = {const_cast<char*>(title.c_str())};
    // A positive result counts characters that could not be converted; the property is made all
    // the same and must be freed.
    if (Xutf8TextListToTextProperty(display(), list, 1, XUTF8StringStyle, &property) >= Success) {
        XSetWMName(display(), xWindow(), &property);
        XFree(property.value);
    }
    XFlush(display());
}

void WindowImplX11::nativeSetIcon(const Picture& icon) {
    // _NET_WM_ICON: width, height, then ARGB pixels, each in a long.
    std::vector<long> data;
    // Two longs for the size plus one per pixel: a 16 by 16 icon takes 258.
    data.reserve(2 + static_cast<size_t>(icon.width()) * icon.height());
    data.push_back(icon.width());
    data.push_back(icon.height());
    // Rows from top to bottom, each from left to right, is the order the property requires.
    for (int32_t y = 0; y < icon.height(); ++y) {
        for (int32_t x = 0; x < icon.width(); ++x) data.push_back(static_cast<long>(icon.pixelAt(x, y)));
    }
    XChangeProperty(display(), xWindow(), system().connection().atoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display());
}

void WindowImplX11::nativeShow(bool visible) {
    if (visible == m_shown) return;
    m_shown = visible;
    if (visible) {
        XMapWindow(display(), xWindow());
    } else {
        XWithdrawWindow(display(), xWindow(), system().connection().screen());
    }
    XFlush(display());
}

void WindowImplX11::nativeRaise() {
    XRaiseWindow(display(), xWindow());
    XFlush(display());
}

void WindowImplX11::nativeFocus() {
    // Only a viewable window can take the focus; one just shown takes it once it is mapped.
    if (!m_mapped) {
        m_focusWhenMapped = true;
        return;
    }
    XSetInputFocus(display(), xWindow(), RevertToParent, CurrentTime);
    XFlush(display());
}

// Asks the window manager to add or remove states of a mapped window. The request goes to the root
// window, where the window manager listens with the two masks given. Nothing is recorded here.
void WindowImplX11::changeWindowManagerState(bool add, Atom first, Atom second) {
    const X11Connection& connection = system().connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow();
    event.xclient.message_type = connection.atoms().netWmState;
    event.xclient.format = 32;
    // In _NET_WM_STATE messages 1 adds a state and 0 removes it.
    event.xclient.data.l[0] = add ? 1 : 0;
    event.xclient.data.l[1] = static_cast<long>(first);
    // Two states fit in one message, so both maximised directions change together.
    event.xclient.data.l[2] = static_cast<long>(second);
    event.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(display(), connection.root(), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    XFlush(display());
}

void WindowImplX11::nativeMaximize() {
    const X11Connection::tAtoms& atoms = system().connection().atoms();
    changeWindowManagerState(true, atoms.netWmStateMaximizedHorz, atoms.netWmStateMaximizedVert);
}

void WindowImplX11::nativeMinimize() {
    XIconifyWindow(display(), xWindow(), system().connection().screen());
    XFlush(display());
}

void WindowImplX11::nativeRestore() {
    if (isMinimized()) XMapWindow(display(), xWindow());
    if (isMaximized()) {
        const X11Connection::tAtoms& atoms = system().connection().atoms();
        changeWindowManagerState(false, atoms.netWmStateMaximizedHorz, atoms.netWmStateMaximizedVert);
    }
    XFlush(display());
}

GP::Rect WindowImplX11::nativeClientRect() const {
    if (xWindow() == 0) return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // A window manager usually puts the window inside a frame, so its own x and y are relative to
    // that. Translating its origin to the root gives the place on the screen, at the cost of a
    // round trip.
    XTranslateCoordinates(display(), xWindow(), system().connection().root(), 0, 0, &x, &y, &child);
    return GP::Rect::fromSize(x, y, m_size.width, m_size.height);
}

GP::Rect WindowImplX11::nativeFrameRect() const {
    GP::Rect client = nativeClientRect();
    if (xWindow() == 0) return client;
    constexpr long kValues = 4;
    const std::vector<long> values =
        system().connection().readLongs(xWindow(), system().connection().atoms().netFrameExtents, XA_CARDINAL, kValues);
    // Extents out of range say nothing about a frame: the window then counts as unframed.
    const std::optional<X11FrameExtents> extents = X11FrameExtents::fromProperty(values);
    // Without usable extents, as for a popup menu, the frame equals the client area.
    return extents ? extents->around(client) : client;
}

// Either part may be missing and then stays as it is.
void WindowImplX11::nativeMoveResize(std::optional<GP::Point> framePosition, std::optional<GP::Size> clientSize) {
    if (xWindow() == 0) return;
    if (framePosition && clientSize) {
        XMoveResizeWindow(display(), xWindow(), framePosition->x, framePosition->y,
                          static_cast<unsigned>(clientSize->width), static_cast<unsigned>(clientSize->height));
    } else if (framePosition) {
        XMoveWindow(display(), xWindow(), framePosition->x, framePosition->y);
    } else if (clientSize) {
        XResizeWindow(display(), xWindow(), static_cast<unsigned>(clientSize->width),
                      static_cast<unsigned>(clientSize->height));
    }
    // The size is known at once, as the program asked for it; the server's answer follows.
    if (clientSize) m_size = *clientSize;
    XFlush(display());
}

void WindowImplX11::readWindowState() {
    const X11Connection::tAtoms& atoms = system().connection().atoms();
    bool horizontal = false, vertical = false, hidden = false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display(), xWindow(), atoms.netWmState, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr && format == 32) {
        const Atom* states = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            horizontal = horizontal || states[i] == atoms.netWmStateMaximizedHorz;
            vertical = vertical || states[i] == atoms.netWmStateMaximizedVert;
            hidden = hidden || states[i] == atoms.netWmStateHidden;
        }
    }
    if (data != nullptr) XFree(data);
    handleStateChanged(horizontal && vertical, hidden);
}

void WindowImplX11::handleStructureEvent(XEvent& event) {
    switch (event.type) {
    case ConfigureNotify: {
        GP::Size size{event.xconfigure.width, event.xconfigure.height};
        if (size == m_size) break;
        m_size = size;
        handleResized(size);
        break;
    }
    case MapNotify:
        m_mapped = true;
        if (m_focusWhenMapped) {
            m_focusWhenMapped = false;
            nativeFocus();
        }
        break;
    case UnmapNotify: m_mapped = false; break;
    case PropertyNotify:
        if (event.xproperty.atom == system().connection().atoms().netWmState) readWindowState();
        break;
    default: break;
    }
}

}  // namespace Orv::UIA::DETAIL
