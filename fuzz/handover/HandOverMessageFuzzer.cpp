// The message a second start of the program sends the running one, on arbitrary bytes: a message
// read whole must encode back to exactly the bytes it came from, and a prefix of it must read as
// incomplete, never as another message.

#include "app/instance/HandOverMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace Orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    HandOverMessage message;
    if (HandOverMessage::parse(bytes, message) != HandOverMessage::eParse::eComplete) return 0;
    if (message.encode() != bytes) std::abort();
    HandOverMessage partial;
    for (size_t length = 0; length < bytes.size(); ++length) {
        if (HandOverMessage::parse(bytes.substr(0, length), partial) != HandOverMessage::eParse::eIncomplete) {
            std::abort();
        }
    }
    return 0;
}
