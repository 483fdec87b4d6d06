#pragma once

#include <cstdint>

namespace Orv::UIA::DETAIL {

// X keycodes against scan codes (ScanCodeTable's form). The X servers of Linux number their keys
// by the kernel's evdev codes + 8; the evdev codes of the main block (1-88) are the set-1 make
// codes themselves, the others are numbered afresh and are found through a table here. Keys that
// the PC keyboard does not have (and Pause, whose E1 sequence has no scan code) give none.
class ScanCodesX11 {
public:
    // X keycode = evdev code + this.
    static constexpr unsigned kKeycodeOffset = 8;

    // The scan code of an X keycode; ScanCodeTable::kNoScanCode for a key without one.
    static uint16_t scanCodeOf(unsigned keycode);
    // The X keycode of a scan code; 0 when no key has it.
    static unsigned keycodeOf(uint16_t scanCode);
};

}  // namespace Orv::UIA::DETAIL
