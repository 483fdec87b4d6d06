#pragma once

#include <cstdint>

namespace Orv::UIA {

// Modifier bits, ORed into key words and carried by every input event.
enum eModifier : uint32_t {
    eModifierWindows = 0x01000000,
    eModifierCapsLock = 0x02000000,
    eModifierShift = 0x10000000,
    eModifierCtrl = 0x20000000,
    eModifierAlt = 0x40000000,
};

// Which modifier keys are down (Caps Lock: toggled on) at one moment.
struct tModifierKeys {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool capsLock = false;
    // The Windows key; the Super key of X keyboards stands for it.
    bool windows = false;
};

// The modifier word of a key state. The Windows bit is reported only together with another
// modifier bit: alone, that key opens the system's own menus and must not look like a shortcut.
constexpr uint32_t modifierWord(const tModifierKeys& keys) {
    uint32_t word = (keys.shift ? eModifierShift : 0u) | (keys.ctrl ? eModifierCtrl : 0u) |
                    (keys.alt ? eModifierAlt : 0u) | (keys.capsLock ? eModifierCapsLock : 0u);
    if (keys.windows && word != 0) word |= eModifierWindows;
    return word;
}

}  // namespace Orv::UIA
