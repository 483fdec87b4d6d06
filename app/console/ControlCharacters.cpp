#include "app/console/ControlCharacters.h"

#include <fmt/format.h>

#include <cstdint>

namespace Orv::ControlCharacters {

namespace {

constexpr char32_t kDelete = 0x7f;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9f;
constexpr char32_t kFirstPrintable = 0x20;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

bool isControl(char32_t codePoint) {
    return codePoint < kFirstPrintable || codePoint == kDelete || (codePoint >= kFirstC1 && codePoint <= kLastC1);
}

// One character of UTF-8 text: its code point and its length in bytes, or a length of 0 for a
// byte that does not start a valid sequence (overlong forms and surrogates included).
struct Utf8Character {
    char32_t codePoint = 0;
    size_t length = 0;
};

Utf8Character decodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[at + i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        return {};
    }
    if (at + length > text.size()) return {};
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return {};
    return {codePoint, length};
}

}  // namespace

std::string escapedForTerminal(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeAt(text, at);
        if (character.length == 0) {
            result += fmt::format("\\x{:02x}", static_cast<uint8_t>(text[at]));
            ++at;
            continue;
        }
        if (!isControl(character.codePoint)) {
            result.append(text.substr(at, character.length));
        } else if (character.codePoint < kFirstC1) {
            result += fmt::format("\\x{:02x}", static_cast<uint32_t>(character.codePoint));
        } else {
            result += fmt::format("\\u{:04x}", static_cast<uint32_t>(character.codePoint));
        }
        at += character.length;
    }
    return result;
}

std::string quotedForJson(std::string_view text) {
    std::string result = "\"";
    for (size_t at = 0; at < text.size();) {
        const Utf8Character character = decodeAt(text, at);
        if (character.length == 0) {
            result += kReplacementCharacter;
            ++at;
            continue;
        }
        switch (character.codePoint) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (isControl(character.codePoint)) {
                result += fmt::format("\\u{:04x}", static_cast<uint32_t>(character.codePoint));
            } else {
                result.append(text.substr(at, character.length));
            }
        }
        at += character.length;
    }
    return result + "\"";
}

}  // namespace Orv::ControlCharacters
