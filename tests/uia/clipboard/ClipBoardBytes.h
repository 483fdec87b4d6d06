/*
 * Builds expected clipboard blocks for tests from byte pieces that are joined with +.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA::ClipBoardBytes {

using Bytes = std::vector<uint8_t>;

// The UTF-16 little-endian bytes of a text, without a terminating zero.
inline Bytes wide(std::u16string_view text) {
    Bytes bytes;
    for (const char16_t character : text) {
        // The low byte goes first: u"/a" gives 2F 00 61 00.
        bytes.push_back(static_cast<uint8_t>(character & 0xFF));
        bytes.push_back(static_cast<uint8_t>(character >> 8));
    }
    return bytes;
}

inline Bytes narrow(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Takes the left side by value, so a chain keeps appending to one temporary.
inline Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace Orv::UIA::ClipBoardBytes
