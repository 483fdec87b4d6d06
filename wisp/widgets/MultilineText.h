#pragma once

#include "wisp/core/WidgetTemplate.h"
#include "wisp/draw/StyleDrawer.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv::Wisp::DETAIL {

// A text broken into lines that fit the content width: after a line feed, after the last
// separator (tab, space, "-", "/", "\") that fits, or between characters inside a word longer
// than the width. Bytes that are not valid UTF-8 count as replacement characters, so they never
// stop the wrapping.
class MultilineText : public WidgetTemplate<MultilineText> {
public:
    // Stores the text without control bytes other than the line feed (tabs and carriage returns
    // go, so CR LF pairs become single line breaks) and wraps it again.
    virtual void setText(std::string text);
    // Wraps the text for the current content width; only while the widget is in a pane.
    virtual void rewrap();

    const std::string& text() const { return m_text; }
    // The start of every line, followed by the end of the text.
    const std::vector<size_t>& lineStarts() const { return m_lineStarts; }
    size_t lineCount() const { return m_lineStarts.empty() ? 0 : m_lineStarts.size() - 1; }
    // Line `index` without its line feed.
    std::string_view line(size_t index) const;
    int32_t lineSpacing() const { return m_lineSpacing; }
    StyleDrawer& styleDrawer() { return m_styleDrawer; }

    void layoutChildren() override;
    void updateStyle() override;

protected:
    // The font's height at the pane's scale, in logical units; 0 without a font.
    int32_t lineHeight() const;

private:
    void wrap(const UIA::Font& font, int32_t contentWidth);

    std::string m_text;
    std::vector<size_t> m_lineStarts;
    int32_t m_lineSpacing = 0;
    int32_t m_lastContentWidth = -1;
    StyleDrawer m_styleDrawer;
};

}  // namespace Orv::Wisp::DETAIL
