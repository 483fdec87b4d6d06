/*
 * Turns a keyboard scan code into a layout-independent key code through a 256-entry table built at
 * compile time. Main-block and navigation keys sit at their make code, keypad keys at make code +
 * 0x80, because the two groups share make codes and differ only in the E0 prefix. physicalKey()
 * filters out prefixed keys that have no entry of their own, asks isKeypad() which half applies,
 * and reads the table through entry().
 */
#include "uia/input/ScanCodeTable.h"

#include "uia/input/KeyCodes.h"

#include <array>

namespace Orv::UIA {

namespace {

constexpr std::array<int32_t, 256> buildTable() {
    std::array<int32_t, 256> table{};
    // Zero-initialised slots would read as eKeyNone, so unassigned ones must be set to kNoEntry
    // explicitly.
    table.fill(ScanCodeTable::kNoEntry);
    table[0x01] = eKeyEscape;
    for (int i = 0; i < 9; ++i) table[0x02 + i] = '1' + i;
    table[0x0B] = '0';
    table[0x0C] = '-';
    table[0x0D] = '=';
    table[0x0E] = eKeyBackspace;
    table[0x0F] = eKeyTab;
    const char topRow[] = "QWERTYUIOP";
    for (int i = 0; i < 10; ++i) table[0x10 + i] = topRow[i];
    table[0x1A] = '[';
    table[0x1B] = ']';
    table[0x1C] = eKeyEnter;
    const char homeRow[] = "ASDFGHJKL";
    for (int i = 0; i < 9; ++i) table[0x1E + i] = homeRow[i];
    table[0x27] = ';';
    table[0x28] = '"';
    table[0x29] = '~';
    table[0x2B] = '\\';
    const char bottomRow[] = "ZXCVBNM";
    for (int i = 0; i < 7; ++i) table[0x2C + i] = bottomRow[i];
    table[0x33] = ',';
    table[0x34] = '.';
    table[0x35] = '/';
    table[0x39] = ' ';
    for (int i = 0; i < 10; ++i) table[0x3B + i] = static_cast<int32_t>(functionKey(1 + i));
    // physicalKey() reaches 0x47-0x53 only for E0-prefixed codes; unprefixed ones go to 0xC7-0xD3.
    // 0x4A, 0x4C and 0x4E stay empty.
    table[0x47] = eKeyHome;
    table[0x48] = eKeyArrowUp;
    table[0x49] = eKeyPageUp;
    table[0x4B] = eKeyArrowLeft;
    table[0x4D] = eKeyArrowRight;
    table[0x4F] = eKeyEnd;
    table[0x50] = eKeyArrowDown;
    table[0x51] = eKeyPageDown;
    table[0x52] = eKeyInsert;
    table[0x53] = eKeyDelete;
    table[0x57] = static_cast<int32_t>(functionKey(11));
    table[0x58] = static_cast<int32_t>(functionKey(12));
    // The keypad: scan code + 0x80.
    table[0x9C] = eKeypadEnter;
    table[0xB5] = eKeypadDivide;
    table[0xB7] = eKeypadMultiply;
    // Carries no keypad flag, although isKeypad() counts the key as part of the keypad.
    table[0xC5] = eKeyNumLock;
    table[0xC7] = eKeypadFlag | '7';
    table[0xC8] = eKeypadFlag | '8';
    table[0xC9] = eKeypadFlag | '9';
    table[0xCA] = eKeypadSubtract;
    table[0xCB] = eKeypadFlag | '4';
    table[0xCC] = eKeypadFlag | '5';
    table[0xCD] = eKeypadFlag | '6';
    table[0xCE] = eKeypadAdd;
    table[0xCF] = eKeypadFlag | '1';
    table[0xD0] = eKeypadFlag | '2';
    table[0xD1] = eKeypadFlag | '3';
    table[0xD2] = eKeypadFlag | '0';
    table[0xD3] = eKeypadDecimal;
    return table;
}

constexpr std::array<int32_t, 256> kTable = buildTable();

// The make codes of the keypad keys that the keyboard sends without the E0 prefix.
constexpr uint8_t kKeypadMultiply = 0x37;
constexpr uint8_t kNumLock = 0x45;
constexpr uint8_t kKeypadFirst = 0x47;  // keypad 7
constexpr uint8_t kKeypadLast = 0x53;   // the decimal key
// The two keypad keys that the keyboard sends with the E0 prefix.
constexpr uint8_t kKeypadEnter = 0x1C;
constexpr uint8_t kKeypadDivide = 0x35;
// The keypad index of a key: its make code + this.
constexpr uint32_t kKeypadIndex = 0x80;

}  // namespace

// The index is unsigned, so this one comparison also rejects a negative value converted by the
// caller.
int32_t ScanCodeTable::entry(uint32_t index) { return index < kTable.size() ? kTable[index] : kNoEntry; }

bool ScanCodeTable::isKeypad(uint16_t scanCode) {
    const uint8_t code = makeCode(scanCode);
    if (isExtended(scanCode)) return code == kKeypadEnter || code == kKeypadDivide;
    // Any other prefix, such as 0xE1, names no keypad key.
    if ((scanCode & 0xFF00) != 0) return false;
    return code == kKeypadMultiply || code == kNumLock || (code >= kKeypadFirst && code <= kKeypadLast);
}

int32_t ScanCodeTable::physicalKey(uint16_t scanCode) {
    const uint8_t code = makeCode(scanCode);
    if (isExtended(scanCode)) {
        // The navigation block beside the keypad: Home, the arrows, Page Up and Down, End,
        // Insert and Delete.
        const bool navigation = code >= kKeypadFirst && code <= kKeypadLast;
        // Drops 0xE01D, for example, which would otherwise be looked up as the left Ctrl.
        if (!navigation && !isKeypad(scanCode)) return kNoEntry;
    } else if ((scanCode & 0xFF00) != 0) {
        return kNoEntry;
    }
    // 0x48 reads 0xC8 (keypad 8), 0xE048 reads 0x48 (Up arrow), and 0xE01C reads 0x9C (keypad
    // Enter).
    return entry(isKeypad(scanCode) ? code + kKeypadIndex : code);
}

}  // namespace Orv::UIA
