#pragma once

#include "gp/storage/Stream.h"
#include "uia/picture/PictureProperties.h"
#include "uia/picture/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// The layer's bitmap: 32-bit pixels 0xAARRGGBB (bytes B, G, R, A in memory) with straight alpha,
// rows top to bottom, each exactly width * 4 bytes long. A picture may be a strip of equal frames
// and a nine-patch (see PictureProperties).
//
// Drawing coordinates are relative to the origin. While a clip is active every drawing operation
// except fill() and fillRect() stays inside it; drawing never leaves the picture's bounds.
//
// An opaque-target picture (the canvas back buffer) does not keep its alpha channel: blending into
// it uses a cheaper rule and leaves alpha bytes that nobody reads.
class Picture : public PictureProperties {
public:
    // How a source picture is combined with this one (see PictureCombinerFunctors.h).
    enum eCombine : int32_t { eCopySource = 0, eBlendUsingAlpha = 1, eDyeUsingAlphaMask = 2 };

    // Decoders refuse pictures larger than this many pixels: a few bytes of a hostile file must
    // not make the program ask for gigabytes.
    static constexpr int64_t kMaxDecodedPixels = int64_t{1} << 26;

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() override = default;

    // Makes room for width x height pixels (contents undefined). The block is reused when it is big
    // enough, unless `force` asks for a block of exactly the needed size. Resets the origin and
    // makes the clip inactive. False, and no pixels, when the memory cannot be had.
    virtual bool allocate(int32_t width, int32_t height, bool force = false);

    // Decodes PNG, JPEG or TGA from the stream's current position; the first decoder that succeeds
    // wins. With `detectAlpha`, has-alpha is set when a decoded pixel is not opaque.
    bool load(GP::Stream& stream, bool detectAlpha = true);

    bool isEmpty() const { return m_pixels == nullptr; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    uint32_t allocatedSize() const { return m_allocatedSize; }
    uint32_t* pixels() { return m_pixels; }
    const uint32_t* pixels() const { return m_pixels; }
    uint32_t* row(int32_t y) { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const uint32_t* row(int32_t y) const { return m_pixels + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    // The pixel at absolute coordinates (origin and clip do not apply).
    uint32_t pixelAt(int32_t x, int32_t y) const { return row(y)[x]; }
    Rect bounds() const { return {0, 0, m_width, m_height}; }

    bool isOpaqueTarget() const { return m_opaqueTarget; }
    void setOpaqueTarget(bool opaqueTarget) { m_opaqueTarget = opaqueTarget; }

    // Frames: frame n's rectangle in absolute coordinates; the index is clamped to the last frame.
    int32_t frameWidth() const;
    int32_t frameHeight() const;
    Rect frameRect(uint32_t frame) const;

    // Origin and clip.
    void setOrigin(int32_t x, int32_t y);
    int32_t originX() const { return m_originX; }
    int32_t originY() const { return m_originY; }
    // Clips to the rectangle (origin-relative) intersected with the picture's bounds.
    void setClip(const Rect& clip);
    // Makes the clip inactive: drawing is limited by the picture's bounds only.
    void clearClip() { m_clipActive = false; }
    bool isClipActive() const { return m_clipActive; }
    const Rect& clip() const { return m_clip; }
    // The rectangle drawing is limited to, in origin-relative coordinates.
    Rect drawableRect() const;

    // Filling and plain drawing.
    void fill(uint32_t colour);
    void fillRect(const Rect& rect, uint32_t colour);
    void blendRect(const Rect& rect, uint32_t colour);
    void blendPixel(int32_t x, int32_t y, uint32_t colour);
    void drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
    void drawSmoothLine(float x0, float y0, float x1, float y1, uint32_t colour);
    void drawHorizontalLine(int32_t x, int32_t y, int32_t length, uint32_t colour);
    void drawVerticalLine(int32_t x, int32_t y, int32_t length, uint32_t colour);
    void drawRectOutline(const Rect& rect, uint32_t colour);
    void invertRect(const Rect& rect);
    void flipVertically();

    // Draws frame `frame` of `source` with its top-left at (x, y), or only the part `sourceRect`
    // of that frame (frame-relative) when one is given. The dye colour is used by
    // eDyeUsingAlphaMask only.
    void drawFrame(const Picture& source, int32_t x, int32_t y, uint32_t frame, const Rect* sourceRect,
                   eCombine combine, uint32_t dyeColour = 0);
    // Draws frame `frame` of `source` stretched into `destination` as a nine-patch: corners kept,
    // edges and centre tiled. `visible` (when given) limits the pixels touched. The dye colour is
    // used by eDyeUsingAlphaMask only.
    void drawNinePatch(const Picture& source, uint32_t frame, const Rect& destination, const Rect* visible,
                       eCombine combine, uint32_t dyeColour = 0);
    // Marks, per frame, which of the nine parts hold no visible pixel, so nine-patch drawing skips
    // them. Only done when the picture has alpha and margins.
    void computeEmptyParts();
    const std::vector<int32_t>& emptyPartMasks() const { return m_emptyPartMasks; }

    // A resampled copy of width * scale by height * scale pixels with margins scaled alike.
    std::shared_ptr<Picture> scaled(float scale, bool nearest) const;

    // The file name of the picture drawn for a display scale: "top_bar.png" becomes
    // "top_bar@2x.png" for any scale other than exactly 1.
    static std::string highResolutionName(std::string_view name, float scale);

private:
    uint32_t* pixelAddress(int32_t x, int32_t y) { return row(y + m_originY) + (x + m_originX); }
    // Combines the absolute `sourceRect` of `source` at the origin-relative (x, y), clipped.
    void combineClipped(const Picture& source, const Rect& sourceRect, int32_t x, int32_t y, eCombine combine,
                        uint32_t dyeColour);
    void tilePart(const Picture& source, const Rect& sourcePart, const Rect& destinationPart, eCombine combine,
                  uint32_t dyeColour);

    std::unique_ptr<uint8_t[]> m_block;
    uint32_t* m_pixels = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_allocatedSize = 0;
    bool m_opaqueTarget = false;
    bool m_clipActive = false;
    Rect m_clip;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    std::vector<int32_t> m_emptyPartMasks;
};

using PicturePtr = std::shared_ptr<Picture>;
using ConstPicturePtr = std::shared_ptr<const Picture>;

}  // namespace Orv::UIA
