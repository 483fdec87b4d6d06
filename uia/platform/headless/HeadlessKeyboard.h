#pragma once

#include "uia/input/Modifiers.h"
#include "uia/window/WindowImplCommon.h"

#include <cstdint>
#include <string>

namespace Orv::UIA::DETAIL {

// The keyboard of the headless window system: a US layout over scan codes (ScanCodeTable's form),
// with the modifier and lock state kept the way an X server keeps it, so injected keys produce
// what an X session with a US keyboard would.
class HeadlessKeyboard {
public:
    // What one press or release of a key gives: the key input for the window and, for a press,
    // the text it types (empty for none). Updates the held modifiers and the locks.
    struct tKeyResult {
        tKeyInput input;
        std::string text;
        tModifierKeys modifiersForText;
    };
    tKeyResult key(uint16_t scanCode, bool press);

    // The modifier keys as they are now (for pointer events).
    const tModifierKeys& modifiers() const { return m_modifiers; }
    bool numLock() const { return m_numLock; }

private:
    uint32_t keyCodeFor(uint16_t scanCode) const;
    std::string textFor(uint16_t scanCode) const;

    tModifierKeys m_modifiers;
    bool m_numLock = false;
    // Locks turn on as their key goes down and off as it comes up again, as XKB does it.
    bool m_capsLockWasOn = false;
    bool m_numLockWasOn = false;
    int m_shiftKeys = 0;
};

}  // namespace Orv::UIA::DETAIL
