#include "uia/platform/win32/KeyTranslatorWin32.h"

#include "uia/input/KeyCodes.h"
#include "uia/input/ScanCodeTable.h"

namespace Orv::UIA::DETAIL {

namespace {

// Bits of a key message's lParam.
constexpr unsigned kScanCodeShift = 16;
constexpr LPARAM kScanCodeMask = 0xFF;
constexpr LPARAM kExtendedBit = LPARAM{1} << 24;
// GetKeyState: the high bit says down, the low bit toggled on.
constexpr SHORT kKeyDown = static_cast<SHORT>(0x8000);
constexpr SHORT kToggled = 0x0001;
// ToUnicode's buffer; a key gives one or two units, a ligature a few more.
constexpr int kTranslationUnits = 10;
// ToUnicode answers a negative count for a dead key, whose state it then keeps for the next key.
constexpr int kDeadKey = -1;
constexpr UINT kSpaceScanCode = 0x39;

struct tNamedKey {
    WPARAM virtualKey;
    uint32_t code;
};
constexpr tNamedKey kNamedKeys[] = {
    {VK_BACK, eKeyBackspace},
    {VK_TAB, eKeyTab},
    {VK_RETURN, eKeyEnter},
    {VK_ESCAPE, eKeyEscape},
    {VK_PRIOR, eKeyPageUp},
    {VK_NEXT, eKeyPageDown},
    {VK_END, eKeyEnd},
    {VK_HOME, eKeyHome},
    {VK_LEFT, eKeyArrowLeft},
    {VK_UP, eKeyArrowUp},
    {VK_RIGHT, eKeyArrowRight},
    {VK_DOWN, eKeyArrowDown},
    {VK_INSERT, eKeyInsert},
    {VK_DELETE, eKeyDelete},
    {VK_MULTIPLY, eKeypadMultiply},
    {VK_ADD, eKeypadAdd},
    {VK_SUBTRACT, eKeypadSubtract},
    {VK_DECIMAL, eKeypadDecimal},
    {VK_DIVIDE, eKeypadDivide},
    {VK_NUMLOCK, eKeyNumLock},
};
constexpr int kFunctionKeys = 12;
constexpr int kKeypadDigits = 10;
// The keypad's own virtual keys: the digits, the operators and the decimal key.
constexpr WPARAM kFirstKeypadKey = VK_NUMPAD0;
constexpr WPARAM kLastKeypadKey = VK_DIVIDE;

// The upper-case character a key gives without modifiers in the current layout, 0 for none; the
// last of several, and the accent itself for a dead key.
uint32_t layoutCharacter(UINT virtualKey) {
    const UINT scanCode = ::MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    const BYTE noModifiers[256] = {};
    wchar_t units[kTranslationUnits] = {};
    int count = ::ToUnicode(virtualKey, scanCode, noModifiers, units, kTranslationUnits, 0);
    if (count == kDeadKey) {
        // The layout now waits to compose the accent with the next key: a space gives it back alone
        // and leaves the layout as the user's keys will find it.
        wchar_t ignored[kTranslationUnits];
        while (::ToUnicode(VK_SPACE, kSpaceScanCode, noModifiers, ignored, kTranslationUnits, 0) < 0) {}
        count = 1;
    }
    if (count <= 0) return 0;
    wchar_t unit = units[count >= 2 ? count - 1 : 0];
    // CharUpperW takes a single character in the low word of its argument.
    auto upper = reinterpret_cast<uintptr_t>(::CharUpperW(reinterpret_cast<wchar_t*>(static_cast<uintptr_t>(unit))));
    return static_cast<uint32_t>(upper & 0xFFFF);
}

}  // namespace

void KeyTranslatorWin32::rebuild() {
    m_keyCodes.fill(kNoEntry);
    for (const tNamedKey& named : kNamedKeys) m_keyCodes[named.virtualKey] = static_cast<int32_t>(named.code);
    for (int i = 0; i < kFunctionKeys; ++i) m_keyCodes[VK_F1 + i] = static_cast<int32_t>(functionKey(i + 1));
    for (int i = 0; i < kKeypadDigits; ++i) m_keyCodes[VK_NUMPAD0 + i] = static_cast<int32_t>(eKeypadDigit0 + i);
    for (UINT virtualKey = 0; virtualKey < kVirtualKeys; ++virtualKey) {
        if (m_keyCodes[virtualKey] != kNoEntry) continue;
        // Mouse buttons and the modifier keys themselves give nothing; asking would only disturb.
        if (roleOf(virtualKey) != eModifierRole::eNone || virtualKey <= VK_XBUTTON2 || virtualKey == VK_PACKET) {
            continue;
        }
        if (uint32_t character = layoutCharacter(virtualKey)) m_keyCodes[virtualKey] = static_cast<int32_t>(character);
    }
}

uint32_t KeyTranslatorWin32::keyCodeOf(WPARAM virtualKey, LPARAM flags) const {
    if (virtualKey >= kVirtualKeys || m_keyCodes[virtualKey] == kNoEntry) return eKeyNone;
    uint32_t code = static_cast<uint32_t>(m_keyCodes[virtualKey]);
    const bool extended = (flags & kExtendedBit) != 0;
    // The keypad's keys: Enter with the E0 prefix, the navigation keys without it (Num Lock off),
    // and the keypad's own virtual keys.
    const bool keypad = (virtualKey == VK_RETURN && extended) ||
                        (!extended && ((virtualKey >= VK_PRIOR && virtualKey <= VK_DOWN) || virtualKey == VK_INSERT ||
                                       virtualKey == VK_DELETE)) ||
                        (virtualKey >= kFirstKeypadKey && virtualKey <= kLastKeypadKey);
    if (keypad) code |= eKeypadFlag;
    return code;
}

uint16_t KeyTranslatorWin32::scanCodeOf(WPARAM virtualKey, LPARAM flags) {
    if (virtualKey == VK_PAUSE) return ScanCodeTable::kNoScanCode;
    const auto makeCode = static_cast<uint8_t>((flags >> kScanCodeShift) & kScanCodeMask);
    if (makeCode == 0) return ScanCodeTable::kNoScanCode;
    if (virtualKey == VK_NUMLOCK) return makeCode;
    return (flags & kExtendedBit) != 0 ? ScanCodeTable::extended(makeCode) : makeCode;
}

eModifierRole KeyTranslatorWin32::roleOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: return eModifierRole::eShift;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: return eModifierRole::eCtrl;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: return eModifierRole::eAlt;
    case VK_LWIN:
    case VK_RWIN: return eModifierRole::eWindows;
    case VK_CAPITAL: return eModifierRole::eCapsLock;
    default: return eModifierRole::eNone;
    }
}

