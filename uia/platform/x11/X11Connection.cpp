#include "uia/platform/x11/X11Connection.h"

#include "gp/common/Trace.h"
#include "uia/platform/x11/X11ResourceDpi.h"
#include "uia/platform/x11/X11ResourceText.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// The error trap: errors of the trapped calls are counted instead of ending the program, which is
// what Xlib's default handler would do. Traps nest; the outermost one installs the handler.
int g_trappedErrors = 0;
int g_trapDepth = 0;
XErrorHandler g_previousHandler = nullptr;

int countError(Display*, XErrorEvent*) {
    ++g_trappedErrors;
    return 0;
}

// Xlib's own handler of a broken connection prints a line and ends the process, with the update's
// worker perhaps in the middle of a block. This one returns, so that the display's exit handler
// runs instead: ours notes the loss and returns too, and Xlib fails the call that found the break
// and every later one. A display without an exit handler of ours still ends the process in Xlib.
int continueAfterBrokenConnection(Display*) { return 0; }

constexpr std::string_view kTraceChannel = "+X11";

// The resources are text any client of the display may write. A session's are a few kilobytes;
// more than this (in 32-bit units) is not read.
constexpr long kResourceReadLongs = 64 * 1024;
// The environment variable in which GTK desktops give their whole-number window scale.
constexpr const char* kDesktopScaleVariable = "GDK_SCALE";
// Monitors came with RandR 1.5.
constexpr int kRandrMonitorsMinor = 5;

}  // namespace

X11Connection::X11Connection() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    m_display = XOpenDisplay(name);
    if (m_display == nullptr) return;
    // A request written to a server that has gone raises SIGPIPE, which would end the process
    // before Xlib sees the broken connection: the signal is ignored while the connection is open.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &m_previousPipeAction);
    XSetIOErrorHandler(continueAfterBrokenConnection);
    XSetIOErrorExitHandler(
        m_display, [](Display*, void* connection) { static_cast<X11Connection*>(connection)->noteLost(); }, this);
    guardResourceDatabase();
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
    internAtoms();
    refreshDpi();
    findNumLockMask();
    findRandr();

    int major = 0, minor = 0;
    Bool pixmaps = False;
    m_hasSharedMemory = XShmQueryVersion(m_display, &major, &minor, &pixmaps) == True;
    int event = 0, error = 0;
    if (XQueryExtension(m_display, "XInputExtension", &m_xinputOpcode, &event, &error)) {
        // From 2.1 on, raw events reach a selection on the root window without a device grab.
        int xiMajor = 2, xiMinor = 2;
        if (XIQueryVersion(m_display, &xiMajor, &xiMinor) != Success || (xiMajor == 2 && xiMinor < 1)) {
            m_xinputOpcode = -1;
        }
    } else {
        m_xinputOpcode = -1;
    }
    // Repeats of a held key come as presses without releases in between, so that the first press
    // can be told from the repeats.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(m_display, True, &supported);

    XSetLocaleModifiers("");
    m_inputMethod = XOpenIM(m_display, nullptr, nullptr, nullptr);
}

// Xlib makes the display's resource database (which XGetDefault reads, and Xcursor with it) from
// the RESOURCE_MANAGER text taken when the display opened, following its "#include" lines. When
// that text holds a directive, the database is made here from the text without them; otherwise
// Xlib's own stays, with the user's resource files that it adds.
void X11Connection::guardResourceDatabase() {
    const char* text = XResourceManagerString(m_display);
    if (text == nullptr) return;
    const std::optional<std::string> safe = X11ResourceText::withoutDirectives(text);
    if (!safe) return;
    XrmInitialize();
    m_resourceDatabase = XrmGetStringDatabase(safe->c_str());
    XrmSetDatabase(m_display, m_resourceDatabase);
}

void X11Connection::noteLost() {
    if (m_lost) return;
    m_lost = true;
    GP::trace(kTraceChannel, std::string("lost the connection to the X server \"") + DisplayString(m_display) +
                                 "\" (it ended, or dropped this program); the program's windows are gone");
}

X11Connection::~X11Connection() {
    if (m_inputMethod != nullptr) XCloseIM(m_inputMethod);
    if (m_display == nullptr) return;
    XCloseDisplay(m_display);
    // Xlib frees only a database it made itself.
    if (m_resourceDatabase != nullptr) XrmDestroyDatabase(m_resourceDatabase);
    sigaction(SIGPIPE, &m_previousPipeAction, nullptr);
}

