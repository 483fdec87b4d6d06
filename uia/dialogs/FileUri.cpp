#include "uia/dialogs/FileUri.h"

namespace Orv::UIA {

namespace {

constexpr std::string_view kScheme = "file://";
constexpr std::string_view kLocalHost = "localhost";
constexpr char kFragment = '#';
constexpr char kEscape = '%';
constexpr int kHexDigitBits = 4;

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> filePathFromUri(std::string_view uri) {
    // The scheme is case-insensitive; the rest is not.
    if (!startsWithNoCase(uri, kScheme)) return std::nullopt;
    std::string_view rest = uri.substr(kScheme.size());
    const size_t pathStart = rest.find('/');
    if (pathStart == std::string_view::npos) return std::nullopt;
    const std::string_view host = rest.substr(0, pathStart);
    const bool localHost = host.size() == kLocalHost.size() && startsWithNoCase(host, kLocalHost);
    if (!host.empty() && !localHost) return std::nullopt;
    const std::string_view encoded = rest.substr(pathStart);
    if (encoded.find(kFragment) != std::string_view::npos) return std::nullopt;

    std::string path;
    path.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\0') return std::nullopt;
        if (encoded[i] != kEscape) {
            path += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size()) return std::nullopt;
        std::optional<int> high = hexDigit(encoded[i + 1]), low = hexDigit(encoded[i + 2]);
        if (!high || !low) return std::nullopt;
        const char decoded = static_cast<char>((*high << kHexDigitBits) | *low);
        if (decoded == '\0') return std::nullopt;
        path += decoded;
        i += 2;
    }
    return path;
}

}  // namespace Orv::UIA
