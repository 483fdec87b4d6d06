/*
 * Turns evdev key codes into US-layout key codes through a constant table built at compile time.
 * Codes up to 88 serve directly as scan codes, while higher ones are first translated by a short
 * list of extended keys. Keypad keys are then moved up by 0x80, which keeps them apart from the
 * keys that share their scan codes.
 */
#include "uia/input/ScanCodeTable.h"

#include "uia/input/KeyCodes.h"

#include <array>

namespace Orv::UIA {

namespace {

constexpr std::array<int32_t, 256> buildTable() {
    std::array<int32_t, 256> table{};
    // Slots not assigned below must read as kNoEntry; the zeros of the initialiser would read as
    // eKeyNone.
    table.fill(ScanCodeTable::kNoEntry);
    table[0x01] = eKeyEscape;
    // Fills 0x02 to 0x0A with '1' to '9'; '0' comes after '9' on the keyboard, so it is set
    // separately.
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
    // F1 to F10 take 0x3B to 0x44; F11 and F12 do not follow on and are set below.
    for (int i = 0; i < 10; ++i) table[0x3B + i] = static_cast<int32_t>(functionKey(1 + i));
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

// evdev codes of the keys that the PC keyboard reports with an extended (E0) scan code; each maps
// to the scan code it shares with a keypad key.
struct tExtendedKey {
    uint32_t evdev;
    uint32_t scanCode;
};
constexpr tExtendedKey kExtendedKeys[] = {
    {96, 0x1C},   // keypad Enter
    {98, 0x35},   // keypad /
    {102, 0x47},  // Home
    {103, 0x48},  // Up
    {104, 0x49},  // Page Up
    {105, 0x4B},  // Left
    {106, 0x4D},  // Right
    {107, 0x4F},  // End
    {108, 0x50},  // Down
    {109, 0x51},  // Page Down
    {110, 0x52},  // Insert
    {111, 0x53},  // Delete
};

}  // namespace

int32_t ScanCodeTable::entry(uint32_t index) { return index < kTable.size() ? kTable[index] : kNoEntry; }

bool ScanCodeTable::isKeypadEvdev(uint32_t evdevCode) {
    switch (evdevCode) {
    case 55:  // *
    case 69:  // Num Lock
    case 74:  // -
    case 78:  // +
    case 96:  // Enter
    case 98:  // /
        return true;
    default: return (evdevCode >= 71 && evdevCode <= 83);  // the digits and the decimal key
    }
}

int32_t ScanCodeTable::physicalKeyForEvdev(uint32_t evdevCode) {
    uint32_t scanCode = evdevCode;
    // 88 is 0x58, the F12 slot. Above it a code must be listed in kExtendedKeys; 0 can mark "not
    // found" because no row has scan code 0.
    if (evdevCode > 88) {
        scanCode = 0;
        for (const tExtendedKey& key : kExtendedKeys) {
            if (key.evdev == evdevCode) scanCode = key.scanCode;
        }
        if (scanCode == 0) return kNoEntry;
    }
    // The keypad test takes the evdev code, since the scan code no longer tells twins apart. Main
    // Enter (28) and keypad Enter (96) both have 0x1C here, but the second reads slot 0x9C.
    // Likewise 71 reads 0xC7, keypad '7', while 102 reads 0x47, Home.
    return entry(isKeypadEvdev(evdevCode) ? scanCode + 0x80 : scanCode);
}

}  // namespace Orv::UIA
