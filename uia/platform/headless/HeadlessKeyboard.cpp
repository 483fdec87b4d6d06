/*
 * Turns the press or release of an X keycode into a key code, a modifier role and the text it
 * types, and keeps modifier and lock state between calls. key() is the entry point and does the
 * state changes: it looks up code and text with the state from before the event, then updates that
 * state. The lookups try the main-block table, then the keypad table, then a switch for the
 * remaining keys. Since the result depends on what is held or locked, events must be passed in the
 * order they happen.
 */
#include "uia/platform/headless/HeadlessKeyboard.h"

#include "uia/input/KeyCodes.h"
#include "uia/input/ScanCodeTable.h"

#include <cctype>

namespace Orv::UIA::DETAIL {

namespace {

// evdev codes of the keys with a role or a code of their own.
constexpr uint32_t kEscape = 1;
constexpr uint32_t kBackspace = 14;
constexpr uint32_t kTab = 15;
constexpr uint32_t kEnter = 28;
constexpr uint32_t kLeftCtrl = 29;
constexpr uint32_t kLeftShift = 42;
constexpr uint32_t kRightShift = 54;
constexpr uint32_t kLeftAlt = 56;
constexpr uint32_t kCapsLock = 58;
constexpr uint32_t kNumLock = 69;
constexpr uint32_t kKeypadEnter = 96;
constexpr uint32_t kRightCtrl = 97;
constexpr uint32_t kRightAlt = 100;
constexpr uint32_t kLeftMeta = 125;
constexpr uint32_t kRightMeta = 126;

// The characters of the main block on a US layout, unshifted and shifted, by evdev code.
struct tPrintable {
    uint32_t evdev;
    char plain;
    char shifted;
};
constexpr tPrintable kPrintables[] = {
    {2, '1', '!'},  {3, '2', '@'},   {4, '3', '#'},  {5, '4', '$'},  {6, '5', '%'},  {7, '6', '^'},  {8, '7', '&'},
    {9, '8', '*'},  {10, '9', '('},  {11, '0', ')'}, {12, '-', '_'}, {13, '=', '+'}, {16, 'q', 'Q'}, {17, 'w', 'W'},
    {18, 'e', 'E'}, {19, 'r', 'R'},  {20, 't', 'T'}, {21, 'y', 'Y'}, {22, 'u', 'U'}, {23, 'i', 'I'}, {24, 'o', 'O'},
    {25, 'p', 'P'}, {26, '[', '{'},  {27, ']', '}'}, {30, 'a', 'A'}, {31, 's', 'S'}, {32, 'd', 'D'}, {33, 'f', 'F'},
    {34, 'g', 'G'}, {35, 'h', 'H'},  {36, 'j', 'J'}, {37, 'k', 'K'}, {38, 'l', 'L'}, {39, ';', ':'}, {40, '\'', '"'},
    {41, '`', '~'}, {43, '\\', '|'}, {44, 'z', 'Z'}, {45, 'x', 'X'}, {46, 'c', 'C'}, {47, 'v', 'V'}, {48, 'b', 'B'},
    {49, 'n', 'N'}, {50, 'm', 'M'},  {51, ',', '<'}, {52, '.', '>'}, {53, '/', '?'}, {57, ' ', ' '},
};

const tPrintable* printableFor(uint32_t evdev) {
    for (const tPrintable& key : kPrintables) {
        if (key.evdev == evdev) return &key;
    }
    return nullptr;
}

// Keypad keys that type a digit or the decimal point with Num Lock on and move without it.
struct tKeypadKey {
    uint32_t evdev;
    char digit;
    uint32_t navigation;  // the key code with Num Lock off, without the keypad flag (0: none)
};
constexpr tKeypadKey kKeypadKeys[] = {
    {71, '7', eKeyHome},
    {72, '8', eKeyArrowUp},
    {73, '9', eKeyPageUp},
    {75, '4', eKeyArrowLeft},
    {76, '5', 0},
    {77, '6', eKeyArrowRight},
    {79, '1', eKeyEnd},
    {80, '2', eKeyArrowDown},
    {81, '3', eKeyPageDown},
    {82, '0', eKeyInsert},
    {83, '.', eKeyDelete},
};

const tKeypadKey* keypadKeyFor(uint32_t evdev) {
    for (const tKeypadKey& key : kKeypadKeys) {
        if (key.evdev == evdev) return &key;
    }
    return nullptr;
}

eModifierRole roleOf(uint32_t evdev) {
    switch (evdev) {
    case kLeftShift:
    case kRightShift: return eModifierRole::eShift;
    case kLeftCtrl:
    case kRightCtrl: return eModifierRole::eCtrl;
    case kLeftAlt:
    case kRightAlt: return eModifierRole::eAlt;
    case kLeftMeta:
    case kRightMeta: return eModifierRole::eWindows;
    case kCapsLock: return eModifierRole::eCapsLock;
    default: return eModifierRole::eNone;
    }
}

}  // namespace

uint32_t HeadlessKeyboard::keyCodeFor(uint32_t evdev) const {
    if (const tPrintable* printable = printableFor(evdev)) {
        // The key code names the key, not the character typed, so Shift plays no part: evdev 30
        // gives 'A' (65) and evdev 2 gives '1' (49) whether or not Shift is held.
        return static_cast<uint32_t>(std::toupper(static_cast<unsigned char>(printable->plain)));
    }
    if (const tKeypadKey* keypad = keypadKeyFor(evdev)) {
        if (m_numLock) {
            return keypad->digit == '.' ? eKeypadDecimal : (eKeypadFlag | static_cast<uint32_t>(keypad->digit));
        }
        // The middle key has no navigation code and must give eKeyNone here; the flag alone would
        // look like a key. Evdev 71 gives the flag with '7' under Num Lock and the flag with
        // eKeyHome without it.
        return keypad->navigation == 0 ? eKeyNone : (eKeypadFlag | keypad->navigation);
    }
    switch (evdev) {
    case kKeypadEnter: return eKeypadEnter;
    case 55: return eKeypadMultiply;
    case 74: return eKeypadSubtract;
    case 78: return eKeypadAdd;
    case 98: return eKeypadDivide;
    case kNumLock: return eKeyNumLock;
    case kEscape: return eKeyEscape;
    case kBackspace: return eKeyBackspace;
    case kTab: return eKeyTab;
    case kEnter: return eKeyEnter;
    default: break;
    }
    // F1-F12 and the navigation block: the physical key is the key code on a US layout.
    int32_t physical = ScanCodeTable::physicalKeyForEvdev(evdev);
    return physical > 0 ? static_cast<uint32_t>(physical) : eKeyNone;
}

std::string HeadlessKeyboard::textFor(uint32_t evdev) const {
    if (const tPrintable* printable = printableFor(evdev)) {
        bool letter = std::isalpha(static_cast<unsigned char>(printable->plain)) != 0;
        // Shift and Caps Lock cancel each other for letters, so both together type 'a'. Caps Lock
        // leaves other keys alone: with it on, evdev 2 still types '1'.
        bool upper = m_modifiers.shift != (letter && m_modifiers.capsLock);
        return std::string(1, upper ? printable->shifted : printable->plain);
    }
    if (const tKeypadKey* keypad = keypadKeyFor(evdev)) {
        return m_numLock ? std::string(1, keypad->digit) : std::string();
    }
    switch (evdev) {
    case 55: return "*";
    case 74: return "-";
    case 78: return "+";
    case 98: return "/";
    default: return {};
    }
}

HeadlessKeyboard::tKeyResult HeadlessKeyboard::key(uint32_t xKeycode, bool press) {
    // Keycode 38 becomes evdev 30, the A key. A keycode below the offset would wrap round to a
    // huge unsigned value, so it becomes 0, which is in neither table.
    uint32_t evdev = xKeycode >= kKeycodeOffset ? xKeycode - kKeycodeOffset : 0;
    tKeyResult result;
    result.input.evdevCode = evdev;
    result.input.keyCode = keyCodeFor(evdev);
    result.input.role = roleOf(evdev);
    // Taken before the switch below changes anything, so a Shift press reports Shift as not yet
    // held and its release reports it as held.
    result.input.modifiersBefore = m_modifiers;
    result.input.press = press;
    if (press && result.input.role == eModifierRole::eNone) result.text = textFor(evdev);
    result.modifiersForText = m_modifiers;

    switch (result.input.role) {
    case eModifierRole::eShift:
        // Shift keys are counted so that letting go of one while the other is down (2 to 1) keeps
        // Shift on. The floor of 0 stops a release without a press from cancelling the next press.
        m_shiftKeys = std::max(0, m_shiftKeys + (press ? 1 : -1));
        m_modifiers.shift = m_shiftKeys > 0;
        break;
    case eModifierRole::eCtrl: m_modifiers.ctrl = press; break;
    case eModifierRole::eAlt: m_modifiers.alt = press; break;
    case eModifierRole::eWindows: m_modifiers.windows = press; break;
    case eModifierRole::eCapsLock:
        if (press) {
            // The first tap finds the lock off, turns it on and leaves it on at release. The
            // second tap finds it on, so it stays on while the key is down and goes off at
            // release.
            m_capsLockWasOn = m_modifiers.capsLock;
            m_modifiers.capsLock = true;
        } else if (m_capsLockWasOn) {
            m_modifiers.capsLock = false;
        }
        break;
    case eModifierRole::eNone:
        // Num Lock has no modifier role, so it lands in this case. It follows the same two-tap
        // sequence, but its state stays out of m_modifiers and decides only what the keypad keys
        // give.
        if (evdev == kNumLock) {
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
