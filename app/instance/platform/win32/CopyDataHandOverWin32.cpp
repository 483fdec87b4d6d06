/*
 * Translates hand-over messages to and from the bytes that WM_COPYDATA carries. The sender calls
 * encode and the receiver decode, and the two must agree on the layout: paths as UTF-16, other
 * texts as UTF-8, each with a terminating zero counted in the size. What cannot be encoded shrinks
 * to an empty payload, while what cannot be decoded gives nothing.
 */
#include "app/instance/platform/win32/CopyDataHandOverWin32.h"

#include "gp/text/Utf16Text.h"

#include <cstring>
#include <string_view>

namespace Orv {

namespace {

constexpr size_t kUnitSize = sizeof(char16_t);
// Every UTF-16 unit of a text gives at least one byte of UTF-8: a path within the UTF-8 bound has
// at most that many units, plus its terminating zero.
constexpr size_t kMostPathBytes = (HandOverMessage::kMaxTextSize + 1) * kUnitSize;
constexpr size_t kMostTextBytes = HandOverMessage::kMaxTextSize + 1;

std::optional<HandOverMessage> decodePath(const void* data, size_t size) {
    // The shortest path is one unit and its zero, 4 bytes. A path of 4 units such as C:\a arrives
    // as 10 bytes, read as 5 units, of which the last must be the zero.
    if (size % kUnitSize != 0 || size < 2 * kUnitSize || size > kMostPathBytes) return std::nullopt;
    std::u16string units(size / kUnitSize, u'\0');
    // Copying makes the units readable whatever the alignment of the incoming data.
    std::memcpy(units.data(), data, size);
    if (units.back() != u'\0') return std::nullopt;
    units.pop_back();
    if (units.find(u'\0') != std::u16string::npos) return std::nullopt;
    std::optional<std::string> text = GP::Utf16Text::toUtf8Exactly(units);
    // The size check above counted units, but one unit can take up to three bytes in UTF-8, so the
    // converted length is checked as well.
    if (!text || text->size() > HandOverMessage::kMaxTextSize) return std::nullopt;
    return HandOverMessage{HandOverMessage::eOpenFile, std::move(*text)};
}

std::optional<HandOverMessage> decodeText(const void* data, size_t size) {
    if (size < 2 || size > kMostTextBytes) return std::nullopt;
    std::string_view bytes(static_cast<const char*>(data), size);
    if (bytes.back() != '\0') return std::nullopt;
    bytes.remove_suffix(1);
    if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
    // Well-formed UTF-8 is what converts exactly.
    if (!GP::Utf16Text::fromUtf8Exactly(bytes)) return std::nullopt;
    // The text is copied because the data of a WM_COPYDATA is valid only while that message is
    // being handled.
    return HandOverMessage{HandOverMessage::eOpenText, std::string(bytes)};
}

}  // namespace

CopyDataHandOverWin32::tPayload CopyDataHandOverWin32::encode(const HandOverMessage& message) {
    tPayload payload;
    if (message.kind == HandOverMessage::eOpenFile) {
        std::optional<std::u16string> units = GP::Utf16Text::fromUtf8Exactly(message.text);
        // The payload is still in its default state here: eRaiseOnly without bytes.
        if (!units || units->empty()) return payload;
        payload.kind = HandOverMessage::eOpenFile;
        // The extra unit is the zero that c_str guarantees after the text.
        payload.bytes.assign(reinterpret_cast<const char*>(units->c_str()), (units->size() + 1) * kUnitSize);
    } else if (message.kind == HandOverMessage::eOpenText && !message.text.empty() &&
               GP::Utf16Text::fromUtf8Exactly(message.text)) {
        payload.kind = HandOverMessage::eOpenText;
        payload.bytes.assign(message.text.c_str(), message.text.size() + 1);
    }
    return payload;
}

std::optional<HandOverMessage> CopyDataHandOverWin32::decode(uintptr_t kind, const void* data, size_t size) {
    // Null data passes only with size 0, the form a bare eRaiseOnly takes.
    if (size > 0 && data == nullptr) return std::nullopt;
    switch (kind) {
    case HandOverMessage::eRaiseOnly:
        if (size != 0) return std::nullopt;
        return HandOverMessage{};
    case HandOverMessage::eOpenFile: return decodePath(data, size);
    case HandOverMessage::eOpenText: return decodeText(data, size);
    default: return std::nullopt;
    }
}

}  // namespace Orv
