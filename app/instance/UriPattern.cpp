#include "app/instance/UriPattern.h"

#include "app/instance/HandOverMessage.h"

#include <regex>

namespace Orv {

bool matchesGenericUriPattern(std::string_view text) {
    if (text.size() > HandOverMessage::kMaxTextSize)
        return false;
    static const std::regex kPattern(R"(^(([^:/?#]+):)?(//([^/?#]*))?([^?#]*)(\?([^#]*))?(#(.*))?)");
    return std::regex_match(text.begin(), text.end(), kPattern);
}

}  // namespace Orv
