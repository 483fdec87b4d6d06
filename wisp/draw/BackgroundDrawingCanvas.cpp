/*
 * Draws lines, rectangles, pictures and text given in logical units into an off-screen picture
 * measured in device pixels. Each drawing call converts its coordinates with the current scale and
 * then hands the work to the picture, except that lines at a scale other than 1 are rasterized by
 * AGG directly into the picture's memory. The origin is kept in pixels and mirrored into the
 * picture, whose clip is relative to it, so a clip has to be set after the origin. A new size or
 * scale reallocates the picture and loses what was drawn, so the caller must paint again.
 */
#include "wisp/draw/BackgroundDrawingCanvas.h"

#include "uia/font/Font.h"
#include "wisp/draw/LazyPicture.h"

#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cmath>

namespace Orv::Wisp {

namespace {

constexpr uint32_t kChannelMask = 0xFF;

// Splits a colour with alpha in the top byte, then red, green and blue: 0x80FF0000 gives red 255,
// green 0, blue 0, alpha 128.
agg::rgba8 aggColour(uint32_t colour) {
    return agg::rgba8((colour >> 16) & kChannelMask, (colour >> 8) & kChannelMask, colour & kChannelMask, colour >> 24);
}

// The outline of a line from (x0, y0) to (x1, y1) as wide as width, its ends cut square at the end
// points: the line's two ends moved half the width to each side. Empty when the ends coincide.
agg::path_storage squareEndedLine(double x0, double y0, double x1, double y1, double width) {
    // For a line from (0, 0) to (10, 0) of width 2, sideX is 0 and sideY is 1, which gives the
    // corners (0, 1), (0, -1), (10, -1) and (10, 1).
    agg::path_storage outline;
    const double length = std::sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
    // The length is a divisor below, so coinciding ends must leave before it is used.
    if (length <= agg::vertex_dist_epsilon) {
        return outline;
    }
    const double halfWidth = width * 0.5;
    const double sideX = (y1 - y0) / length * halfWidth;
    const double sideY = (x1 - x0) / length * halfWidth;
    outline.move_to(x0 - sideX, y0 + sideY);
    outline.line_to(x0 + sideX, y0 - sideY);
    outline.line_to(x1 + sideX, y1 - sideY);
    outline.line_to(x1 - sideX, y1 + sideY);
    outline.close_polygon();
    return outline;
}

}  // namespace

// Rounds to the nearest pixel, halves away from zero: at scale 1.5, 3 becomes 5 and -3 becomes -5.
int32_t BackgroundDrawingCanvas::toPixels(int32_t logical) const {
    return static_cast<int32_t>(std::lround(static_cast<double>(logical) * m_scale));
}

// Converts the edges rather than the width and height, so rectangles that touch in logical units
// still share an edge in pixels. Equal logical widths can therefore differ by a pixel: at scale
// 1.5, 1 to 2 becomes 2 to 3, while 2 to 3 becomes 3 to 5.
GP::Rect BackgroundDrawingCanvas::toPixels(const GP::Rect& logical) const {
    return {toPixels(logical.left), toPixels(logical.top), toPixels(logical.right), toPixels(logical.bottom)};
}

void BackgroundDrawingCanvas::setHasAlpha(bool hasAlpha) { m_picture.setHasAlpha(hasAlpha); }

void BackgroundDrawingCanvas::resetClip() { m_picture.clearClip(); }

// Must follow setOrigin, which drops the clip.
void BackgroundDrawingCanvas::setClip(const GP::Rect& clip) { m_picture.setClip(toPixels(clip)); }

void BackgroundDrawingCanvas::resetOrigin() {
    m_origin = m_savedOrigin;
    m_picture.setOrigin(m_origin.x, m_origin.y);
}

void BackgroundDrawingCanvas::setOrigin(GP::Point origin) {
    // The picture keeps its clip in origin-relative coordinates, so a clip set before a move
    // would move with it; the clip is absolute for the canvas, hence reset.
    m_picture.clearClip();
    // The offset is taken from the saved origin, not the current one, so repeated calls replace
    // each other instead of adding up. With a saved origin of (10, 10) and scale 2, (5, 5) gives
    // (20, 20) however often it is set.
    m_origin = {m_savedOrigin.x + toPixels(origin.x), m_savedOrigin.y + toPixels(origin.y)};
    m_picture.setOrigin(m_origin.x, m_origin.y);
}

// Rounding makes this only an approximate inverse of toPixels: at scale 1.5, pixel 1 becomes
// logical 1, which converts back to pixel 2.
GP::Point BackgroundDrawingCanvas::toLogical(GP::Point pixels) const {
    return {static_cast<int32_t>(std::lround(pixels.x / m_scale)),
            static_cast<int32_t>(std::lround(pixels.y / m_scale))};
}

void BackgroundDrawingCanvas::resize(GP::Size logicalSize) {
    // An unchanged size returns early and so keeps the pixels already drawn.
    if (!m_resizable || logicalSize == m_logicalSize) {
        return;
    }
    m_logicalSize = logicalSize;
    reallocate();
}

void BackgroundDrawingCanvas::setScale(float scale) {
    // Besides avoiding a needless reallocation, this refuses scales of zero or less, since
    // toLogical divides by the scale.
    if (scale == m_scale || scale <= 0.0f) {
        return;
    }
    m_scale = scale;
    reallocate();
}

// Sizes the picture from the logical size and scale together, so resize and setScale can come in
// either order. The pixels start at zero, and the current origin is applied to the picture again.
void BackgroundDrawingCanvas::reallocate() {
    m_picture.allocate(toPixels(m_logicalSize.width), toPixels(m_logicalSize.height));
    if (!m_picture.isEmpty()) {
        m_picture.fill(0);
    }
    m_picture.setOrigin(m_origin.x, m_origin.y);
}

void BackgroundDrawingCanvas::clear(uint32_t colour) {
    if (!m_picture.isEmpty()) {
        m_picture.fill(colour);
    }
}

// ---------------------------------------------------------------------------------------------
// Lines and rectangles

void BackgroundDrawingCanvas::setPixel(GP::Point point, uint32_t colour) {
    const GP::Point pixel{toPixels(point.x), toPixels(point.y)};
    // The drawable rectangle is relative to the origin, as the pixel is, so the two compare
    // directly. One pixel is set whatever the scale.
    if (m_picture.drawableRect().contains(pixel.x, pixel.y)) {
        m_picture.fillRect(GP::Rect::fromSize(pixel.x, pixel.y, 1, 1), colour);
    }
}

void BackgroundDrawingCanvas::drawLine(GP::Point from, GP::Point to, uint32_t colour) {
    // At scale 1 logical units are pixels and the picture's own line drawing serves; other scales
    // need a line thicker or thinner than one pixel, which stroke provides.
    if (m_scale == 1.0f) {
        m_picture.drawLine(from.x, from.y, to.x, to.y, colour);
        return;
    }
    stroke(toPixels(from.x), toPixels(from.y), toPixels(to.x), toPixels(to.y), colour);
}

void BackgroundDrawingCanvas::drawVerticalLine(GP::Point point, int32_t length, uint32_t colour) {
    straightLine(point, length, true, colour);
}

void BackgroundDrawingCanvas::drawHorizontalLine(GP::Point point, int32_t length, uint32_t colour) {
    straightLine(point, length, false, colour);
}

void BackgroundDrawingCanvas::straightLine(GP::Point point, int32_t length, bool vertical, uint32_t colour) {
    if (m_scale == 1.0f) {
        if (vertical) {
            m_picture.drawVerticalLine(point.x, point.y, length, colour);
        } else {
            m_picture.drawHorizontalLine(point.x, point.y, length, colour);
        }
        return;
    }
    const int32_t x = toPixels(point.x);
    const int32_t y = toPixels(point.y);
    const int32_t pixels = length * static_cast<int32_t>(m_scale);
    stroke(x, y, vertical ? x : x + pixels, vertical ? y + pixels : y, colour);
}

void BackgroundDrawingCanvas::drawSmoothLine(float x0, float y0, float x1, float y1, uint32_t colour) {
    if (m_scale == 1.0f) {
        m_picture.drawSmoothLine(x0, y0, x1, y1, colour);
        return;
    }
    // The ends are cut to whole pixels toward zero, unlike the rounding of toPixels: at scale 1.5,
    // 3.5 becomes 5.25 and then 5.
    stroke(std::trunc(x0 * m_scale), std::trunc(y0 * m_scale), std::trunc(x1 * m_scale), std::trunc(y1 * m_scale),
           colour);
}

// Takes pixel coordinates relative to the origin and draws a line one logical unit wide, which is
// m_scale pixels. AGG writes to the raw pixels and knows nothing of the picture's origin or clip,
// so both are applied here by hand. Coinciding ends give an empty outline and draw nothing.
void BackgroundDrawingCanvas::stroke(double x0, double y0, double x1, double y1, uint32_t colour) {
    if (m_picture.isEmpty()) {
        return;
    }
    using PixelFormat = agg::pixfmt_bgra32_plain;
    // A view of the picture's own memory, not a copy; the row stride is four bytes per pixel.
    agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(m_picture.pixels()),
                                 static_cast<unsigned>(m_picture.width()), static_cast<unsigned>(m_picture.height()),
                                 m_picture.width() * 4);
    PixelFormat format(buffer);
    agg::renderer_base<PixelFormat> base(format);
    // Moves the drawable area from origin-relative to buffer coordinates: with the origin at x
    // 100, a left edge of -100 becomes 0.
    const GP::Rect drawable = m_picture.drawableRect().offset(m_origin.x, m_origin.y);
    // An empty area has to leave here, because the subtraction below would turn it into an
    // inverted box, which AGG normalizes into one that can be drawn in.
    if (drawable.isEmpty()) {
        return;
    }
    // AGG's clip box includes its last column and row, while the rectangle's right and bottom lie
    // just outside it.
    base.clip_box(drawable.left, drawable.top, drawable.right - 1, drawable.bottom - 1);

