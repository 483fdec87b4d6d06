#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Region.h"
#include "wisp/draw/LazyPicture.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace Orv::UIA {
class Font;
}

namespace Orv::Wisp {

class Canvas;

// What a widget paints with: the canvas, the region being repainted (pane coordinates), the
// widget's clip rectangle and its place in the pane. Rectangles are in widget coordinates; each
// operation is repeated for every region rectangle that meets its target, with the canvas clip set
// to that part, so nothing outside the repainted region or the widget's clip is touched.
class PaintContext {
public:
    PaintContext(Canvas& canvas, const GP::Region& region, const GP::Rect& clip, GP::Point position, bool foreground);

    Canvas& canvas() const { return m_canvas; }
    // True for the second paint of a widget that paints after its children.
    bool isForeground() const { return m_foreground; }

    // Fills with the fill colour and outlines with the border colour, each only when its alpha
    // byte is not 0.
    void fillAndFrame(const GP::Rect& rect, uint32_t fill, uint32_t border) const;
    // Stretched by its fixed borders when the picture has them, else at the rectangle's corner.
    void drawPicture(const GP::Rect& rect, const LazyPicture& picture, uint32_t frame) const;
    // The picture frame used as a mask filled with the colour.
    void drawMask(const GP::Rect& rect, uint32_t colour, const LazyPicture& picture, uint32_t frame) const;
    void drawText(std::string_view text, const GP::Rect& rect, UIA::Font& font, uint32_t colour,
                  uint32_t alignment) const;

private:
    // Runs `draw` once per region rectangle meeting `target` (widget coordinates), clipped to it.
    void forEachPart(const GP::Rect& target, const std::function<void()>& draw) const;

    Canvas& m_canvas;
    const GP::Region& m_region;
    GP::Rect m_clip;
    GP::Point m_position;
    bool m_foreground;
};

}  // namespace Orv::Wisp
