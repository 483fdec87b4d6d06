#include "uia/platform/x11/X11Connection.h"

#include <X11/XKBlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orv::UIA::DETAIL {

namespace {

// The error trap: errors of the trapped calls are counted instead of ending the program, which is
// what Xlib's default handler would do.
int g_trappedErrors = 0;
XErrorHandler g_previousHandler = nullptr;

int countError(Display*, XErrorEvent*) {
    ++g_trappedErrors;
    return 0;
}

}  // namespace

X11Connection::X11Connection() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return;
    m_display = XOpenDisplay(name);
    if (m_display == nullptr) return;
    m_screen = DefaultScreen(m_display);
    m_root = RootWindow(m_display, m_screen);
    internAtoms();
    readDpi();
    findNumLockMask();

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

X11Connection::~X11Connection() {
    if (m_inputMethod != nullptr) XCloseIM(m_inputMethod);
    if (m_display != nullptr) XCloseDisplay(m_display);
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
                           "_NET_FRAME_EXTENTS",
                           "_NET_WORKAREA",
                           "_NET_ACTIVE_WINDOW",
                           "_MOTIF_WM_HINTS",
                           "UTF8_STRING"};
    constexpr int count = sizeof names / sizeof names[0];
    static_assert(sizeof(tAtoms) == count * sizeof(Atom), "one name per atom");
    Atom atoms[count];
    XInternAtoms(m_display, const_cast<char**>(names), count, False, atoms);
    std::memcpy(&m_atoms, atoms, sizeof atoms);
}

void X11Connection::readDpi() {
    const char* resources = XResourceManagerString(m_display);
    if (resources == nullptr) return;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        double dpi = std::atof(value.addr);
        if (dpi >= 48 && dpi <= 960) m_dpi = static_cast<int32_t>(std::lround(dpi));
    }
    XrmDestroyDatabase(database);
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

void X11Connection::beginErrorTrap() {
    XSync(m_display, False);
    g_trappedErrors = 0;
    g_previousHandler = XSetErrorHandler(countError);
}

bool X11Connection::endErrorTrap() {
    XSync(m_display, False);
    XSetErrorHandler(g_previousHandler);
    return g_trappedErrors == 0;
}

}  // namespace Orv::UIA::DETAIL
