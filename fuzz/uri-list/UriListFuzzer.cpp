// The text/uri-list reader on arbitrary bytes: every path it gives must be absolute and free of
// zero bytes, and writing the paths as a list and reading that again must give the same paths.

#include "uia/clipboard/UriList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Orv::UIA;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const UriList::tParsed parsed = UriList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& path : parsed.paths) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) std::abort();
    }
    const std::string written = UriList::format(parsed.paths);
    if (written.size() > UriList::kMaxBodySize) return 0;
    const UriList::tParsed again = UriList::parse(written);
    if (again.paths != parsed.paths || again.boundReached != UriList::eBound::eNone) std::abort();
    return 0;
}
