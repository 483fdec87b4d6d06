#include "uia/platform/x11/ScanCodesX11.h"

#include "uia/input/ScanCodeTable.h"

namespace Orv::UIA::DETAIL {

namespace {

// The last evdev code of the main block, which equals the set-1 make code up to here (F12).
constexpr unsigned kLastMainBlockCode = 88;

constexpr uint16_t e0(uint8_t makeCode) { return ScanCodeTable::extended(makeCode); }

// The evdev codes beyond the main block (linux/input-event-codes.h) with the scan code the PC
// keyboard sends for the same key.
struct tEvdevScanCode {
    unsigned evdev;
    uint16_t scanCode;
};
constexpr tEvdevScanCode kBeyondMainBlock[] = {
    // The Japanese and Brazilian keys and keypad =.
    {89, 0x73},   // KEY_RO
    {92, 0x79},   // KEY_HENKAN
    {93, 0x70},   // KEY_KATAKANAHIRAGANA
    {94, 0x7B},   // KEY_MUHENKAN
    {117, 0x59},  // KEY_KPEQUAL
    {121, 0x7E},  // KEY_KPCOMMA
    {124, 0x7D},  // KEY_YEN
    // The E0 keys of the 104-key keyboard.
    {96, e0(0x1C)},   // KEY_KPENTER
    {97, e0(0x1D)},   // KEY_RIGHTCTRL
    {98, e0(0x35)},   // KEY_KPSLASH
    {99, e0(0x37)},   // KEY_SYSRQ (Print Screen)
    {100, e0(0x38)},  // KEY_RIGHTALT
    {102, e0(0x47)},  // KEY_HOME
    {103, e0(0x48)},  // KEY_UP
    {104, e0(0x49)},  // KEY_PAGEUP
    {105, e0(0x4B)},  // KEY_LEFT
    {106, e0(0x4D)},  // KEY_RIGHT
    {107, e0(0x4F)},  // KEY_END
    {108, e0(0x50)},  // KEY_DOWN
    {109, e0(0x51)},  // KEY_PAGEDOWN
    {110, e0(0x52)},  // KEY_INSERT
    {111, e0(0x53)},  // KEY_DELETE
    {125, e0(0x5B)},  // KEY_LEFTMETA
    {126, e0(0x5C)},  // KEY_RIGHTMETA
    {127, e0(0x5D)},  // KEY_COMPOSE (the menu key)
    // F13-F24.
    {183, 0x64},
    {184, 0x65},
    {185, 0x66},
    {186, 0x67},
    {187, 0x68},
    {188, 0x69},
    {189, 0x6A},
    {190, 0x6B},
    {191, 0x6C},
    {192, 0x6D},
    {193, 0x6E},
    {194, 0x76},
    // The media, browser and power keys, all with the E0 prefix.
    {113, e0(0x20)},  // KEY_MUTE
    {114, e0(0x2E)},  // KEY_VOLUMEDOWN
    {115, e0(0x30)},  // KEY_VOLUMEUP
    {116, e0(0x5E)},  // KEY_POWER
    {128, e0(0x68)},  // KEY_STOP
    {140, e0(0x21)},  // KEY_CALC
    {142, e0(0x5F)},  // KEY_SLEEP
    {143, e0(0x63)},  // KEY_WAKEUP
    {155, e0(0x6C)},  // KEY_MAIL
    {156, e0(0x66)},  // KEY_BOOKMARKS
    {157, e0(0x6B)},  // KEY_COMPUTER
    {158, e0(0x6A)},  // KEY_BACK
    {159, e0(0x69)},  // KEY_FORWARD
    {163, e0(0x19)},  // KEY_NEXTSONG
    {164, e0(0x22)},  // KEY_PLAYPAUSE
    {165, e0(0x10)},  // KEY_PREVIOUSSONG
    {166, e0(0x24)},  // KEY_STOPCD
    {172, e0(0x32)},  // KEY_HOMEPAGE
    {173, e0(0x67)},  // KEY_REFRESH
    {217, e0(0x65)},  // KEY_SEARCH
    {226, e0(0x6D)},  // KEY_MEDIA
};

}  // namespace

uint16_t ScanCodesX11::scanCodeOf(unsigned keycode) {
    if (keycode < kKeycodeOffset) return ScanCodeTable::kNoScanCode;
    const unsigned evdev = keycode - kKeycodeOffset;
    if (evdev <= kLastMainBlockCode) return static_cast<uint16_t>(evdev);
    for (const tEvdevScanCode& key : kBeyondMainBlock) {
        if (key.evdev == evdev) return key.scanCode;
    }
    return ScanCodeTable::kNoScanCode;
}

unsigned ScanCodesX11::keycodeOf(uint16_t scanCode) {
    if (scanCode == ScanCodeTable::kNoScanCode) return 0;
    if (scanCode <= kLastMainBlockCode) return scanCode + kKeycodeOffset;
    for (const tEvdevScanCode& key : kBeyondMainBlock) {
        if (key.scanCode == scanCode) return key.evdev + kKeycodeOffset;
    }
    return 0;
}

}  // namespace Orv::UIA::DETAIL