void X11Connection::internAtoms() {
    const char* names[] = {"WM_PROTOCOLS",
                           "WM_DELETE_WINDOW",
                           "WM_STATE",
                           "WM_CHANGE_STATE",
                           "_NET_WM_PING",
                           "_NET_WM_NAME",
                           "_NET_WM_ICON_NAME",
                           "_NET_WM_ICON",
                           "_NET_WM_PID",
                           "_NET_WM_STATE",
                           "_NET_WM_STATE_MAXIMIZED_HORZ",
                           "_NET_WM_STATE_MAXIMIZED_VERT",
                           "_NET_WM_STATE_HIDDEN",
                           "_NET_WM_STATE_FULLSCREEN",
                           "_NET_WM_STATE_MODAL",
                           "_NET_WM_WINDOW_TYPE",
                           "_NET_WM_WINDOW_TYPE_DIALOG",
                           "_NET_WM_WINDOW_TYPE_NORMAL",
                           "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                           "_NET_WM_WINDOW_TYPE_DND",
                           "_NET_FRAME_EXTENTS",
                           "_NET_WORKAREA",
                           "_NET_CURRENT_DESKTOP",
                           "_NET_CLIENT_LIST_STACKING",
                           "_NET_ACTIVE_WINDOW",
                           "_MOTIF_WM_HINTS",
                           "UTF8_STRING"};
    constexpr int count = sizeof names / sizeof names[0];
    static_assert(sizeof(tAtoms) == count * sizeof(Atom), "one name per atom");
    Atom atoms[count];
    XInternAtoms(m_display, const_cast<char**>(names), count, False, atoms);
    std::memcpy(&m_atoms, atoms, sizeof atoms);
}

void X11Connection::setWindowType(::Window window, Atom type) {
    XChangeProperty(m_display, window, m_atoms.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&type), 1);
}

// An event selection is one mask per client and window, which XSelectInput replaces as a whole:
// each change starts from the mask the server holds for us, so what other parts of the program
// asked of the same window stays. The window may go at any moment: its errors are caught.
std::optional<long> X11Connection::addEventBits(::Window window, long bits) {
    std::optional<long> added;
    const bool clean = withoutErrors([&] {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display, window, &attributes) == 0) return;
        added = bits & ~attributes.your_event_mask;
        if (*added != 0) XSelectInput(m_display, window, attributes.your_event_mask | bits);
    });
    return clean ? added : std::nullopt;
}

void X11Connection::removeEventBits(::Window window, long bits) {
    if (bits == 0) return;
    withoutErrors([&] {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(m_display, window, &attributes) == 0) return;
        XSelectInput(m_display, window, attributes.your_event_mask & ~bits);
    });
}

bool X11Connection::refreshDpi() {
    // The property itself, not Xlib's copy of it taken when the display was opened.
    std::string resources;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, m_root, XA_RESOURCE_MANAGER, 0, kResourceReadLongs, False, XA_STRING, &type,
                           &format, &count, &remaining, &data) == Success &&
        data != nullptr && type == XA_STRING && format == 8) {
        resources.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) XFree(data);

    std::optional<int32_t> dpi = X11ResourceDpi::fromResources(resources);
    if (!dpi) return false;
    // A desktop that scales its windows by a whole number says so in GDK_SCALE, whatever Xft.dpi
    // says (GTK then leaves Xft.dpi at its unscaled value).
    const char* desktopScale = std::getenv(kDesktopScaleVariable);
    if (desktopScale != nullptr) {
        if (auto scaled = X11ResourceDpi::fromScale(desktopScale)) dpi = std::max(*dpi, *scaled);
    }
    return std::exchange(m_dpi, *dpi) != *dpi;
}

std::vector<long> X11Connection::readLongs(::Window window, Atom property, Atom type, long most) const {
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, window, property, 0, most, False, type, &actualType, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && actualType == type && format == 32) {
        // Xlib hands 32-bit values over as longs.
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data != nullptr) XFree(data);
    return values;
}

void X11Connection::findRandr() {
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(m_display, &eventBase, &errorBase) && XRRQueryVersion(m_display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= kRandrMonitorsMinor))) {
        m_randrEventBase = eventBase;
    }
}

void X11Connection::findNumLockMask() {
    KeyCode numLock = XKeysymToKeycode(m_display, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(m_display);
    if (map == nullptr) return;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (numLock != 0 && map->modifiermap[modifier * map->max_keypermod + i] == numLock) {
                m_numLockMask = 1u << modifier;
            }
        }
    }
    XFreeModifiermap(map);
}

int X11Connection::beginErrorTrap() {
    XSync(m_display, False);
    if (g_trapDepth++ == 0) {
        g_trappedErrors = 0;
        g_previousHandler = XSetErrorHandler(countError);
    }
    return g_trappedErrors;
}

bool X11Connection::endErrorTrap(int caughtBefore) {
    XSync(m_display, False);
    if (--g_trapDepth == 0) XSetErrorHandler(g_previousHandler);
    return g_trappedErrors == caughtBefore;
}

}  // namespace Orv::UIA::DETAIL
