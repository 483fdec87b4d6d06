#pragma once

#include <cstdint>

namespace Orv::UIA {

// Key codes: the low 24 bits of a key word, which carries the modifier bits (Modifiers.h) above
// them. Keys without a code of their own are the upper-case character they produce without
// modifiers in the current keyboard layout; 0 when they produce none.
enum eKeyCode : uint32_t {
    eKeyNone = 0,
    eKeyEscape = 1,
    eKeyBackspace = 2,
    eKeyTab = 3,
    eKeyEnter = 5,
    eKeyInsert = 8,
    eKeyDelete = 9,
    eKeyHome = 10,
    eKeyEnd = 11,
    eKeyPageUp = 12,
    eKeyPageDown = 13,
    eKeyArrowUp = 14,
    eKeyArrowDown = 15,
    eKeyArrowLeft = 16,
    eKeyArrowRight = 17,
    eKeyNumLock = 18,
    eKeyF1 = 0x10001,
    eKeyF10 = 0x1000A,
    eKeyF12 = 0x1000C,

    // Set on every key of the numeric keypad, on top of the code the key would have elsewhere.
    eKeypadFlag = 0x800000,
    eKeypadEnter = eKeypadFlag | eKeyEnter,
    eKeypadMultiply = eKeypadFlag | '*',
    eKeypadAdd = eKeypadFlag | '+',
    eKeypadDecimal = eKeypadFlag | ',',
    eKeypadSubtract = eKeypadFlag | '-',
    eKeypadDivide = eKeypadFlag | '/',
    eKeypadDigit0 = eKeypadFlag | '0',

    eKeyCodeMask = 0xFFFFFF,
};

constexpr uint32_t functionKey(int number) { return 0x10000u + static_cast<uint32_t>(number); }

}  // namespace Orv::UIA
