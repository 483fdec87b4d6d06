#pragma once

#include <string_view>

namespace Orv {

// Whether a text matches, as a whole, the generic URI pattern of RFC 3986, appendix B:
//   ^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?
// The pattern splits a URI into its parts rather than validating it, so it accepts nearly every
// text. Texts longer than HandOverMessage::kMaxTextSize are refused.
bool matchesGenericUriPattern(std::string_view text);

}  // namespace Orv
