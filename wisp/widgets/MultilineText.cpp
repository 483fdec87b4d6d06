/*
 * Breaks text into lines by measuring it with the font, and stores only byte offsets, so a line is
 * a slice of the one stored string. New text, a changed content width or a style update leads to
 * rewrap(), which needs a pane and a font and otherwise leaves the offsets alone.
 */
#include "wisp/widgets/MultilineText.h"

#include "gp/text/Utf8.h"
#include "uia/font/Font.h"
#include "wisp/core/Pane.h"

#include <cmath>

namespace Orv::Wisp::DETAIL {

namespace {

const GP::InternedName kLineSpacing("line-spacing");
constexpr char kLineFeed = '\n';
constexpr unsigned char kFirstPrintable = 32;

bool isSeparator(uint32_t codePoint) {
    return codePoint == '\t' || codePoint == ' ' || codePoint == '-' || codePoint == '/' || codePoint == '\\';
}

// A width or height measured in pixels at `scale`, back in logical units.
int32_t toLogical(int32_t pixels, float scale) {
    return static_cast<int32_t>(std::lround(static_cast<double>(pixels) / scale));
}

}  // namespace

void MultilineText::setText(std::string text) {
    // The cast matters where char is signed: UTF-8 bytes from 128 up would be negative there and
    // be erased as control bytes.
    std::erase_if(text,
                  [](char byte) { return static_cast<unsigned char>(byte) < kFirstPrintable && byte != kLineFeed; });
    if (text == m_text) {
        return;
    }
    m_text = std::move(text);
    rewrap();
}

std::string_view MultilineText::line(size_t index) const {
    if (index + 1 >= m_lineStarts.size()) {
        return {};
    }
    std::string_view line(m_text.data() + m_lineStarts[index], m_lineStarts[index + 1] - m_lineStarts[index]);
    if (!line.empty() && line.back() == kLineFeed) {
        line.remove_suffix(1);
    }
    return line;
}

int32_t MultilineText::lineHeight() const {
    FontPtr font = this->font();
    if (!font || !pane()) {
        return 0;
    }
    font->setScale(pane()->scale());
    return toLogical(font->lineHeight(), pane()->scale());
}

void MultilineText::rewrap() {
    FontPtr font = this->font();
    if (!pane() || !font) {
        return;
    }
    const int32_t contentWidth = width() - margins().left - margins().right;
    m_lastContentWidth = contentWidth;
    font->setScale(pane()->scale());
    wrap(*font, contentWidth);
    requestRepaint();
}

void MultilineText::wrap(const UIA::Font& font, int32_t contentWidth) {
    const float scale = pane()->scale();
    const std::string_view text = m_text;
    m_lineStarts.assign(1, 0);
    size_t lineStart = 0;
    size_t lastBreak = 0;
    size_t position = 0;
    while (position < text.size()) {
        const size_t codePointStart = position;
        const uint32_t codePoint = GP::Utf8::next(text, position);
        if (codePoint == static_cast<uint32_t>(kLineFeed)) {
            m_lineStarts.push_back(position);
            lineStart = lastBreak = position;
            continue;
        }
        // Measuring from the line's start each time rounds only once, so rounding errors don't add
        // up over the characters.
        const int32_t measured = toLogical(font.lineWidth(text.substr(lineStart, position - lineStart)), scale);
        // A character wider than the whole width on a line of its own stays there.
        if (measured > contentWidth && codePointStart > lineStart) {
            // When lastBreak equals lineStart, the line has no separator to break after. With room
            // for four equally wide characters, "ab cd" breaks at 3, after the space, while
            // "abcdef" breaks at 4, inside the word.
            const size_t newStart = lastBreak == lineStart ? codePointStart : lastBreak;
            m_lineStarts.push_back(newStart);
            lineStart = lastBreak = newStart;
        }
        // In a run of separators only the last one becomes a break point, so "a -- b" gets none
        // between its dashes.
        if (isSeparator(codePoint) && position < text.size()) {
            size_t after = position;
            if (!isSeparator(GP::Utf8::next(text, after))) {
                lastBreak = position;
            }
        }
    }
    // After a closing line feed this repeats the previous offset: "a\n" gives 0, 2, 2, so a
    // second, empty line follows.
    m_lineStarts.push_back(text.size());
}

void MultilineText::layoutChildren() {
    if (width() - margins().left - margins().right != m_lastContentWidth) {
        rewrap();
    }
}

void MultilineText::updateStyle() {
    // Read before rewrap(), since an override may derive its height from the spacing.
    m_lineSpacing = styleInteger(kLineSpacing, m_lineSpacing);
    Widget::updateStyle();
    rewrap();
}

}  // namespace Orv::Wisp::DETAIL
