#include "gp/text/TextShortening.h"

#include <algorithm>

namespace Orv::GP {

std::string TextShortening::shorten(std::string_view text, int32_t width, const WidthOf& widthOf,
                                    const OffsetFitting& offsetFitting) const {
    if (m_mode == eNone || widthOf(text) <= width) return std::string(text);
    const int32_t ellipsisWidth = widthOf(m_ellipsis);
    if (ellipsisWidth > width) {
        return m_ellipsis.substr(0, std::min(offsetFitting(m_ellipsis, std::max(width, 0)), m_ellipsis.size()));
    }
    size_t keep = std::min(offsetFitting(text, width - ellipsisWidth), text.size());
    while (keep > 0 && (text[keep - 1] == ' ' || text[keep - 1] == '\t')) --keep;
    return std::string(text.substr(0, keep)) + m_ellipsis;
}

}  // namespace Orv::GP
