#include "app/instance/UriPattern.h"

#include "app/instance/HandOverMessage.h"

namespace Orv {

// Every part of the pattern is optional and only the fragment's "." stops at anything: until the
// first "#", the path and query classes take every character, and the fragment, which starts at
// that first "#" (no earlier class takes a "#"), takes everything but a line break (ECMAScript's
// "." does not match "\n" or "\r"). So the pattern fails exactly when a line break follows the
// first "#", which is what this checks without running a regular-expression engine.
bool matchesGenericUriPattern(std::string_view text) {
    if (text.size() > HandOverMessage::kMaxTextSize) return false;
    size_t fragment = text.find('#');
    return fragment == std::string_view::npos || text.find_first_of("\r\n", fragment) == std::string_view::npos;
}

}  // namespace Orv
