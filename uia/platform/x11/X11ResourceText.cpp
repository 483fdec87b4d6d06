/*
 * Copies the resource text line by line without its directive lines, and returns a new text only
 * when it left one out.
 */
#include "uia/platform/x11/X11ResourceText.h"

#include <algorithm>

namespace Orv::UIA::DETAIL::X11ResourceText {

namespace {

constexpr char kDirective = '#';
constexpr std::string_view kBlanks = " \t";

}  // namespace

std::optional<std::string> withoutDirectives(std::string_view resources) {
    resources = resources.substr(0, resources.find('\0'));
    std::string kept;
    kept.reserve(resources.size());
    // Tells a text with a line left out from one whose copy is not needed.
    bool dropped = false;
    size_t start = 0;
    while (start < resources.size()) {
        const size_t end = std::min(resources.find('\n', start), resources.size());
        const std::string_view line = resources.substr(start, end - start);
        const size_t first = line.find_first_not_of(kBlanks);
        if (first != std::string_view::npos && line[first] == kDirective) {
            dropped = true;
        } else {
            // A last line without a newline gains one here.
            kept.append(line).append("\n");
        }
        // Steps over the newline; after the last line this passes the end and stops the loop.
        start = end + 1;
    }
    if (!dropped) return std::nullopt;
    return kept;
}

}  // namespace Orv::UIA::DETAIL::X11ResourceText
