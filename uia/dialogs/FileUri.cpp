#include "uia/dialogs/FileUri.h"

#include "uia/clipboard/UriList.h"

namespace Orv::UIA {

std::optional<std::string> filePathFromUri(std::string_view uri) {
    // One URI is a list of one line; a line break would make it several.
    if (uri.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
    UriList::tParsed parsed = UriList::parse(uri);
    if (parsed.paths.size() != 1) return std::nullopt;
    return std::move(parsed.paths.front());
}

}  // namespace Orv::UIA
