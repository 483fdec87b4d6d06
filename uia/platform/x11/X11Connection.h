#pragma once

#include "uia/platform/x11/X11ResourceDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <signal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA::DETAIL {

// The connection to the X server with what the window layer needs to know about it: the atoms it
// uses, the extensions present, and the input method.
class X11Connection {
public:
    struct tAtoms {
        Atom wmProtocols;
        Atom wmDeleteWindow;
        Atom wmState;
        Atom wmChangeState;
        Atom netWmPing;
        Atom netWmName;
        Atom netWmIconName;
        Atom netWmIcon;
        Atom netWmPid;
        Atom netWmState;
        Atom netWmStateMaximizedHorz;
        Atom netWmStateMaximizedVert;
        Atom netWmStateHidden;
        Atom netWmStateFullscreen;
        Atom netWmStateModal;
        Atom netWmWindowType;
        Atom netWmWindowTypeDialog;
        Atom netWmWindowTypeNormal;
        Atom netWmWindowTypePopupMenu;
        Atom netWmWindowTypeDnd;
        Atom netFrameExtents;
        Atom netWorkarea;
        Atom netCurrentDesktop;
        Atom netClientListStacking;
        Atom netActiveWindow;
        Atom motifWmHints;
        Atom utf8String;
    };

    // Opens the display named by DISPLAY; isOpen() tells whether it worked.
    X11Connection();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // Whether the connection broke (the server ended, or closed the connection). Xlib would end
    // the process there; instead the call that found the break fails, and so does every later
    // call on the display, without a request reaching any server.
    bool isLost() const { return m_lost; }
    Display* display() const { return m_display; }
    int screen() const { return m_screen; }
    ::Window root() const { return m_root; }
    const tAtoms& atoms() const { return m_atoms; }

    bool hasSharedMemory() const { return m_hasSharedMemory; }
    // The XInput2 major opcode, or -1 without XInput 2.
    int xinputOpcode() const { return m_xinputOpcode; }
    // The input method, or null when none could be opened (text then comes from the keysyms).
    XIM inputMethod() const { return m_inputMethod; }
    // The modifier mask of Num Lock (usually Mod2Mask).
    unsigned numLockMask() const { return m_numLockMask; }
    // The first event code of RandR, or -1 without RandR 1.5 (which lists monitors).
    int randrEventBase() const { return m_randrEventBase; }
    // The DPI from the Xft.dpi resource, 96 when the session does not set it.
    int32_t dpi() const { return m_dpi; }
    // Reads Xft.dpi again from the root window's resources (RESOURCE_MANAGER); a value that is
    // not a plain number within range is ignored (X11ResourceDpi). True when the DPI changed.
    bool refreshDpi();

    // The values of a 32-bit property of `window` of the given type, at most `most` of them; none
    // when the window lacks it or it has another type or format.
    std::vector<long> readLongs(::Window window, Atom property, Atom type, long most) const;

    // Announces what kind of window `window` is (_NET_WM_WINDOW_TYPE, one of the type atoms).
    void setWindowType(::Window window, Atom type);

    // Adds `bits` to the events we ask of `window` (another client's, one of ours or the root),
    // keeping what we already asked of it. The bits that were not asked before, which are the
    // ones to give back with removeEventBits; nothing when the window is gone.
    std::optional<long> addEventBits(::Window window, long bits);
    // Stops asking for `bits` of `window`'s events, keeping the rest; a window gone is no error.
    void removeEventBits(::Window window, long bits);

    // Runs `call` with X errors caught; true when the server reported none. Calls may nest: an
    // error of the inner call counts for the outer one too.
    template <class Call>
    bool withoutErrors(Call&& call);

private:
    void internAtoms();
    void findRandr();
    void findNumLockMask();
    // The number of errors caught so far, to hand to endErrorTrap.
    int beginErrorTrap();
    bool endErrorTrap(int caughtBefore);
    void noteLost();
    void guardResourceDatabase();

    Display* m_display = nullptr;
    int m_screen = 0;
    ::Window m_root = 0;
    tAtoms m_atoms{};
    bool m_hasSharedMemory = false;
    int m_xinputOpcode = -1;
    int m_randrEventBase = -1;
    XIM m_inputMethod = nullptr;
    unsigned m_numLockMask = Mod2Mask;
    int32_t m_dpi = X11ResourceDpi::kDefaultDpi;
    bool m_lost = false;
    // The display's resource database when it was made here (guardResourceDatabase), not by Xlib.
    XrmDatabase m_resourceDatabase = nullptr;
    // What SIGPIPE did before the connection opened, given back when it closes.
    struct sigaction m_previousPipeAction {};
};

template <class Call>
bool X11Connection::withoutErrors(Call&& call) {
    const int caughtBefore = beginErrorTrap();
    call();
    return endErrorTrap(caughtBefore);
}

}  // namespace Orv::UIA::DETAIL
