#include "app/console/ControlCharacters.h"

#include "gp/text/Utf8.h"

#include <fmt/format.h>

#include <cstdint>

namespace Orv::ControlCharacters {

namespace {

constexpr uint32_t kDelete = 0x7f;
constexpr uint32_t kFirstC1 = 0x80;
constexpr uint32_t kLastC1 = 0x9f;
constexpr uint32_t kFirstPrintable = 0x20;

bool isControl(uint32_t codePoint) {
    return codePoint < kFirstPrintable || codePoint == kDelete || (codePoint >= kFirstC1 && codePoint <= kLastC1);
}

// Calls `character` with each code point of the text and its bytes, or `invalid` with each byte
// that is not part of a valid UTF-8 sequence.
template <typename Character, typename Invalid>
void forEachCharacter(std::string_view text, Character character, Invalid invalid) {
    for (size_t at = 0; at < text.size();) {
        const size_t start = at;
        const uint32_t codePoint = GP::Utf8::next(text, at);
        // A replacement character of one byte stands for a byte that is not UTF-8; a real one has three.
        if (codePoint == GP::Utf8::kReplacementCharacter && at - start == 1) {
            invalid(static_cast<uint8_t>(text[start]));
        } else {
            character(codePoint, text.substr(start, at - start));
        }
    }
}

}  // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    forEachCharacter(
        text,
        [&](uint32_t codePoint, std::string_view bytes) {
            if (!isControl(codePoint)) {
                result += bytes;
            } else if (codePoint < kFirstC1) {
                result += fmt::format("\\x{:02x}", codePoint);
            } else {
                result += fmt::format("\\u{:04x}", codePoint);
            }
        },
        [&](uint8_t byte) { result += fmt::format("\\x{:02x}", byte); });
    return result;
}

std::string quotedForJson(std::string_view text) {
    std::string result = "\"";
    forEachCharacter(
        text,
        [&](uint32_t codePoint, std::string_view bytes) {
            switch (codePoint) {
            case '"': result += "\\\""; break;
            case '\\': result += "\\\\"; break;
            case '\n': result += "\\n"; break;
            case '\r': result += "\\r"; break;
            case '\t': result += "\\t"; break;
            default:
                if (isControl(codePoint)) {
                    result += fmt::format("\\u{:04x}", codePoint);
                } else {
                    result += bytes;
                }
            }
        },
        [&](uint8_t) { GP::Utf8::append(result, GP::Utf8::kReplacementCharacter); });
    return result + "\"";
}

}  // namespace Orv::ControlCharacters
