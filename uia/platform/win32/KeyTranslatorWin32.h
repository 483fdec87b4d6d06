#pragma once

#include "uia/input/Modifiers.h"
#include "uia/window/WindowImplCommon.h"

#include <array>
#include <cstdint>

#include <windows.h>

namespace Orv::UIA::DETAIL {

// Turns the key messages of a window into the layer's key input: the scan code from the message
// (bits 16-23 and the extended bit 24), the key code from the virtual key through a table of the
// named keys and of the characters the current layout gives each key without modifiers, the
// keypad flag, the modifier role of the key and the modifier state before the key.
class KeyTranslatorWin32 {
public:
    KeyTranslatorWin32() { rebuild(); }

    // Reads the current keyboard layout again (WM_INPUTLANGCHANGE).
    void rebuild();
    tKeyInput translate(WPARAM virtualKey, LPARAM flags, bool press) const;
    // The key code of a virtual key with the message's flags (KeyCodes.h); 0 for none.
    uint32_t keyCodeOf(WPARAM virtualKey, LPARAM flags) const;

    // The scan code of a key message in ScanCodeTable's form. Windows flags Num Lock as an E0 key
    // and reports Pause (E1 1D 45 on the wire) as 0x45: Num Lock becomes 0x45 again, as the
    // keyboard sends it, and Pause has no scan code.
    static uint16_t scanCodeOf(WPARAM virtualKey, LPARAM flags);
    static eModifierRole roleOf(WPARAM virtualKey);
    // The modifier keys as the thread's key state has them for the message being handled.
    static tModifierKeys modifiersNow();

private:
    static constexpr int32_t kNoEntry = -1;
    static constexpr size_t kVirtualKeys = 256;

    std::array<int32_t, kVirtualKeys> m_keyCodes{};
};

}  // namespace Orv::UIA::DETAIL
