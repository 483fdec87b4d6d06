#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace Orv {

// Paths of the hand-over are UTF-8 texts, as every text inside the program. std::filesystem reads
// a plain std::string in the system's narrow encoding (the ANSI code page on Windows), so the
// conversions go through char8_t, which it reads and writes as UTF-8 everywhere. A text that is
// not UTF-8 names no path, and a path that cannot be written as UTF-8 (a lone surrogate in a
// wide path) gives an empty text: where paths are wide, those conversions would throw.
inline std::optional<std::filesystem::path> pathFromUtf8(std::string_view text) {
    try {
        return std::filesystem::path(std::u8string(text.begin(), text.end()));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

inline std::string utf8OfPath(const std::filesystem::path& path) {
    try {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::system_error&) {
        return {};
    }
}

}  // namespace Orv
