/*
 * Converts between UTF-8 and UTF-16 one code point at a time. Each direction has a single loop,
 * and its public functions differ only in whether malformed input is dropped or ends the
 * conversion with no result.
 */
#include "gp/text/Utf16Text.h"

#include "gp/text/Utf8.h"

#include <cstdint>

namespace Orv::GP::Utf16Text {

namespace {

constexpr uint32_t kFirstSupplementary = 0x10000;
constexpr uint32_t kHighSurrogateFirst = 0xD800;
constexpr uint32_t kLowSurrogateFirst = 0xDC00;
constexpr uint32_t kSurrogateLast = 0xDFFF;
constexpr uint32_t kSurrogateBits = 10;
constexpr uint32_t kSurrogateMask = 0x3FF;
constexpr size_t kMalformedStep = 1;

enum class eInvalid { eSkip, eFail };

void appendUtf16(std::u16string& text, uint32_t codePoint) {
    if (codePoint < kFirstSupplementary) {
        text += static_cast<char16_t>(codePoint);
        return;
    }
    // U+1F600 has offset 0xF600: the upper bits 0x3D give 0xD83D and the lower ten bits 0x200 give
    // 0xDE00.
    const uint32_t offset = codePoint - kFirstSupplementary;
    text += static_cast<char16_t>(kHighSurrogateFirst + (offset >> kSurrogateBits));
    text += static_cast<char16_t>(kLowSurrogateFirst + (offset & kSurrogateMask));
}

std::optional<std::u16string> convertFromUtf8(std::string_view text, eInvalid invalid) {
    std::u16string converted;
    // Enough for the whole result, as no character takes more UTF-16 units than UTF-8 bytes.
    converted.reserve(text.size());
    size_t position = 0;
    while (position < text.size()) {
        const size_t start = position;
        const uint32_t codePoint = Utf8::next(text, position);
        // The decoder stands U+FFFD for a malformed sequence and steps one byte; a U+FFFD that was
        // really written takes three.
        if (codePoint == Utf8::kReplacementCharacter && position - start == kMalformedStep) {
            if (invalid == eInvalid::eFail) return std::nullopt;
            continue;
        }
        appendUtf16(converted, codePoint);
    }
    return converted;
}

std::optional<std::string> convertToUtf8(std::u16string_view text, eInvalid invalid) {
    std::string converted;
    // Only a starting size, since one unit can become three bytes.
    converted.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const uint32_t unit = text[i];
        if (unit < kHighSurrogateFirst || unit > kSurrogateLast) {
            Utf8::append(converted, unit);
            continue;
        }
        // A low surrogate on its own, or a high one at the end or without a low one after it, is
        // malformed.
        const bool pairStarts = unit < kLowSurrogateFirst && i + 1 < text.size() && text[i + 1] >= kLowSurrogateFirst &&
                                text[i + 1] <= kSurrogateLast;
        if (!pairStarts) {
            if (invalid == eInvalid::eFail) return std::nullopt;
            // Drops just this unit, so the next is judged by itself: D800 0041 gives "A".
            continue;
        }
        const uint32_t low = text[++i];
        // D83D DE00 gives 0xF400 | 0x200 = 0xF600, plus 0x10000 = U+1F600.
        Utf8::append(converted,
                     kFirstSupplementary + (((unit & kSurrogateMask) << kSurrogateBits) | (low & kSurrogateMask)));
    }
    return converted;
}

}  // namespace

// With eSkip the converter has no path to nullopt, so the result can be dereferenced unchecked.
std::u16string fromUtf8(std::string_view text) { return *convertFromUtf8(text, eInvalid::eSkip); }

std::string toUtf8(std::u16string_view text) { return *convertToUtf8(text, eInvalid::eSkip); }

std::optional<std::u16string> fromUtf8Exactly(std::string_view text) { return convertFromUtf8(text, eInvalid::eFail); }

std::optional<std::string> toUtf8Exactly(std::u16string_view text) { return convertToUtf8(text, eInvalid::eFail); }

}  // namespace Orv::GP::Utf16Text
