#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv::GP::Utf16Text {

// Conversions between the program's UTF-8 texts and the UTF-16 texts of the clipboard formats.
// Texts skip what is not a whole, valid sequence (a stray byte, a lone surrogate); paths cannot,
// because a path with a piece left out names another file, so the exact forms fail instead.

std::u16string fromUtf8(std::string_view text);
std::string toUtf8(std::u16string_view text);

std::optional<std::u16string> fromUtf8Exactly(std::string_view text);
std::optional<std::string> toUtf8Exactly(std::u16string_view text);

}  // namespace Orv::GP::Utf16Text
