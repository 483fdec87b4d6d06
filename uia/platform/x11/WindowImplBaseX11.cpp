#include "uia/platform/x11/WindowImplBaseX11.h"

#include "uia/input/InputEvents.h"
#include "uia/platform/x11/X11Blitter.h"
#include "uia/platform/x11/X11KeyTranslator.h"
#include "uia/platform/x11/X11WindowSystem.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>

#include <vector>

namespace Orv::UIA::DETAIL {

WindowImplBaseX11::WindowImplBaseX11(WindowBase& owner, X11WindowSystem& system)
    : WindowImplCommon(owner), m_system(system) {}

// Defined here because the header only forward-declares X11Blitter, and the unique_ptr needs the
// complete type to delete it.
WindowImplBaseX11::~WindowImplBaseX11() = default;

Display* WindowImplBaseX11::display() const { return m_system.display(); }

// `visual` and `depth` must be those the window was created with, as the blitter makes its images
// for them.
void WindowImplBaseX11::attachNative(::Window window, Visual* visual, int depth) {
    m_window = window;
    m_blitter = std::make_unique<X11Blitter>(m_system.connection(), window, visual, depth);
    // Without an input method the context stays null, and lookupText() falls back to keysyms.
    if (XIM method = m_system.connection().inputMethod()) {
        m_inputContext = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, window,
                                   XNFocusWindow, window, nullptr);
        long filterEvents = 0;
        // The input method may need events the window did not select. XGetICValues returns null on
        // success, so the extra bits are added only when the query worked and named some.
        if (m_inputContext != nullptr &&
            XGetICValues(m_inputContext, XNFilterEvents, &filterEvents, nullptr) == nullptr && filterEvents != 0) {
            m_system.connection().addEventBits(window, filterEvents);
        }
    }
    // Registered last, when the blitter and input context that the handlers use are in place.
    m_system.registerWindow(window, this);
}

// Must run while the X window still exists, since the input context and the blitter refer to it. A
// second call finds m_window at 0 and does nothing.
void WindowImplBaseX11::detachNative() {
    if (m_window == 0) return;
    m_system.unregisterWindow(m_window);
    if (m_inputContext != nullptr) {
        XDestroyIC(m_inputContext);
        m_inputContext = nullptr;
    }
    m_blitter.reset();
    m_window = 0;
}

bool WindowImplBaseX11::lastBlitUsedSharedMemory() const { return m_blitter && m_blitter->usedSharedMemory(); }

void WindowImplBaseX11::nativeBlit(const Picture& picture, const GP::Rect& source, int32_t x, int32_t y) {
    if (m_blitter) m_blitter->put(picture, source, x, y, m_system.sharedMemoryEnabled());
}

void WindowImplBaseX11::nativePutLayered(const Picture& premultiplied) {
    GP::Size size = nativeClientSize();
    if (size.width != premultiplied.width() || size.height != premultiplied.height()) {
        nativeMoveResize(std::nullopt, GP::Size{premultiplied.width(), premultiplied.height()});
    }
    nativeBlit(premultiplied, premultiplied.bounds(), 0, 0);
}

void WindowImplBaseX11::nativeApplyCursor(CursorHandle cursor) {
    if (m_window == 0) return;
    if (cursor != 0) {
        XDefineCursor(display(), m_window, static_cast<Cursor>(cursor));
    } else {
        // With no cursor of its own the window shows its parent's.
        XUndefineCursor(display(), m_window);
    }
    XFlush(display());
}

// Asynchronous modes keep pointer and keyboard events flowing during the grab. A release is sent
// even when the window is already gone.
void WindowImplBaseX11::nativeGrabPointer(bool grab) {
    if (grab && m_window != 0) {
        XGrabPointer(display(), m_window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                     GrabModeAsync, None, None, CurrentTime);
    } else {
        XUngrabPointer(display(), CurrentTime);
    }
    XFlush(display());
}

