#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orv {

// What a second start of the program tells the running instance: a file or folder to open, a
// URI, or only that it should come to the front. On the POSIX socket: the four bytes "OSI1", the
// kind and the text length as 32-bit little-endian values, then the text (UTF-8, no terminating
// zero); Windows carries it as WM_COPYDATA, with the kind as its dwData.
struct HandOverMessage {
    enum eKind : uint32_t { eRaiseOnly = 0, eOpenFile = 10003, eOpenText = 10006 };
    enum class eParse { eIncomplete, eComplete, eMalformed };

    static constexpr size_t kHeaderSize = 12;
    static constexpr size_t kMaxTextSize = 4096;

    uint32_t kind = eRaiseOnly;
    std::string text;

    std::string encode() const;
    // Reads one message from the bytes received so far. A header that is not ours, an unknown
    // kind, a text too long, with a zero byte or on a raise-only message, or bytes beyond the one
    // message make it malformed.
    static eParse parse(std::string_view bytes, HandOverMessage& message);
};

}  // namespace Orv
