#pragma once

#include "app/instance/HandOverMessage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Orv {

// A hand-over message as WM_COPYDATA carries it: dwData is the kind, lpData and cbData the text.
//   eRaiseOnly (0): no data.
//   eOpenFile (10003): the path in UTF-16 with its terminating zero, cbData = (units + 1) * 2.
//   eOpenText (10006): the text in UTF-8 with its terminating zero, cbData = bytes + 1.
// Any program on the desktop can send WM_COPYDATA to the marker window, so decode takes nothing
// on trust: the kind, the size (the text at most HandOverMessage::kMaxTextSize bytes of UTF-8,
// the bound of the POSIX hand-over), the one terminating zero and the encoding are all checked.
class CopyDataHandOverWin32 {
public:
    struct tPayload {
        uintptr_t kind = HandOverMessage::eRaiseOnly;
        std::string bytes;
    };

    // The payload of a message; a message whose text cannot be carried (one that is not UTF-8)
    // goes as a bare request to come to the front, as the rule sends what cannot go over whole.
    static tPayload encode(const HandOverMessage& message);

    // The message the data carries, or nothing when they are not one well-formed message.
    static std::optional<HandOverMessage> decode(uintptr_t kind, const void* data, size_t size);
};

}  // namespace Orv
