/*
 * Models a US keyboard for injected keys, turning a scan code into a key code, the text it types
 * and the modifier state around it. key() is the only method that changes state: it looks
 * everything up against the modifiers and locks held before the event, then updates them. The
 * lookups try the main block first, then the keypad, then single keys. Presses and releases must
 * arrive in the order the keys move, because the shift count and both locks are built up from
 * them.
 */
#include "uia/platform/headless/HeadlessKeyboard.h"

#include "uia/input/KeyCodes.h"
#include "uia/input/ScanCodeTable.h"

#include <cctype>

namespace Orv::UIA::DETAIL {

namespace {

// Some keys share a make code and differ only in the extended form: 0x1C is the main Enter,
// e0(0x1C) the keypad's.
constexpr uint16_t e0(uint8_t makeCode) { return ScanCodeTable::extended(makeCode); }

// Scan codes of the keys with a role or a code of their own.
constexpr uint16_t kEscape = 0x01;
constexpr uint16_t kBackspace = 0x0E;
constexpr uint16_t kTab = 0x0F;
constexpr uint16_t kEnter = 0x1C;
constexpr uint16_t kLeftCtrl = 0x1D;
constexpr uint16_t kLeftShift = 0x2A;
constexpr uint16_t kRightShift = 0x36;
constexpr uint16_t kKeypadMultiply = 0x37;
constexpr uint16_t kLeftAlt = 0x38;
constexpr uint16_t kCapsLock = 0x3A;
constexpr uint16_t kNumLock = 0x45;
constexpr uint16_t kKeypadSubtract = 0x4A;
constexpr uint16_t kKeypadAdd = 0x4E;
constexpr uint16_t kKeypadEnter = e0(0x1C);
constexpr uint16_t kRightCtrl = e0(0x1D);
constexpr uint16_t kKeypadDivide = e0(0x35);
constexpr uint16_t kRightAlt = e0(0x38);
constexpr uint16_t kLeftWindows = e0(0x5B);
constexpr uint16_t kRightWindows = e0(0x5C);

// The characters of the main block on a US layout, unshifted and shifted, by scan code.
struct tPrintable {
    uint16_t scanCode;
    char plain;
    char shifted;
};
constexpr tPrintable kPrintables[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'}, {0x04, '3', '#'}, {0x05, '4', '$'}, {0x06, '5', '%'},  {0x07, '6', '^'},
    {0x08, '7', '&'},  {0x09, '8', '*'}, {0x0A, '9', '('}, {0x0B, '0', ')'}, {0x0C, '-', '_'},  {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},  {0x11, 'w', 'W'}, {0x12, 'e', 'E'}, {0x13, 'r', 'R'}, {0x14, 't', 'T'},  {0x15, 'y', 'Y'},
    {0x16, 'u', 'U'},  {0x17, 'i', 'I'}, {0x18, 'o', 'O'}, {0x19, 'p', 'P'}, {0x1A, '[', '{'},  {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},  {0x1F, 's', 'S'}, {0x20, 'd', 'D'}, {0x21, 'f', 'F'}, {0x22, 'g', 'G'},  {0x23, 'h', 'H'},
    {0x24, 'j', 'J'},  {0x25, 'k', 'K'}, {0x26, 'l', 'L'}, {0x27, ';', ':'}, {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'}, {0x2D, 'x', 'X'}, {0x2E, 'c', 'C'}, {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},
    {0x31, 'n', 'N'},  {0x32, 'm', 'M'}, {0x33, ',', '<'}, {0x34, '.', '>'}, {0x35, '/', '?'},  {0x39, ' ', ' '},
};

// Returns a pointer into the constant table, so it stays valid, or null when the key is not in the
// main block.
const tPrintable* printableFor(uint16_t scanCode) {
    for (const tPrintable& key : kPrintables) {
        if (key.scanCode == scanCode) return &key;
    }
    return nullptr;
}

// Keypad keys that type a digit or the decimal point with Num Lock on and move without it.
struct tKeypadKey {
    uint16_t scanCode;
    char digit;
    uint32_t navigation;  // the key code with Num Lock off, without the keypad flag (0: none)
};
// These are the plain codes. The same make codes in extended form do not match here and end up at
// ScanCodeTable in keyCodeFor().
constexpr tKeypadKey kKeypadKeys[] = {
    {0x47, '7', eKeyHome},
    {0x48, '8', eKeyArrowUp},
    {0x49, '9', eKeyPageUp},
    {0x4B, '4', eKeyArrowLeft},
    {0x4C, '5', 0},
    {0x4D, '6', eKeyArrowRight},
    {0x4F, '1', eKeyEnd},
    {0x50, '2', eKeyArrowDown},
    {0x51, '3', eKeyPageDown},
    {0x52, '0', eKeyInsert},
    {0x53, '.', eKeyDelete},
};

const tKeypadKey* keypadKeyFor(uint16_t scanCode) {
    for (const tKeypadKey& key : kKeypadKeys) {
        if (key.scanCode == scanCode) return &key;
    }
    return nullptr;
}

// Num Lock gets no role, so key() has to handle it under eNone by its scan code.
eModifierRole roleOf(uint16_t scanCode) {
    switch (scanCode) {
    case kLeftShift:
    case kRightShift: return eModifierRole::eShift;
    case kLeftCtrl:
    case kRightCtrl: return eModifierRole::eCtrl;
    case kLeftAlt:
    case kRightAlt: return eModifierRole::eAlt;
    case kLeftWindows:
    case kRightWindows: return eModifierRole::eWindows;
    case kCapsLock: return eModifierRole::eCapsLock;
    default: return eModifierRole::eNone;
    }
}

}  // namespace

uint32_t HeadlessKeyboard::keyCodeFor(uint16_t scanCode) const {
    if (const tPrintable* printable = printableFor(scanCode)) {
        // Shift never changes the key code: 0x1E gives 'A' with or without it, and 0x02 gives '1'
        // even when the text is '!'.
        return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(printable->plain)));
    }
    if (const tKeypadKey* keypad = keypadKeyFor(scanCode)) {
        // With Num Lock on, 0x47 gives the keypad flag with '7'; with it off, the flag with
        // eKeyHome. The 5 key has no navigation code and gives eKeyNone.
        if (m_numLock) {
            return keypad->digit == '.' ? eKeypadDecimal : (eKeypadFlag | static_cast<uint32_t>(keypad->digit));
        }
        return keypad->navigation == 0 ? eKeyNone : (eKeypadFlag | keypad->navigation);
    }
    switch (scanCode) {
    case kKeypadEnter: return eKeypadEnter;
    case kKeypadMultiply: return eKeypadMultiply;
    case kKeypadSubtract: return eKeypadSubtract;
    case kKeypadAdd: return eKeypadAdd;
    case kKeypadDivide: return eKeypadDivide;
    case kNumLock: return eKeyNumLock;
    case kEscape: return eKeyEscape;
    case kBackspace: return eKeyBackspace;
    case kTab: return eKeyTab;
    case kEnter: return eKeyEnter;
    default: break;
    }
    // F1-F12 and the navigation block: the physical key is the key code on a US layout.
    int32_t physical = ScanCodeTable::physicalKey(scanCode);
    // A result of zero or less means the table knows no such key.
    return physical > 0 ? static_cast<uint32_t>(physical) : eKeyNone;
}

