/*
 * Draws wrapped text over a styled background, one line at a time. The base class keeps the table
 * of line starts; this class reads it to derive its height and to place lines when painting.
 * Changes of text, style or sizing mode lead to the virtual rewrap(), which renews the table
 * before the height is taken from it.
 */
#include "wisp/widgets/MultilineLabel.h"

#include "uia/font/Font.h"
#include "wisp/core/Pane.h"
#include "wisp/draw/PaintContext.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/WidgetStyle.h"

namespace Orv::Wisp {

MultilineLabel::MultilineLabel() : m_horizontalAlignment(WidgetStyle::eLeft), m_verticalAlignment(WidgetStyle::eTop) {}

GP::InternedName MultilineLabel::typeName() const {
    static const GP::InternedName kType("MultilineLabel");
    return kType;
}

void MultilineLabel::setup(std::string text, GP::InternedName styleName) {
    // Asked for explicitly because setText() returns early when the text is unchanged.
    requestRepaint();
    setStyle(styleName);
    setText(std::move(text));
}

void MultilineLabel::setSizeToLines(bool on) {
    if (on != m_sizeToLines) {
        m_sizeToLines = on;
        rewrap();
    }
}

void MultilineLabel::updateStyle() {
    MultilineText::updateStyle();
    StyleManager* manager = StyleManager::current();
    if (const WidgetStyle* style = manager ? manager->widgetStyle(*this) : nullptr) {
        const uint32_t states = styleStates();
        if (const int32_t* horizontal = style->horizontalAlignment(states)) {
            m_horizontalAlignment = *horizontal;
        }
        if (const int32_t* vertical = style->verticalAlignment(states)) {
            m_verticalAlignment = *vertical;
        }
    }
}

void MultilineLabel::rewrap() {
    MultilineText::rewrap();
    if (!m_sizeToLines || !pane()) {
        return;
    }
    // With a font, an empty text still wraps to one empty line, so the height is one line, not
    // zero.
    const int32_t lines = static_cast<int32_t>(lineCount());
    setSize(requestedSize().width, (lineHeight() + lineSpacing()) * lines);
}

void MultilineLabel::paint(PaintContext& context) {
    styleDrawer().drawBackground(*this, context);
    const uint32_t colour = styleSlotColour(WidgetStyle::eForeground, 0, false);
    FontPtr font = this->font();
    if (colour == 0 || !font || !pane()) {
        return;
    }
    const Box& margin = margins();
    const int32_t fontHeight = lineHeight();
    const int32_t step = fontHeight + lineSpacing();
    const auto lines = static_cast<int32_t>(lineCount());
    const GP::Rect content = contentRect();
    int32_t offset = 0;
    if (!m_sizeToLines) {
        // The spacing after the last line counts too: content 100 high with three lines at step 12
        // leaves 64, so centred text starts 32 down. Text that is too tall makes this negative,
        // which moves its first lines above the content.
        const int32_t free = content.height() - step * lines;
        offset = m_verticalAlignment == WidgetStyle::eCentre   ? free / 2
                 : m_verticalAlignment == WidgetStyle::eBottom ? free
                                                               : 0;
    }
    const auto alignment = static_cast<uint32_t>(m_horizontalAlignment | WidgetStyle::eTop);
    for (int32_t index = 0; index < lines; ++index) {
        const int32_t y = margin.top + index * step + offset;
        const GP::Rect rect{content.left, y, content.right, y + fontHeight};
        // A line partly inside is drawn, clipped: sized to its lines, a label with a top margin has
        // its last line end below the content area.
        if (!content.intersects(rect)) {
            continue;
        }
        std::string shown(line(static_cast<size_t>(index)));
        const bool last = index + 1 == lines;
        // True when the next line, with its spacing, would reach the widget's bottom. With font
        // height 10, spacing 2, height 40 and y at 24, the sum is 48, so this line is the last one
        // drawn.
        const bool shorten = !m_sizeToLines && !last && y + 2 * (lineSpacing() + fontHeight) >= height();
        if (shorten) {
            shown.append(kShortened);
        }
        context.drawText(shown, rect, *font, colour, alignment);
        if (shorten) {
            break;
        }
    }
}

}  // namespace Orv::Wisp