tModifierKeys KeyTranslatorWin32::modifiersNow() {
    auto down = [](int virtualKey) { return (::GetKeyState(virtualKey) & kKeyDown) != 0; };
    tModifierKeys keys;
    keys.shift = down(VK_SHIFT);
    keys.ctrl = down(VK_CONTROL);
    keys.alt = down(VK_MENU);
    keys.capsLock = (::GetKeyState(VK_CAPITAL) & kToggled) != 0;
    keys.windows = down(VK_LWIN) || down(VK_RWIN);
    return keys;
}

tKeyInput KeyTranslatorWin32::translate(WPARAM virtualKey, LPARAM flags, bool press) const {
    tKeyInput input;
    input.scanCode = scanCodeOf(virtualKey, flags);
    input.keyCode = keyCodeOf(virtualKey, flags);
    input.role = roleOf(virtualKey);
    input.press = press;
    // The thread's key state already counts this key; the state before it is the one without.
    tModifierKeys before = modifiersNow();
    switch (input.role) {
    case eModifierRole::eShift: before.shift = !press; break;
    case eModifierRole::eCtrl: before.ctrl = !press; break;
    case eModifierRole::eAlt: before.alt = !press; break;
    case eModifierRole::eWindows: before.windows = !press; break;
    // Caps Lock toggles as it goes down; on the way up the lock is as the press left it.
    case eModifierRole::eCapsLock:
        if (press) before.capsLock = !before.capsLock;
        break;
    case eModifierRole::eNone: break;
    }
    input.modifiersBefore = before;
    return input;
}

}  // namespace Orv::UIA::DETAIL