    agg::path_storage outline =
        squareEndedLine(x0 + m_origin.x, y0 + m_origin.y, x1 + m_origin.x, y1 + m_origin.y, m_scale);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    rasterizer.add_path(outline);
    agg::render_scanlines_aa_solid(rasterizer, scanline, base, aggColour(colour));
}

void BackgroundDrawingCanvas::frameRectangle(const GP::Rect& rect, uint32_t colour) {
    m_picture.drawRectOutline(toPixels(rect), colour);
}

void BackgroundDrawingCanvas::fillRectangle(const GP::Rect& rect, uint32_t colour) {
    m_picture.blendRect(toPixels(rect), colour);
}

// Goes through the picture's fillRect, as setPixel does, where fillRectangle uses blendRect.
void BackgroundDrawingCanvas::storeRectangle(const GP::Rect& rect, uint32_t colour) {
    m_picture.fillRect(toPixels(rect), colour);
}

void BackgroundDrawingCanvas::invertRectangle(const GP::Rect& rect) { m_picture.invertRect(toPixels(rect)); }

// ---------------------------------------------------------------------------------------------
// Pictures and text

void BackgroundDrawingCanvas::drawPicture(GP::Point point, const UIA::Picture& picture, uint32_t frame,
                                          const GP::Rect* source, UIA::Picture::eCombine combine) {
    // Only the position is scaled; the frame and source rectangle reach the picture unchanged, so
    // a caller wanting a picture to suit the scale has to pass a matching one.
    m_picture.drawFrame(picture, toPixels(point.x), toPixels(point.y), frame, source, combine);
}

