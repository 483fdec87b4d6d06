#pragma once

#include "uia/input/Modifiers.h"
#include "uia/window/WindowImplCommon.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

namespace Orv::UIA::DETAIL {

class X11Connection;

// Turns X key events into the layer's key input: the key code from the keysym the key has in the
// current layout (Num Lock taken into account, other modifiers not), the scan code from the X
// keycode (ScanCodesX11), the modifier role of the key and the modifier state.
class X11KeyTranslator {
public:
    explicit X11KeyTranslator(const X11Connection& connection) : m_connection(connection) {}

    tKeyInput translate(const XKeyEvent& event) const;
    // The modifier keys of an event's state.
    static tModifierKeys modifiersOf(unsigned state);

    // The key code of a keysym (KeyCodes.h): named keys, the keypad, otherwise the upper-case
    // character; 0 for keysyms without one.
    static uint32_t keyCodeForKeysym(KeySym keysym);
    // The Unicode character of a keysym, 0 for none (dead keys give their accent).
    static uint32_t characterOf(KeySym keysym);
    static bool isDeadKey(KeySym keysym);
    static eModifierRole roleOf(KeySym keysym);
    static std::string utf8Of(uint32_t character);

private:
    const X11Connection& m_connection;
};

}  // namespace Orv::UIA::DETAIL
