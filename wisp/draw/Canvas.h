#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Size.h"
#include "uia/picture/Picture.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace Orv::UIA {
class Font;
}

namespace Orv::Wisp {

class LazyPicture;

// What widgets draw on. Positions, lengths and rectangles are logical units; the canvas turns
// them into pixels of its scale and adds its origin. Colours are 0xAARRGGBB.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setHasAlpha(bool hasAlpha) = 0;
    virtual void resetClip() = 0;
    virtual void setClip(const GP::Rect& clip) = 0;
    virtual void resetOrigin() = 0;
    virtual void setOrigin(GP::Point origin) = 0;
    virtual GP::Point toLogical(GP::Point pixels) const = 0;
    virtual void resize(GP::Size logicalSize) = 0;
    virtual void clear(uint32_t colour) = 0;

    virtual void setPixel(GP::Point point, uint32_t colour) = 0;
    virtual void drawLine(GP::Point from, GP::Point to, uint32_t colour) = 0;
    virtual void drawVerticalLine(GP::Point point, int32_t length, uint32_t colour) = 0;
    virtual void drawHorizontalLine(GP::Point point, int32_t length, uint32_t colour) = 0;
    virtual void drawSmoothLine(float x0, float y0, float x1, float y1, uint32_t colour) = 0;
    virtual void frameRectangle(const GP::Rect& rect, uint32_t colour) = 0;
    virtual void fillRectangle(const GP::Rect& rect, uint32_t colour) = 0;
    // Sets every pixel of the rectangle to the colour word, without blending or clipping.
    virtual void storeRectangle(const GP::Rect& rect, uint32_t colour) = 0;
    virtual void invertRectangle(const GP::Rect& rect) = 0;

    // A frame of a picture (or the part `source` of it) at the point, copied or blended.
    virtual void drawPicture(GP::Point point, const UIA::Picture& picture, uint32_t frame, const GP::Rect* source,
                             UIA::Picture::eCombine combine) = 0;
    virtual void drawLazyPicture(GP::Point point, const LazyPicture& picture, uint32_t frame, const GP::Rect* source,
                                 UIA::Picture::eCombine combine) = 0;
    // A frame stretched into the rectangle by the picture's fixed borders.
    virtual void drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture, uint32_t frame,
                                      const GP::Rect* source, UIA::Picture::eCombine combine) = 0;
    virtual void drawLazyPictureStretched(const GP::Rect& rect, const LazyPicture& picture, uint32_t frame,
                                          const GP::Rect* source, UIA::Picture::eCombine combine) = 0;
    // A frame used as a mask filled with the colour.
    virtual void drawPictureTinted(const GP::Rect& rect, uint32_t colour, const UIA::Picture& picture, uint32_t frame,
                                   const GP::Rect* source) = 0;
    virtual void drawLazyPictureTinted(const GP::Rect& rect, uint32_t colour, const LazyPicture& picture,
                                       uint32_t frame, const GP::Rect* source) = 0;
    virtual void drawText(std::string_view text, const GP::Rect& rect, UIA::Font& font, uint32_t colour,
                          uint32_t alignment, int32_t orientation) = 0;

    virtual void setScale(float scale) = 0;
    virtual float scale() const = 0;
    virtual const UIA::Picture& picture() const = 0;
    virtual uint32_t* pixels() = 0;
};

}  // namespace Orv::Wisp
