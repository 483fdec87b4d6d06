#pragma once

#include <string_view>

namespace Orv {

// Whether a text matches the generic URI pattern of RFC 3986, appendix B:
//   ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
// The pattern splits a URI into its parts rather than validating it, so it accepts nearly every
// text; only a line break in the fragment fails it. Texts longer than
// HandOverMessage::kMaxTextSize are refused, which also bounds the matcher's work.
bool matchesGenericUriPattern(std::string_view text);

}  // namespace Orv
