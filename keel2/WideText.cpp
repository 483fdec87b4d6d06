/*
 * Converts wide and little-endian UTF-16 text to UTF-8, dropping malformed units, and lower-cases
 * wide text character by character.
 */
#include "keel2/WideText.h"

#include <boost/locale/encoding_utf.hpp>

#include <cwctype>

namespace Orv::Keel2 {

std::string WideText::toUtf8(std::wstring_view text) {
    return boost::locale::conv::utf_to_utf<char>(text.data(), text.data() + text.size(), boost::locale::conv::skip);
}

// `units` counts 16-bit units, so `bytes` must hold twice that many bytes.
std::string WideText::utf16LeToUtf8(const uint8_t* bytes, size_t units) {
    // Our own decoder: a lone surrogate is dropped alone, and the unit after it survives.
    auto unitAt = [&](size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
    std::u32string codePoints;
    for (size_t i = 0; i < units; ++i) {
        char32_t unit = unitAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units && unitAt(i + 1) >= 0xDC00 && unitAt(i + 1) <= 0xDFFF) {
            // Joins a surrogate pair into one code point: 0xD83D and 0xDE00 give 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. The extra increment then steps over the low half.
            codePoints += 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00);
            ++i;
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            codePoints += unit;
        }
    }
    return boost::locale::conv::utf_to_utf<char>(codePoints);
}

std::wstring WideText::lowerCase(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return lower;
}

}  // namespace Orv::Keel2
