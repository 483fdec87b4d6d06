#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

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
        Atom netFrameExtents;
        Atom netWorkarea;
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
    // The DPI from the Xft.dpi resource, 96 when the session does not set it.
    int32_t dpi() const { return m_dpi; }

    // Runs `call` with X errors caught; true when the server reported none.
    template <class Call>
    bool withoutErrors(Call&& call);

private:
    void internAtoms();
    void readDpi();
    void findNumLockMask();
    void beginErrorTrap();
    bool endErrorTrap();

    Display* m_display = nullptr;
    int m_screen = 0;
    ::Window m_root = 0;
    tAtoms m_atoms{};
    bool m_hasSharedMemory = false;
    int m_xinputOpcode = -1;
    XIM m_inputMethod = nullptr;
    unsigned m_numLockMask = Mod2Mask;
    int32_t m_dpi = 96;
};

template <class Call>
bool X11Connection::withoutErrors(Call&& call) {
    beginErrorTrap();
    call();
    return endErrorTrap();
}

}  // namespace Orv::UIA::DETAIL
