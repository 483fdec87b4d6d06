#pragma once

#include <cstdint>

namespace Orv::UIA {

// The physical key of a key event: the code the key has on a US layout, whatever the layout in
// use, so that shortcuts can follow key positions.
//
// The table is indexed by hardware scan code (set 1) of the main block, or scan code + 0x80 for the
// keys of the numeric keypad. Linux reports evdev key codes (X keycode - 8), which equal the set-1
// scan codes in the main block; the navigation block and a few keypad keys have codes of their
// own and are mapped back to the scan code they share on the PC keyboard.
class ScanCodeTable {
public:
    static constexpr int32_t kNoEntry = -1;

    // The table entry at `index` (0-255), kNoEntry when there is none.
    static int32_t entry(uint32_t index);
    // The physical key of an evdev key code, kNoEntry when the key has none.
    static int32_t physicalKeyForEvdev(uint32_t evdevCode);
    // True for the keys of the numeric keypad, Num Lock among them.
    static bool isKeypadEvdev(uint32_t evdevCode);
};

}  // namespace Orv::UIA
