/*
 * Reads a widget's style for its current states and passes the resulting colours, pictures and
 * text to a PaintContext. The style comes from the current StyleManager; without a manager or a
 * style nothing is drawn. Colours are asked of the widget itself, by slot and by the colour index
 * set on the drawer. The style's getters may return null for a value that is not set, so each
 * result has its own default.
 */
#include "wisp/draw/StyleDrawer.h"

#include "uia/font/Font.h"
#include "wisp/core/Widget.h"
#include "wisp/draw/PaintContext.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/WidgetStyle.h"

#include <algorithm>

namespace Orv::Wisp {

namespace {

const WidgetStyle* styleOf(const Widget& widget) {
    StyleManager* manager = StyleManager::current();
    return manager ? manager->widgetStyle(widget) : nullptr;
}

}  // namespace

void StyleDrawer::drawBackground(Widget& widget, PaintContext& context) const {
    const WidgetStyle* style = styleOf(widget);
    if (!style) {
        return;
    }
    const uint32_t states = widget.styleStates();
    const uint32_t fill = widget.styleSlotColour(WidgetStyle::eBackground, m_colourIndex, false);
    const uint32_t border = widget.styleSlotColour(WidgetStyle::eBackground, m_colourIndex, true);
    // A colour such as 0x00FFFFFF passes this test, but fillAndFrame drops it because its alpha is
    // 0.
    if (fill != 0 || border != 0) {
        context.fillAndFrame(widget.localRect(), fill, border);
    }

    const bool* includesMargin = style->pictureIncludesMargin(states);
    // An unset value counts as false and selects the content rectangle. Picture and dye mask share
    // this target, displacement included, so the mask stays aligned with the picture.
    GP::Rect target = includesMargin && *includesMargin ? widget.localRect() : widget.contentRect();
    if (const Point* displacement = style->pictureOffset(states)) {
        target = target.offset(displacement->x, displacement->y);
    }
    if (const LazyPicture* picture = style->picture(states); picture && !picture->empty()) {
        const int32_t* frame = style->pictureFrame(states);
        int32_t index = frame ? *frame : 0;
        if (m_frameFilter) {
            index = m_frameFilter(index);
        }
        // The clamp comes after the filter, so a negative index from either source ends as frame
        // 0; cast directly, -1 would become 4294967295.
        context.drawPicture(target, *picture, static_cast<uint32_t>(std::max(index, 0)));
    }
    if (const LazyPicture* mask = style->dyeMask(states); mask && !mask->empty()) {
        const int32_t* frame = style->dyeMaskFrame(states);
        const uint32_t dye = widget.styleSlotColour(WidgetStyle::eDye, m_colourIndex, false);
        context.drawMask(target, dye, *mask, static_cast<uint32_t>(frame ? std::max(*frame, 0) : 0));
    }
}

void StyleDrawer::drawText(Widget& widget, std::string_view text, PaintContext& context) const {
    const WidgetStyle* style = styleOf(widget);
    const uint32_t colour = widget.styleSlotColour(WidgetStyle::eForeground, m_colourIndex, false);
    if (!style || colour == 0 || text.empty()) {
        return;
    }
    FontPtr font = widget.font();
    if (!font) {
        return;
    }
    const uint32_t states = widget.styleStates();
    GP::Rect rect = widget.contentRect();
    if (const Point* displacement = style->textOffset(states)) {
        rect = rect.offset(displacement->x, displacement->y);
    }
    const int32_t* horizontal = style->horizontalAlignment(states);
    const int32_t* vertical = style->verticalAlignment(states);
    // Both alignments are bit values joined into one word, with eLeft and 0 standing in for unset
    // ones.
    const auto alignment =
        static_cast<uint32_t>((horizontal ? *horizontal : WidgetStyle::eLeft) | (vertical ? *vertical : 0));
    context.drawText(text, rect, *font, colour, alignment);
}

}  // namespace Orv::Wisp
