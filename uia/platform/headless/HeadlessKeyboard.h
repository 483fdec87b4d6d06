#pragma once

#include "uia/input/Modifiers.h"
#include "uia/window/WindowImplCommon.h"

#include <cstdint>
#include <string>

namespace Orv::UIA::DETAIL {

// The keyboard of the headless window system: a US layout over X keycodes (evdev code + 8), with
// the modifier and lock state kept the way an X server keeps it, so injected keys produce what
// an X session with a US keyboard would.
class HeadlessKeyboard {
public:
    static constexpr uint32_t kKeycodeOffset = 8;

    // What one press or release of an X keycode gives: the key input for the window and, for a
    // press, the text it types (empty for none). Updates the held modifiers and the locks.
    struct tKeyResult {
        tKeyInput input;
        std::string text;
        tModifierKeys modifiersForText;
    };
    tKeyResult key(uint32_t xKeycode, bool press);

    // The modifier keys as they are now (for pointer events).
    const tModifierKeys& modifiers() const { return m_modifiers; }
    bool numLock() const { return m_numLock; }

private:
    uint32_t keyCodeFor(uint32_t evdev) const;
    std::string textFor(uint32_t evdev) const;

    tModifierKeys m_modifiers;
    bool m_numLock = false;
    // Locks turn on as their key goes down and off as it comes up again, as XKB does it.
    bool m_capsLockWasOn = false;
    bool m_numLockWasOn = false;
    int m_shiftKeys = 0;
};

}  // namespace Orv::UIA::DETAIL
