#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv::UIA {

// The local path a "file://" URI names: "file:///home/ann/My%20Files/a.bin" gives
// "/home/ann/My Files/a.bin". It is read as a uri-list of one line (UriList), by the same rules:
// the host empty or "localhost", the path absolute, every "%" followed by two hexadecimal digits,
// the decoded path free of NUL, no query or fragment; anything else (other schemes, other
// machines, malformed escapes) gives nothing. The bytes are handed back as they were encoded,
// which for a desktop's URIs is UTF-8.
std::optional<std::string> filePathFromUri(std::string_view uri);

}  // namespace Orv::UIA
