/*
 * Converts a Guid to and from its braced registry text. Parsing checks the length, braces and
 * hyphens first, then reads each group at a fixed offset through readHex, which does no bounds
 * check and so depends on that length check. Formatting writes the same layout, so its result
 * parses back to an equal Guid.
 */
#include "gp/notify/Guid.h"

#include <fmt/format.h>

namespace Orv::GP {

namespace {

// 32 digits, 4 hyphens and 2 braces.
constexpr size_t kRegistryTextLength = 38;

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hexadecimal digits at `position`; false when one of them is not a digit.
bool readHex(std::string_view text, size_t position, size_t digits, uint64_t& value) {
    value = 0;
    for (size_t i = 0; i < digits; ++i) {
        int digit = hexDigitValue(text[position + i]);
        if (digit < 0) return false;
        // The most significant digit comes first: "1f" gives 1, then 1 * 16 + 15 = 31.
        value = value * 16 + static_cast<uint64_t>(digit);
    }
    return true;
}

}  // namespace

std::optional<Guid> Guid::fromRegistryText(std::string_view text) {
    if (text.size() != kRegistryTextLength || text.front() != '{' || text.back() != '}') return std::nullopt;
    // With the brace at 0, groups of 8, 4, 4 and 4 digits put the hyphens at these positions.
    for (size_t hyphen : {9u, 14u, 19u, 24u}) {
        if (text[hyphen] != '-') return std::nullopt;
    }
    Guid guid;
    uint64_t value = 0;
    if (!readHex(text, 1, 8, value)) return std::nullopt;
    guid.data1 = static_cast<uint32_t>(value);
    if (!readHex(text, 10, 4, value)) return std::nullopt;
    guid.data2 = static_cast<uint16_t>(value);
    if (!readHex(text, 15, 4, value)) return std::nullopt;
    guid.data3 = static_cast<uint16_t>(value);
    // The fourth group holds the first two bytes of data4, the last group the other six.
    const size_t bytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    // The offsets step by two except from 22 to 25, which skips the hyphen at 24.
    for (size_t i = 0; i < 8; ++i) {
        if (!readHex(text, bytePositions[i], 2, value)) return std::nullopt;
        guid.data4[i] = static_cast<uint8_t>(value);
    }
    return guid;
}

std::string Guid::toRegistryText() const {
    return fmt::format("{{{:08x}-{:04x}-{:04x}-{:02x}{:02x}-{:02x}{:02x}{:02x}{:02x}{:02x}{:02x}}}", data1, data2,
                       data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
}

}  // namespace Orv::GP