void BackgroundDrawingCanvas::drawLazyPicture(GP::Point point, const LazyPicture& picture, uint32_t frame,
                                              const GP::Rect* source, UIA::Picture::eCombine combine) {
    // The picture is resolved for the current scale at each draw, and nothing is drawn when none
    // is available. The local pointer is held until drawing is done.
    if (LazyPicture::PicturePtr resolved = picture.get(m_scale)) {
        drawPicture(point, *resolved, frame, source, combine);
    }
}

void BackgroundDrawingCanvas::drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture, uint32_t frame,
                                                   const GP::Rect*, UIA::Picture::eCombine combine) {
    m_picture.drawNinePatch(picture, frame, toPixels(rect), nullptr, combine);
}

void BackgroundDrawingCanvas::drawLazyPictureStretched(const GP::Rect& rect, const LazyPicture& picture, uint32_t frame,
                                                       const GP::Rect* source, UIA::Picture::eCombine combine) {
    if (LazyPicture::PicturePtr resolved = picture.get(m_scale)) {
        drawPictureStretched(rect, *resolved, frame, source, combine);
    }
}

void BackgroundDrawingCanvas::drawPictureTinted(const GP::Rect& rect, uint32_t colour, const UIA::Picture& picture,
                                                uint32_t frame, const GP::Rect*) {
    const GP::Rect target = toPixels(rect);
    // A picture with margins is stretched as a nine-patch over the whole rectangle. One without
    // margins is placed at the top left corner, and the rectangle's size has no effect on it.
    if (picture.hasVerticalMargins() || picture.hasHorizontalMargins()) {
        m_picture.drawNinePatch(picture, frame, target, nullptr, UIA::Picture::eDyeUsingAlphaMask, colour);
    } else {
        m_picture.drawFrame(picture, target.left, target.top, frame, nullptr, UIA::Picture::eDyeUsingAlphaMask, colour);
    }
}

void BackgroundDrawingCanvas::drawLazyPictureTinted(const GP::Rect& rect, uint32_t colour, const LazyPicture& picture,
                                                    uint32_t frame, const GP::Rect* source) {
    if (LazyPicture::PicturePtr resolved = picture.get(m_scale)) {
        drawPictureTinted(rect, colour, *resolved, frame, source);
    }
}

// The font is shared with the caller and keeps the scale set here, so the scale is set again
// before each drawing; text and rectangle then both use this canvas's pixels.
void BackgroundDrawingCanvas::drawText(std::string_view text, const GP::Rect& rect, UIA::Font& font, uint32_t colour,
                                       uint32_t alignment, int32_t) {
    // Only horizontal text exists in this program; the orientation is accepted for the interface.
    font.setScale(m_scale);
    font.drawText(m_picture, toPixels(rect), text, colour, alignment);
}

}  // namespace Orv::Wisp