std::string HeadlessKeyboard::textFor(uint16_t scanCode) const {
    if (const tPrintable* printable = printableFor(scanCode)) {
        bool letter = std::isalpha(static_cast<unsigned char>(printable->plain)) != 0;
        // Shift and Caps Lock cancel out, but only for letters. With both on, 'a' stays 'a'; with
        // Caps Lock alone, 'a' becomes 'A' while '1' stays '1'.
        bool upper = m_modifiers.shift != (letter && m_modifiers.capsLock);
        return std::string(1, upper ? printable->shifted : printable->plain);
    }
    if (const tKeypadKey* keypad = keypadKeyFor(scanCode)) {
        return m_numLock ? std::string(1, keypad->digit) : std::string();
    }
    switch (scanCode) {
    case kKeypadMultiply: return "*";
    case kKeypadSubtract: return "-";
    case kKeypadAdd: return "+";
    case kKeypadDivide: return "/";
    // Enter, Tab, Backspace and Escape type nothing and are known by their key codes alone.
    default: return {};
    }
}

HeadlessKeyboard::tKeyResult HeadlessKeyboard::key(uint16_t scanCode, bool press) {
    tKeyResult result;
    result.input.scanCode = scanCode;
    result.input.keyCode = keyCodeFor(scanCode);
    result.input.role = roleOf(scanCode);
    // Copied before the switch below changes m_modifiers, so a Shift press still reports shift as
    // up.
    result.input.modifiersBefore = m_modifiers;
    result.input.press = press;
    if (press && result.input.role == eModifierRole::eNone) result.text = textFor(scanCode);
    result.modifiersForText = m_modifiers;

    switch (result.input.role) {
    case eModifierRole::eShift:
        // Counting keeps shift on when one of two held Shift keys is released (2 to 1). The floor
        // at 0 stops a stray release from reaching -1, after which the next press would only get
        // back to 0 and leave shift off.
        m_shiftKeys = std::max(0, m_shiftKeys + (press ? 1 : -1));
        m_modifiers.shift = m_shiftKeys > 0;
        break;
    case eModifierRole::eCtrl: m_modifiers.ctrl = press; break;
    case eModifierRole::eAlt: m_modifiers.alt = press; break;
    case eModifierRole::eWindows: m_modifiers.windows = press; break;
    case eModifierRole::eCapsLock:
        // The press remembers the earlier state and the release acts on it. From off, the press
        // turns the lock on and the release leaves it on; the next press finds it on, and its
        // release turns it off.
        if (press) {
            m_capsLockWasOn = m_modifiers.capsLock;
            m_modifiers.capsLock = true;
        } else if (m_capsLockWasOn) {
            m_modifiers.capsLock = false;
        }
        break;
    case eModifierRole::eNone:
        // Works like Caps Lock. The key code and text were looked up above, so a change takes
        // effect from the next key.
        if (scanCode == kNumLock) {
            if (press) {
                m_numLockWasOn = m_numLock;
                m_numLock = true;
            } else if (m_numLockWasOn) {
                m_numLock = false;
            }
        }
        break;
    }
    return result;
}

}  // namespace Orv::UIA::DETAIL