// Every pointer event of the session is reported to this window, in its coordinates, and every
// key; with either missing a click outside or a key would go elsewhere, so both or neither.
bool WindowImplBaseX11::nativeGrabInput(bool grab) {
    // Letting go also returns false: the result tells whether the input is held after the call.
    if (!grab || m_window == 0) {
        XUngrabKeyboard(display(), CurrentTime);
        XUngrabPointer(display(), CurrentTime);
        XFlush(display());
        return false;
    }
    constexpr unsigned kPointerEvents =
        ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;
    bool pointer = XGrabPointer(display(), m_window, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                                CurrentTime) == GrabSuccess;
    // The keyboard is tried only once the pointer is held, so `keyboard` being true means that
    // both grabs succeeded.
    bool keyboard =
        pointer && XGrabKeyboard(display(), m_window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    if (pointer && !keyboard) XUngrabPointer(display(), CurrentTime);
    XFlush(display());
    return keyboard;
}

void WindowImplBaseX11::nativeSelectRawMotion(bool select) {
    if (select) {
        // The system has one raw motion target for all windows. A window that stops listening
        // clears it only if it is still the target, otherwise it would cut off another window that
        // took over.
        m_system.setRawMotionTarget(this);
    } else if (m_system.rawMotionTarget() == this) {
        m_system.setRawMotionTarget(nullptr);
    }
    XFlush(display());
}

void WindowImplBaseX11::nativeWarpPointer(GP::Point screenPixels) {
    // With the root as destination and no source window, the coordinates are absolute screen
    // pixels and the move is unconditional.
    XWarpPointer(display(), None, m_system.connection().root(), 0, 0, 0, 0, screenPixels.x, screenPixels.y);
    XFlush(display());
}

void WindowImplBaseX11::handleRawPointerMotion(double dx, double dy) {
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned state = 0;
    XQueryPointer(display(), m_window, &root, &child, &rootX, &rootY, &x, &y, &state);
    handleRawMotion(dx, dy, X11KeyTranslator::modifiersOf(state));
}

tPointerInput WindowImplBaseX11::pointerInput(int x, int y, int rootX, int rootY, unsigned state, Time time) const {
    tPointerInput input;
    input.x = x;
    input.y = y;
    input.screenX = rootX;
    input.screenY = rootY;
    input.modifiers = X11KeyTranslator::modifiersOf(state);
    input.time = static_cast<uint32_t>(time);
    return input;
}

// ---- events -----------------------------------------------------------------------------------

void WindowImplBaseX11::handleXEvent(XEvent& event, bool filtered) {
    switch (event.type) {
    case Expose:
        handleExposed(GP::Rect::fromSize(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height));
        break;
    case KeyPress:
    case KeyRelease: handleKeyEvent(event.xkey, filtered); break;
    case ButtonPress:
    case ButtonRelease: handleButtonEvent(event.xbutton); break;
    case MotionNotify: {
        const XMotionEvent& motion = event.xmotion;
        // An entry at root position (500, 300) has already been passed on as a motion; a first
        // move to the same point is dropped. The flag is cleared by that first move either way, so
        // a later return to (500, 300) is reported.
        bool repeatsEntry = m_hasEnterPosition && motion.x_root == m_enterRootX && motion.y_root == m_enterRootY;
        m_hasEnterPosition = false;
        if (!repeatsEntry) {
            handleMotion(pointerInput(motion.x, motion.y, motion.x_root, motion.y_root, motion.state, motion.time));
        }
        break;
    }
    case EnterNotify:
    case LeaveNotify: handleCrossingEvent(event.xcrossing); break;
    case FocusIn:
    case FocusOut: handleFocusEvent(event.xfocus); break;
    case ClientMessage: handleClientMessage(event.xclient); break;
    default: handleStructureEvent(event); break;
    }
}

void WindowImplBaseX11::handleButtonEvent(const XButtonEvent& event) {
    tPointerInput input = pointerInput(event.x, event.y, event.x_root, event.y_root, event.state, event.time);
    bool press = event.type == ButtonPress;
    // X reports a wheel notch as a press and release of button 4 (up) or 5 (down). Counting the
    // press alone gives one step per notch.
    if (event.button == Button4 || event.button == Button5) {
        if (press) handleWheel(event.button == Button4 ? 1 : -1, input);
        return;
    }
    int32_t button = event.button == Button1   ? MouseEventData::eLeft
                     : event.button == Button2 ? MouseEventData::eMiddle
                     : event.button == Button3 ? MouseEventData::eRight
                                               : 0;
    // Horizontal wheels and extra buttons have no event of their own.
    if (button == 0) return;
    handleButton(button, press, input);
    // The last button let go outside the window ends the implicit grab with the pointer gone; the
    // server's crossing event for that may or may not come, so the leave is reported here.
    unsigned held = event.state & (Button1Mask | Button2Mask | Button3Mask) & ~(Button1Mask << (event.button - 1));
    bool outside =
        event.x < 0 || event.y < 0 || event.x >= clientBounds().width() || event.y >= clientBounds().height();
    // The event's state is the one before the release, so the released button is masked out of
    // `held`. Letting go of button 3 alone has Button3Mask set, which equals Button1Mask << 2, and
    // leaves 0. With button 1 still down the implicit grab goes on and no leave is reported. The
    // window check comes after handleButton(), which may have closed it.
    if (!press && held == 0 && outside && hasNativeWindow()) handlePointerLeft(input);
}

void WindowImplBaseX11::handleCrossingEvent(const XCrossingEvent& event) {
    tPointerInput input = pointerInput(event.x, event.y, event.x_root, event.y_root, event.state, event.time);
    // In relative mode the mouse capture does not count here, though a full input grab still does.
    if (event.mode == NotifyGrab) {
        // Another grab took the pointer from under the implicit grab or from this window's own.
        bool heldHere = (isMouseCaptured() && !isRelativeMouse()) || isInputGrabbed();
        if (event.type == LeaveNotify && heldHere) handleCaptureBroken();
        return;
    }
    // An entry carries a position, so it counts as a motion; it is remembered for the MotionNotify
    // case.
    if (event.type == EnterNotify) {
        m_hasEnterPosition = true;
        m_enterRootX = event.x_root;
        m_enterRootY = event.y_root;
        // Entries that end a grab (NotifyUngrab) come through here too and bring the position up
        // to date.
        handleMotion(input);
    } else if (event.detail != NotifyInferior) {
        handlePointerLeft(input);
    }
}

// For example, a window manager's shortcut grabs the keyboard and this window gets FocusOut with
// NotifyGrab: nothing is reported. If the shortcut then moves the focus, that change arrives with
// another mode and reaches handleFocus().
void WindowImplBaseX11::handleFocusEvent(const XFocusChangeEvent& event) {
    // A keyboard grab elsewhere takes the keys from this window's own grab. (The focus that only
    // followed the pointer into the window, detail NotifyPointer, was never the grab's.)
    bool pointerFocus =
        event.detail == NotifyPointer || event.detail == NotifyPointerRoot || event.detail == NotifyDetailNone;
    if (event.type == FocusOut && event.mode == NotifyGrab && !pointerFocus && isInputGrabbed()) {
        handleCaptureBroken();
        return;
    }
    // Focus moving with a keyboard grab (the window manager's own shortcuts) is no change for the
    // window, and the pointer's focus is not the window's.
    if (event.mode == NotifyGrab || event.mode == NotifyUngrab || pointerFocus) {
        return;
    }
    bool gained = event.type == FocusIn;
    // The input context follows the window's focus, so that composing happens for the window that
    // has the keys.
    if (m_inputContext != nullptr) {
        if (gained) {
            XSetICFocus(m_inputContext);
        } else {
            XUnsetICFocus(m_inputContext);
        }
    }
    handleFocus(gained);
}

// The two protocols handled are those setClassAndProtocols() in WindowImplX11 announces.
void WindowImplBaseX11::handleClientMessage(XClientMessageEvent& event) {
    const X11Connection::tAtoms& atoms = m_system.connection().atoms();
    if (event.message_type != atoms.wmProtocols) return;
    Atom protocol = static_cast<Atom>(event.data.l[0]);
    if (protocol == atoms.wmDeleteWindow) {
        handleCloseRequest();
    } else if (protocol == atoms.netWmPing) {
        // The window manager asks whether the program still answers.
        event.window = m_system.connection().root();
        XSendEvent(display(), event.window, False, SubstructureNotifyMask | SubstructureRedirectMask,
                   reinterpret_cast<XEvent*>(&event));
    }
}

// Expects a key press that the input method has let through; handleKeyEvent() calls it for nothing
// else. The result is UTF-8 and empty when the key makes no text.
std::string WindowImplBaseX11::lookupText(XKeyEvent& event) {
    if (m_inputContext != nullptr) {
        std::vector<char> buffer(64);
        KeySym keysym = NoSymbol;
        Status status = 0;
        int length =
            Xutf8LookupString(m_inputContext, &event, buffer.data(), static_cast<int>(buffer.size()), &keysym, &status);
        // On overflow nothing was written and `length` is the size needed: a composed text of 100
        // bytes is read again into 101.
        if (status == XBufferOverflow) {
            buffer.resize(static_cast<size_t>(length) + 1);
            length = Xutf8LookupString(m_inputContext, &event, buffer.data(), static_cast<int>(buffer.size()), &keysym,
                                       &status);
        }
        // Other statuses mean a bare keysym or nothing, and then the buffer holds no text.
        if (status == XLookupChars || status == XLookupBoth) {
            return std::string(buffer.data(), static_cast<size_t>(length));
        }
        return {};
    }
    // Without an input method the keysym of the key in its current state is the text.
    char ignored[16];
    KeySym keysym = NoSymbol;
    XLookupString(&event, ignored, sizeof ignored, &keysym, nullptr);
    // A dead key makes no text by itself; handleKeyEvent() reports it through
    // handleDeadCharacter().
    if (X11KeyTranslator::isDeadKey(keysym)) return {};
    uint32_t character = X11KeyTranslator::characterOf(keysym);
    return character != 0 ? X11KeyTranslator::utf8Of(character) : std::string();
}

// One key press can arrive twice, first as filtered and again when the input method returns it.
// The first pass reports the key, the second its text; an unfiltered press does both at once.
void WindowImplBaseX11::handleKeyEvent(XKeyEvent& event, bool filtered) {
    bool press = event.type == KeyPress;
    // The input method hands composed text back in key events of its own, without a key.
    bool alreadyReported =
        m_reportedKey.type == event.type && m_reportedKey.keycode == event.keycode && m_reportedKey.time == event.time;
    if (event.keycode != 0 && !alreadyReported) {
        // Type, keycode and time together identify the returned event. Unfiltered keys are not
        // remembered, as they do not come back.
        if (filtered) m_reportedKey = {event.type, event.keycode, event.time};
        handleKey(m_system.keyTranslator().translate(event));
        // handleKey() may have closed the window, for instance on a shortcut.
        if (press && hasNativeWindow()) {
            KeySym keysym = NoSymbol;
            unsigned consumed = 0;
            XkbLookupKeySym(display(), static_cast<KeyCode>(event.keycode), event.state, &consumed, &keysym);
            if (X11KeyTranslator::isDeadKey(keysym)) {
                handleDeadCharacter(X11KeyTranslator::utf8Of(X11KeyTranslator::characterOf(keysym)));
            }
        }
    }
    // Also reached with keycode 0, where the event carries composed text and no key was reported
    // above.
    if (press && !filtered && hasNativeWindow()) {
        handleText(lookupText(event), X11KeyTranslator::modifiersOf(event.state));
    }
}

}  // namespace Orv::UIA::DETAIL
