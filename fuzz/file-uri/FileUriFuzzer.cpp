// The decoding of a file:// URI on arbitrary bytes: a path it gives is absolute and free of NUL,
// and the same path encoded again (every byte but '/' escaped) decodes to itself.

#include "uia/dialogs/FileUri.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Orv;

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kHexDigitBits = 4;
constexpr unsigned kLowDigitMask = 0xF;

std::string encode(std::string_view path) {
    std::string uri = "file://";
    for (char c : path) {
        if (c == '/') {
            uri += c;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        uri += '%';
        uri += kHexDigits[byte >> kHexDigitBits];
        uri += kHexDigits[byte & kLowDigitMask];
    }
    return uri;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view uri(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> path = UIA::filePathFromUri(uri);
    if (!path) return 0;
    if (path->empty() || path->front() != '/' || path->find('\0') != std::string::npos) std::abort();
    if (UIA::filePathFromUri(encode(*path)) != path) std::abort();
    return 0;
}
