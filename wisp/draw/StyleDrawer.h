#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Orv::Wisp {

class PaintContext;
class Widget;

// Turns a widget's state-dependent style into pixels: background colour and border, the picture
// frame, the dye mask and the text. Values are read for the widget's states at each drawing, so
// hover, press and attribute changes show at the next repaint.
class StyleDrawer {
public:
    using FrameFilter = std::function<int32_t(int32_t)>;

    // Fill and border, then the picture, then the dye mask, in the widget's rectangle.
    void drawBackground(Widget& widget, PaintContext& context) const;
    // The text in the content area, shifted by "text-displacement", in the foreground colour
    // (nothing when it is 0) and the widget's font and alignment.
    void drawText(Widget& widget, std::string_view text, PaintContext& context) const;

    // The second number of palette colour names.
    void setColourIndex(int32_t index) { m_colourIndex = index; }
    // May change the frame index chosen for the picture.
    void setFrameFilter(FrameFilter filter) { m_frameFilter = std::move(filter); }

private:
    int32_t m_colourIndex = 0;
    FrameFilter m_frameFilter;
};

}  // namespace Orv::Wisp
