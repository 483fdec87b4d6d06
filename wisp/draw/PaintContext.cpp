/*
 * Paints a widget one piece of the repainted region at a time. The drawing methods hand their
 * canvas calls to forEachPart, which moves the target into pane coordinates, cuts it by the
 * widget's clip and by each region rectangle, and runs the calls once per piece that is left. The
 * canvas and the region are held by reference, so both must outlive the context.
 */
#include "wisp/draw/PaintContext.h"

#include "uia/picture/Picture.h"
#include "wisp/draw/Canvas.h"

namespace Orv::Wisp {

namespace {

constexpr uint32_t alphaOf(uint32_t colour) { return colour >> 24; }

bool stretches(const UIA::Picture& picture) { return picture.hasVerticalMargins() || picture.hasHorizontalMargins(); }

}  // namespace

PaintContext::PaintContext(Canvas& canvas, const GP::Region& region, const GP::Rect& clip, GP::Point position,
                           bool foreground)
    : m_canvas(canvas), m_region(region), m_clip(clip), m_position(position), m_foreground(foreground) {}

void PaintContext::forEachPart(const GP::Rect& target, const std::function<void()>& draw) const {
    const GP::Rect paneTarget = target.offset(m_position.x, m_position.y).intersected(m_clip);
    for (const GP::Rect& part : m_region.rectangles()) {
        const GP::Rect visible = part.intersected(paneTarget);
        if (visible.isEmpty()) {
            continue;
        }
        // The clip goes back to widget coordinates, the ones the draw calls use: with the widget
        // at (100, 50), a piece from (110, 60) to (150, 80) becomes (10, 10) to (50, 30).
        m_canvas.setClip(visible.offset(-m_position.x, -m_position.y));
        draw();
    }
    m_canvas.resetClip();
}

void PaintContext::fillAndFrame(const GP::Rect& rect, uint32_t fill, uint32_t border) const {
    if (alphaOf(fill) == 0 && alphaOf(border) == 0) {
        return;
    }
    forEachPart(rect, [&] {
        if (alphaOf(fill) != 0) {
            m_canvas.fillRectangle(rect, fill);
        }
        if (alphaOf(border) != 0) {
            m_canvas.frameRectangle(rect, border);
        }
    });
}

void PaintContext::drawPicture(const GP::Rect& rect, const LazyPicture& picture, uint32_t frame) const {
    // Resolved once, ahead of the loop, so every part shows the same picture and the shared
    // pointer keeps it alive meanwhile.
    LazyPicture::PicturePtr resolved = picture.get(m_canvas.scale());
    if (!resolved) {
        return;
    }
    forEachPart(rect, [&] {
        if (stretches(*resolved)) {
            m_canvas.drawPictureStretched(rect, *resolved, frame, nullptr, UIA::Picture::eCopySource);
        } else {
            m_canvas.drawPicture({rect.left, rect.top}, *resolved, frame, nullptr, UIA::Picture::eCopySource);
        }
    });
}

void PaintContext::drawMask(const GP::Rect& rect, uint32_t colour, const LazyPicture& picture, uint32_t frame) const {
    forEachPart(rect, [&] { m_canvas.drawLazyPictureTinted(rect, colour, picture, frame, nullptr); });
}

void PaintContext::drawText(std::string_view text, const GP::Rect& rect, UIA::Font& font, uint32_t colour,
                            uint32_t alignment) const {
    forEachPart(rect, [&] { m_canvas.drawText(text, rect, font, colour, alignment, 0); });
}

}  // namespace Orv::Wisp
