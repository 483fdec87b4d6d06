/*
 * Turns a message into bytes and back. Parsing can be repeated on a growing buffer: a wrong start
 * or header is refused at once, missing bytes give eIncomplete, and the caller's message is
 * written only on eComplete.
 */
#include "app/instance/HandOverMessage.h"

namespace Orv {

namespace {

constexpr std::string_view kMagic = "OSI1";

void putU32(std::string& out, uint32_t value) {
    // Lowest byte first: 10003 is 0x2713 and goes out as 13 27 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t getU32(std::string_view bytes) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(i)]);
    return value;
}

}  // namespace

std::string HandOverMessage::encode() const {
    std::string out(kMagic);
    putU32(out, kind);
    putU32(out, static_cast<uint32_t>(text.size()));
    out += text;
    return out;
}

HandOverMessage::eParse HandOverMessage::parse(std::string_view bytes, HandOverMessage& message) {
    // Compares only as many bytes as have arrived, so "OS" may still become a message while "OX"
    // is refused at once.
    if (bytes.substr(0, kMagic.size()) != kMagic.substr(0, bytes.size())) return eParse::eMalformed;
    if (bytes.size() < kHeaderSize) return eParse::eIncomplete;
    uint32_t kind = getU32(bytes.substr(4));
    uint32_t length = getU32(bytes.substr(8));
    if ((kind != eRaiseOnly && kind != eOpenFile && kind != eOpenText) || length > kMaxTextSize ||
        (kind == eRaiseOnly && length != 0)) {
        return eParse::eMalformed;
    }
    // The length is at most 4096 here, so the sum cannot overflow.
    if (bytes.size() < kHeaderSize + length) return eParse::eIncomplete;
    if (bytes.size() > kHeaderSize + length) return eParse::eMalformed;
    std::string_view text = bytes.substr(kHeaderSize, length);
    if (text.find('\0') != std::string_view::npos) return eParse::eMalformed;
    message.kind = kind;
    message.text = std::string(text);
    return eParse::eComplete;
}

}  // namespace Orv
