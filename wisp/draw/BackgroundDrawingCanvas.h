#pragma once

#include "wisp/draw/Canvas.h"

namespace Orv::Wisp {

// The off-screen canvas of a window: a picture of the client size times the display scale into
// which the pane paints, and which the window copies to the screen. Every logical coordinate or
// length v becomes v x scale pixels, rounded to the nearest integer with halves away from zero.
// At scales other than 1 lines are anti-aliased strokes as wide as the scale.
class BackgroundDrawingCanvas : public Canvas {
public:
    BackgroundDrawingCanvas() = default;

    // Pixels of a logical value at this canvas's scale.
    int32_t toPixels(int32_t logical) const;
    GP::Rect toPixels(const GP::Rect& logical) const;

    void setHasAlpha(bool hasAlpha) override;
    void resetClip() override;
    void setClip(const GP::Rect& clip) override;
    void resetOrigin() override;
    void setOrigin(GP::Point origin) override;
    GP::Point toLogical(GP::Point pixels) const override;
    void resize(GP::Size logicalSize) override;
    void clear(uint32_t colour) override;

    void setPixel(GP::Point point, uint32_t colour) override;
    void drawLine(GP::Point from, GP::Point to, uint32_t colour) override;
    void drawVerticalLine(GP::Point point, int32_t length, uint32_t colour) override;
    void drawHorizontalLine(GP::Point point, int32_t length, uint32_t colour) override;
    void drawSmoothLine(float x0, float y0, float x1, float y1, uint32_t colour) override;
    void frameRectangle(const GP::Rect& rect, uint32_t colour) override;
    void fillRectangle(const GP::Rect& rect, uint32_t colour) override;
    void storeRectangle(const GP::Rect& rect, uint32_t colour) override;
    void invertRectangle(const GP::Rect& rect) override;

    void drawPicture(GP::Point point, const UIA::Picture& picture, uint32_t frame, const GP::Rect* source,
                     UIA::Picture::eCombine combine) override;
    void drawLazyPicture(GP::Point point, const LazyPicture& picture, uint32_t frame, const GP::Rect* source,
                         UIA::Picture::eCombine combine) override;
    void drawPictureStretched(const GP::Rect& rect, const UIA::Picture& picture, uint32_t frame, const GP::Rect* source,
                              UIA::Picture::eCombine combine) override;
    void drawLazyPictureStretched(const GP::Rect& rect, const LazyPicture& picture, uint32_t frame,
                                  const GP::Rect* source, UIA::Picture::eCombine combine) override;
    void drawPictureTinted(const GP::Rect& rect, uint32_t colour, const UIA::Picture& picture, uint32_t frame,
                           const GP::Rect* source) override;
    void drawLazyPictureTinted(const GP::Rect& rect, uint32_t colour, const LazyPicture& picture, uint32_t frame,
                               const GP::Rect* source) override;
    void drawText(std::string_view text, const GP::Rect& rect, UIA::Font& font, uint32_t colour, uint32_t alignment,
                  int32_t orientation) override;

    void setScale(float scale) override;
    float scale() const override { return m_scale; }
    const UIA::Picture& picture() const override { return m_picture; }
    UIA::Picture& picture() { return m_picture; }
    uint32_t* pixels() override { return m_picture.pixels(); }

    GP::Size logicalSize() const { return m_logicalSize; }
    void setResizable(bool resizable) { m_resizable = resizable; }

private:
    // The anti-aliased stroke of lines at scales other than 1, between pixel points relative to
    // the origin.
    void stroke(double x0, double y0, double x1, double y1, uint32_t colour);
    void reallocate();
    // A vertical or horizontal line `length` logical units long.
    void straightLine(GP::Point point, int32_t length, bool vertical, uint32_t colour);

    UIA::Picture m_picture;
    GP::Point m_origin;
    GP::Point m_savedOrigin;
    bool m_resizable = true;
    GP::Size m_logicalSize;
    float m_scale = 1.0f;
};

}  // namespace Orv::Wisp
