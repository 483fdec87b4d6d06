#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Orv::GP {

// Conversions between the program's texts: UTF-8 inside, wide strings for device paths, and
// UTF-16 as USB string descriptors carry it. Invalid sequences are skipped, never replaced.
class WideText {
public:
    static std::string toUtf8(std::wstring_view text);
    // The wide text of UTF-8 text, as Win32 calls take it (UTF-16 on Windows, code points elsewhere).
    static std::wstring fromUtf8(std::string_view text);

    // `units` little-endian UTF-16 code units from a descriptor.
    static std::string utf16LeToUtf8(const uint8_t* bytes, size_t units);

    // Lower case character by character with the process's current locale.
    static std::wstring lowerCase(std::wstring_view text);
};

}  // namespace Orv::GP
