#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Orv::Keel2 {

// A text of fixed capacity N held as a length byte, N characters and a terminating NUL, so that
// records that hold it can live in static tables and be copied as plain bytes. Longer texts are
// cut to the capacity.
template <size_t N>
struct FixedString {
    static_assert(N < 256, "the length is one byte");

    uint8_t length = 0;
    char text[N + 1] = {};

    constexpr FixedString() = default;
    constexpr FixedString(std::string_view value) {  // NOLINT: texts convert implicitly in tables
        length = static_cast<uint8_t>(std::min(value.size(), N));
        for (size_t i = 0; i < length; ++i) text[i] = value[i];
        text[length] = '\0';
    }
    constexpr FixedString(const char* value) : FixedString(std::string_view(value)) {}

    constexpr std::string_view view() const { return std::string_view(text, length); }

    // Byte by byte over the shorter length; on a tie the shorter text comes first.
    template <size_t M>
    constexpr std::strong_ordering operator<=>(const FixedString<M>& other) const {
        size_t shorter = std::min<size_t>(length, other.length);
        for (size_t i = 0; i < shorter; ++i) {
            auto a = static_cast<unsigned char>(text[i]);
            auto b = static_cast<unsigned char>(other.text[i]);
            if (a != b) return a <=> b;
        }
        return length <=> other.length;
    }
    template <size_t M>
    constexpr bool operator==(const FixedString<M>& other) const {
        return (*this <=> other) == std::strong_ordering::equal;
    }
};

}  // namespace Orv::Keel2
