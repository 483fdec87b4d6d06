#include "gp/text/WideText.h"

#include "gp/text/Utf16Text.h"
#include "gp/text/Utf8.h"

#include <cwctype>

namespace Orv::GP {

namespace {

constexpr uint32_t kSurrogateFirst = 0xD800;
constexpr uint32_t kSurrogateLast = 0xDFFF;
constexpr uint32_t kLastCodePoint = 0x10FFFF;
constexpr unsigned kBitsPerByte = 8;

}  // namespace

std::string WideText::toUtf8(std::wstring_view text) {
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        // Windows: wide strings are UTF-16.
        return Utf16Text::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    } else {
        // Elsewhere each wide character is a code point; surrogates and values beyond Unicode are
        // not characters and are skipped.
        std::string converted;
        converted.reserve(text.size());
        for (const wchar_t character : text) {
            // The cast turns a negative wchar_t into a large value that the upper bound drops.
            // Surrogates need the test because append would encode them as three bytes.
            const auto codePoint = static_cast<uint32_t>(character);
            if ((codePoint >= kSurrogateFirst && codePoint <= kSurrogateLast) || codePoint > kLastCodePoint) continue;
            Utf8::append(converted, codePoint);
        }
        return converted;
    }
}

std::wstring WideText::fromUtf8(std::string_view text) {
    if constexpr (sizeof(wchar_t) == sizeof(char16_t)) {
        const std::u16string units = Utf16Text::fromUtf8(text);
        return std::wstring(units.begin(), units.end());
    } else {
        // Each wide character is a code point; what is not a whole, valid sequence is skipped, as
        // the UTF-16 conversion skips it (a malformed sequence decodes as U+FFFD in one byte).
        std::wstring converted;
        converted.reserve(text.size());
        for (size_t position = 0; position < text.size();) {
            const size_t start = position;
            const uint32_t codePoint = Utf8::next(text, position);
            if (codePoint == Utf8::kReplacementCharacter && position - start == 1) continue;
            converted += static_cast<wchar_t>(codePoint);
        }
        return converted;
    }
}

std::string WideText::utf16LeToUtf8(const uint8_t* bytes, size_t units) {
    std::u16string text(units, u'\0');
    for (size_t i = 0; i < units; ++i) {
        // Reads 2 * units bytes, low byte first whatever the host's byte order: 0x41 0x00 gives
        // U+0041.
        text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << kBitsPerByte));
    }
    return Utf16Text::toUtf8(text);
}

std::wstring WideText::lowerCase(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return lower;
}

}  // namespace Orv::GP
