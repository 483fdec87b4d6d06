#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// The `text/uri-list` body other programs put in selections and drops, read as the local files it
// names and written from them. A body comes from outside the program, so reading it is bounded and
// skips what it cannot take as a local path instead of guessing.
class UriList {
public:
    // Reading stops at whichever bound comes first: the most paths a body may give and the most
    // bytes of it that are read.
    static constexpr size_t kMaxPaths = 65536;
    static constexpr size_t kMaxBodySize = 16 * 1024 * 1024;

    enum class eBound { eNone, ePathCount, eBodySize };

    struct tParsed {
        std::vector<std::string> paths;
        // Which bound stopped the reading; eNone when the whole body was read.
        eBound boundReached = eBound::eNone;
    };

    // Lines end with CR LF, a bare LF or a bare CR; blank lines and lines starting with '#' are
    // comments. A line names a local file when it is a `file:` URI without a host or with
    // "localhost" (`file:///p`, `file://localhost/p`, `file:/p`); its percent-decoded path is taken
    // when it is absolute and holds no zero byte. Lines with another scheme or host, a bad `%`
    // escape, a query or a fragment are skipped. Spaces and tabs around a line are ignored; inside
    // it, bytes that should have been escaped (spaces, UTF-8) are taken as they stand. When the body
    // is larger than kMaxBodySize, a line cut by that bound is not read.
    static tParsed parse(std::string_view body);

    // Writes each absolute path as `file://` and the path with every byte but the unreserved
    // characters of RFC 3986 and '/' percent-encoded, each line ended by CR LF. A path that no file
    // URI can name (see canName) is left out. parse(format(paths)) gives the
    // paths back as long as they stay within the bounds.
    static std::string format(const std::vector<std::string>& paths);

    // Whether a file URI can name the path: it is absolute and holds no zero byte.
    static bool canName(std::string_view path);
};

}  // namespace Orv::UIA
