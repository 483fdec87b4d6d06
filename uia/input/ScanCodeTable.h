#pragma once

#include <cstdint>

namespace Orv::UIA {

// The physical key of a key event: the code the key has on a US layout, whatever the layout in
// use, so that shortcuts can follow key positions.
//
// Keys are named by their scan code, in one 16-bit value: the set-1 make code in the low byte, and
// kExtended (0xE0 in the high byte) for the keys the keyboard sends after the E0 prefix, the form
// of MapVirtualKey's MAPVK_VK_TO_VSC_EX. So 0x48 is keypad 8 and 0xE048 the Up arrow beside it,
// 0x1D the left Ctrl and 0xE01D the right one; 0 is no key. Num Lock is 0x45, as the keyboard sends
// it. (Windows's key messages flag Num Lock as extended and report Pause, E1 1D 45 on the wire, as
// 0x45; a window system that reports them so swaps them back. Pause has no scan code here.)
//
// The table is indexed by the make code of the main block, or make code + 0x80 for the keys of the
// numeric keypad.
class ScanCodeTable {
public:
    static constexpr int32_t kNoEntry = -1;
    static constexpr uint16_t kNoScanCode = 0;
    static constexpr uint16_t kExtended = 0xE000;

    static constexpr uint16_t extended(uint8_t makeCode) { return static_cast<uint16_t>(kExtended | makeCode); }
    static constexpr bool isExtended(uint16_t scanCode) { return (scanCode & 0xFF00) == kExtended; }
    static constexpr uint8_t makeCode(uint16_t scanCode) { return static_cast<uint8_t>(scanCode & 0xFF); }

    // The table entry at `index` (0-255), kNoEntry when there is none.
    static int32_t entry(uint32_t index);
    // The physical key of a scan code, kNoEntry when the key has none. An extended key has the
    // entry of its make code only where the PC keyboard doubles a keypad key (the navigation
    // block, keypad Enter and /); the other E0 keys (right Ctrl and Alt, the Windows keys, the media
    // keys) share a make code with a key they have nothing to do with.
    static int32_t physicalKey(uint16_t scanCode);
    // True for the keys of the numeric keypad, Num Lock, keypad Enter and / among them.
    static bool isKeypad(uint16_t scanCode);
};

}  // namespace Orv::UIA
