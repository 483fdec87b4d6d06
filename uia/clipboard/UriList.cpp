/*
 * Reads and writes URI lists line by line, keeping no state between calls. parse limits the body,
 * splits and trims its lines and passes each one that is not blank or a comment to localPathOf,
 * which checks the scheme and host, decodes the escapes and tests the result with canName. format
 * applies the same test before it encodes, so both directions agree on which paths can travel.
 */
#include "uia/clipboard/UriList.h"

#include <optional>

namespace Orv::UIA {

namespace {

constexpr std::string_view kFileScheme = "file:";
constexpr std::string_view kAuthorityMark = "//";
constexpr std::string_view kLocalHost = "localhost";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kLineEndCharacters = "\r\n";
// A query or a fragment means nothing for a local file; a program that wrote such a character
// unescaped in a name would make us name another file, so such lines are skipped.
constexpr std::string_view kQueryOrFragmentMarks = "?#";
constexpr std::string_view kSurroundingBlanks = " \t";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCommentMark = '#';
constexpr char kEscapeMark = '%';
constexpr char kPathSeparator = '/';
constexpr char kZeroByte = '\0';
constexpr size_t kEscapeLength = 3;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `text` is lowered, so the second argument must already be in lower case.
bool equalsIgnoringCase(std::string_view text, std::string_view lowerCaseWord) {
    if (text.size() != lowerCaseWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (lowerAscii(text[i]) != lowerCaseWord[i]) return false;
    }
    return true;
}

std::optional<int> hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The ranges are plain ASCII, so no byte from 0x80 up passes and format escapes every byte of a
// multi-byte UTF-8 character.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string_view withoutSurroundingBlanks(std::string_view line) {
    const size_t first = line.find_first_not_of(kSurroundingBlanks);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(kSurroundingBlanks) - first + 1);
}

std::optional<std::string> percentDecoded(std::string_view encoded) {
    std::string decoded;
    decoded.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != kEscapeMark) {
            decoded += encoded[i];
            continue;
        }
        // Two digits must follow the mark. In "a%4" the mark is at 1, and 3 - 1 = 2 is less than
        // 3, so the whole path is refused.
        if (encoded.size() - i < kEscapeLength) return std::nullopt;
        const std::optional<int> high = hexValue(encoded[i + 1]);
        const std::optional<int> low = hexValue(encoded[i + 2]);
        if (!high || !low) return std::nullopt;
        // "%41" gives (4 << 4) | 1 = 0x41, the letter A. Decoded bytes are not scanned again:
        // "%2541" becomes "%41".
        decoded += static_cast<char>((*high << 4) | *low);
        i += kEscapeLength - 1;
    }
    return decoded;
}

// The local path one line of a list names, or nothing when the line names none we can take.
std::optional<std::string> localPathOf(std::string_view line) {
    if (line.size() < kFileScheme.size() || !equalsIgnoringCase(line.substr(0, kFileScheme.size()), kFileScheme)) {
        return std::nullopt;
    }
    std::string_view encodedPath = line.substr(kFileScheme.size());
    // Tested before decoding, so a file name with an escaped mark, such as "%3F" or "%23", is
    // still accepted.
    if (encodedPath.find_first_of(kQueryOrFragmentMarks) != std::string_view::npos) return std::nullopt;
    if (encodedPath.starts_with(kAuthorityMark)) {
        encodedPath.remove_prefix(kAuthorityMark.size());
        const size_t pathStart = encodedPath.find(kPathSeparator);
        const std::string_view host = encodedPath.substr(0, pathStart);
        if (!host.empty() && !equalsIgnoringCase(host, kLocalHost)) return std::nullopt;
        encodedPath = pathStart == std::string_view::npos ? std::string_view{} : encodedPath.substr(pathStart);
    }
    std::optional<std::string> path = percentDecoded(encodedPath);
    // Tested on the decoded path, because a zero byte written as "%00" shows up only after
    // decoding.
    if (!path || !UriList::canName(*path)) return std::nullopt;
    return path;
}

}  // namespace

UriList::tParsed UriList::parse(std::string_view body) {
    tParsed parsed;
    const bool bodyCut = body.size() > kMaxBodySize;
    if (bodyCut) {
        body = body.substr(0, kMaxBodySize);
        parsed.boundReached = eBound::eBodySize;
    }
    size_t position = 0;
    while (position < body.size()) {
        const size_t lineEnd = body.find_first_of(kLineEndCharacters, position);
        // The last line of a cut body may be the start of a longer one: a shorter path is another file.
        if (lineEnd == std::string_view::npos && bodyCut) break;
        // On a last line without an end, lineEnd is npos and the length is huge; substr limits it
        // to what is left.
        const std::string_view line = withoutSurroundingBlanks(body.substr(position, lineEnd - position));
        if (lineEnd == std::string_view::npos) {
            position = body.size();
        } else {
            const bool crLf =
                body[lineEnd] == kCarriageReturn && lineEnd + 1 < body.size() && body[lineEnd + 1] == kLineFeed;
            position = lineEnd + (crLf ? kLineEnd.size() : 1);
        }
        if (line.empty() || line.front() == kCommentMark) continue;
        std::optional<std::string> path = localPathOf(line);
        if (!path) continue;
        // Tested only once a further usable path turns up, so exactly 65536 paths do not count as
        // reaching the bound. If the body was cut as well, ePathCount replaces eBodySize.
        if (parsed.paths.size() == kMaxPaths) {
            parsed.boundReached = eBound::ePathCount;
            break;
        }
        parsed.paths.push_back(std::move(*path));
    }
    return parsed;
}

std::string UriList::format(const std::vector<std::string>& paths) {
    std::string body;
    for (const std::string& path : paths) {
        if (!canName(path)) continue;
        body += kFileScheme;
        body += kAuthorityMark;
        for (const char c : path) {
            if (isUnreserved(c) || c == kPathSeparator) {
                body += c;
                continue;
            }
            // Where char is signed, bytes from 0x80 up are negative and would index outside the
            // digits. As unsigned, 0xC3 splits into 12 and 3 and is written "%C3".
            const auto byte = static_cast<unsigned char>(c);
            body += kEscapeMark;
            body += kHexDigits[byte >> 4];
            body += kHexDigits[byte & 0x0F];
        }
        body += kLineEnd;
    }
    return body;
}

// Looks at the bytes alone: UTF-8 is not checked here, so callers that need it convert the path
// themselves.
bool UriList::canName(std::string_view path) {
    return !path.empty() && path.front() == kPathSeparator && path.find(kZeroByte) == std::string_view::npos;
}

}  // namespace Orv::UIA
