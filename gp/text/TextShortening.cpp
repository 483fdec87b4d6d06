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
    if (m_mode == eMiddle) return shortenInTheMiddle(text, width - ellipsisWidth, widthOf, offsetFitting);
    size_t keep = std::min(offsetFitting(text, width - ellipsisWidth), text.size());
    while (keep > 0 && (text[keep - 1] == ' ' || text[keep - 1] == '\t')) --keep;
    return std::string(text.substr(0, keep)) + m_ellipsis;
}

std::string TextShortening::shortenInTheMiddle(std::string_view text, int32_t width, const WidthOf& widthOf,
                                               const OffsetFitting& offsetFitting) const {
    // The start takes its half of the room (the odd pixel included); the end takes what is left,
    // grown a character at a time from the back. A UTF-8 character is never split.
    const size_t head = std::min(offsetFitting(text, width - width / 2), text.size());
    const int32_t room = width - widthOf(text.substr(0, head));
    auto isContinuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    size_t tail = text.size();
    while (tail > head) {
        size_t previous = tail - 1;
        while (previous > head && isContinuation(text[previous])) --previous;
        if (widthOf(text.substr(previous)) > room) break;
        tail = previous;
    }
    return std::string(text.substr(0, head)) + m_ellipsis + std::string(text.substr(tail));
}

}  // namespace Orv::GP
