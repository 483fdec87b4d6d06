/*
 * Holds a block of 32-bit pixels and draws on it: fills, lines and other pictures, by frame or as
 * nine tiled parts. Callers give drawing coordinates; adding the origin turns them into buffer
 * positions, and drawableRect() is the area left by the bounds and the clip. Pictures drawn on
 * this one pass through combineClipped(), which cuts the rectangle, adds the origin and hands over
 * to PictureCombiner. allocate() resets origin, clip and empty-part masks, so these have to be set
 * after it.
 */
#include "uia/picture/Picture.h"

#include "uia/picture/JpegDecoder.h"
#include "uia/picture/PictureCombiner.h"
#include "uia/picture/PictureScaler.h"
#include "uia/picture/PixelArithmetic.h"
#include "uia/picture/PngDecoder.h"
#include "uia/picture/TgaDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

namespace Orv::UIA {

namespace {

// Restores a picture's clip when it goes out of scope.
class SavedClip {
public:
    explicit SavedClip(Picture& picture)
        : m_picture(picture), m_active(picture.isClipActive()), m_clip(picture.clip()) {}
    ~SavedClip() {
        if (m_active) {
            m_picture.setClip(m_clip);
        } else {
            // setClip() would switch on a clip that was off when saved, so that case needs
            // clearClip().
            m_picture.clearClip();
        }
    }
    SavedClip(const SavedClip&) = delete;
    SavedClip& operator=(const SavedClip&) = delete;

private:
    Picture& m_picture;
    bool m_active;
    Rect m_clip;
};

// floor keeps the result between 0 and 1 for negative values too: -0.25 gives 0.75, where cutting
// off the decimals would give -0.25.
float fractionalPart(float value) { return value - std::floor(value); }

}  // namespace

// ---- Memory ----------------------------------------------------------------------------------

bool Picture::allocate(int32_t width, int32_t height, bool force) {
    // A negative side becomes the largest value, so the check below refuses it. In 64 bits even
    // INT32_MAX * INT32_MAX * 4 still fits.
    const uint64_t needed = width < 0 || height < 0 ? std::numeric_limits<uint64_t>::max()
                                                    : static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    if (needed > std::numeric_limits<uint32_t>::max()) {
        // A refused size also drops the old pixels and leaves an empty picture. 32768 x 32768
        // pixels need 2^32 bytes, one more than the limit.
        m_block.reset();
        m_pixels = nullptr;
        m_width = m_height = 0;
        m_allocatedSize = 0;
        return false;
    }
    // A block that is large enough is reused, and m_allocatedSize keeps its full capacity: after
    // 100 x 100 pixels (40000 bytes), 50 x 50 needs no new memory. Neither path clears the pixels,
    // so the caller has to write them before reading.
    if (!m_block || force || needed > m_allocatedSize) {
        m_block.reset(new (std::nothrow) uint8_t[needed]);
        if (!m_block) {
            m_pixels = nullptr;
            m_width = m_height = 0;
            m_allocatedSize = 0;
            return false;
        }
        m_allocatedSize = static_cast<uint32_t>(needed);
    }
    m_pixels = reinterpret_cast<uint32_t*>(m_block.get());
    m_width = width;
    m_height = height;
    m_originX = m_originY = 0;
    m_clip = bounds();
    m_clipActive = false;
    // The masks describe the former pixels and could make drawNinePatch() skip parts that are now
    // visible.
    m_emptyPartMasks.clear();
    return true;
}

// Tries the formats in turn, each from the position the stream had on entry, which need not be 0.
// TGA comes last, as that format has no signature at its start. A storage that cannot tell its
// position is refused, since the later tries depend on it.
bool Picture::load(GP::Stream& stream, bool detectAlpha) {
    GP::IStorage* storage = stream.storage();
    if (storage == nullptr) return false;
    const int64_t start = storage->tell64();
    if (start < 0) return false;
    if (PngDecoder::decode(stream, *this, detectAlpha)) return true;
    storage->seek64(start, GP::IStorage::eFromStart);
    if (JpegDecoder::decode(stream, *this)) return true;
    storage->seek64(start, GP::IStorage::eFromStart);
    return TgaDecoder::decode(stream, *this, detectAlpha);
}

// ---- Frames, origin and clip -----------------------------------------------------------------

int32_t Picture::frameWidth() const {
    // The division drops a remainder: 100 pixels in 3 frames give 33 each, and the last column
    // belongs to no frame. The cap keeps the cast from turning negative; frames() has to be at
    // least 1.
    return framesStacked() ? m_width : m_width / static_cast<int32_t>(std::min<uint32_t>(frames(), INT32_MAX));
}

int32_t Picture::frameHeight() const {
    return framesStacked() ? m_height / static_cast<int32_t>(std::min<uint32_t>(frames(), INT32_MAX)) : m_height;
}

Rect Picture::frameRect(uint32_t frame) const {
    // A frame past the end becomes the last one. Index times frame size cannot exceed the
    // picture's side; with more frames than pixels the size is 0 and the rectangle empty.
    const auto index = static_cast<int32_t>(std::min<uint32_t>(std::min(frame, frames() - 1), INT32_MAX));
    const int32_t width = frameWidth();
    const int32_t height = frameHeight();
    if (framesStacked()) return Rect::fromSize(0, index * height, width, height);
    return Rect::fromSize(index * width, 0, width, height);
}

// The stored clip is in drawing coordinates and is left alone, so moving the origin moves the
// clipped area across the pixels.
void Picture::setOrigin(int32_t x, int32_t y) {
    m_originX = x;
    m_originY = y;
}

void Picture::setClip(const Rect& clip) {
    // With the origin at 10 in a picture 100 wide, the clip is cut to columns -10 to 89.
    m_clip = clip.normalized().intersected(bounds().offset(-m_originX, -m_originY));
    m_clipActive = true;
}

Rect Picture::drawableRect() const {
    const Rect inside = bounds().offset(-m_originX, -m_originY);
    // Cut again because setOrigin() may have moved the bounds since the clip was stored.
    return m_clipActive ? m_clip.intersected(inside) : inside;
}

// ---- Filling and plain drawing ---------------------------------------------------------------

void Picture::fill(uint32_t colour) {
    if (!isEmpty()) {
        std::fill(m_pixels, m_pixels + static_cast<size_t>(m_width) * static_cast<size_t>(m_height), colour);
    }
}

void Picture::fillRect(const Rect& rect, uint32_t colour) {
    // No clip applies, but the picture's own bounds always do.
    const Rect target = rect.normalized().offset(m_originX, m_originY).intersected(bounds());
    for (int32_t y = target.top; y < target.bottom; ++y) std::fill(row(y) + target.left, row(y) + target.right, colour);
}

void Picture::blendRect(const Rect& rect, uint32_t colour) {
    const uint32_t alpha = PixelArithmetic::alphaOf(colour);
    if (alpha == 0) return;
    // Clipping happens in drawing coordinates; the origin is added afterwards, because row()
    // counts from the top of the buffer.
    const Rect target = rect.normalized().intersected(drawableRect()).offset(m_originX, m_originY);
    for (int32_t y = target.top; y < target.bottom; ++y) {
        uint32_t* pixel = row(y) + target.left;
        uint32_t* const end = row(y) + target.right;
        if (alpha == 255) {
            std::fill(pixel, end, colour);
        } else if (m_opaqueTarget) {
            for (; pixel != end; ++pixel) *pixel = PixelArithmetic::blendIntoOpaqueTarget(*pixel, colour, alpha);
        } else {
            for (; pixel != end; ++pixel) *pixel = PixelArithmetic::over(colour, *pixel);
        }
    }
}

void Picture::blendPixel(int32_t x, int32_t y, uint32_t colour) {
    if (!drawableRect().contains(x, y)) return;
    uint32_t* pixel = pixelAddress(x, y);
    *pixel = PixelArithmetic::plotPixel(*pixel, colour, m_opaqueTarget);
}

// Bresenham's line without its end point, so joined segments do not blend their shared pixel twice
// and a line of length zero draws nothing. From (0,0) to (3,1) the error starts at 3 - 1 = 2 and
// the pixels are (0,0), (1,0) and (2,1). The sums are 64-bit, since two int32 ends can lie almost
// 2^32 apart. Steps outside the drawable area are walked too, to carry the error along.
void Picture::drawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
    const Rect drawable = drawableRect();
    int64_t x = x0, y = y0;
    const int64_t dx = std::llabs(int64_t{x1} - x0), dy = -std::llabs(int64_t{y1} - y0);
    const int64_t stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
    int64_t error = dx + dy;
    while (x != x1 || y != y1) {
        if (drawable.contains(static_cast<int32_t>(x), static_cast<int32_t>(y))) {
            uint32_t* pixel = pixelAddress(static_cast<int32_t>(x), static_cast<int32_t>(y));
            *pixel = PixelArithmetic::plotPixel(*pixel, colour, m_opaqueTarget);
        }
        const int64_t doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

void Picture::drawSmoothLine(float x0, float y0, float x1, float y1, uint32_t colour) {
    // Xiaolin Wu's line: along the major axis, the two pixels straddling the ideal line share the
    // colour's alpha by their distance to it.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // From here on x is the major axis; plot() swaps the two back for a steep line.
    const bool steep = std::fabs(y1 - y0) > std::fabs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const uint32_t alpha = PixelArithmetic::alphaOf(colour);
    auto plot = [&](int64_t major, int64_t minor, float coverage) {
        // Coverage scales the alpha: 200 at a quarter gives 50. The range check comes before the
        // casts to int32, which could otherwise land on a wrong pixel.
        const uint32_t covered = static_cast<uint32_t>(std::lround(static_cast<float>(alpha) * coverage));
        if (covered == 0 || major < INT32_MIN || major > INT32_MAX || minor < INT32_MIN || minor > INT32_MAX) return;
        const uint32_t shaded = (colour & 0x00FFFFFFu) | (std::min<uint32_t>(covered, 255) << 24);
        if (steep) {
            blendPixel(static_cast<int32_t>(minor), static_cast<int32_t>(major), shaded);
        } else {
            blendPixel(static_cast<int32_t>(major), static_cast<int32_t>(minor), shaded);
        }
    };
    // After the steep swap a zero difference means that both ends coincide, so the 1 merely avoids
    // dividing by zero.
    const float gradient = x1 - x0 == 0.0f ? 1.0f : (y1 - y0) / (x1 - x0);

    // An end fills only part of its column, and gap is that part. A line starting at x 2.25 falls
    // in column 2, which spans 1.5 to 2.5, and gets 0.25; one ending there gets 0.75. With yEnd at
    // 4.75, minor position 4 takes a quarter of it and 5 the rest.
    auto endPoint = [&](float x, float y, bool first) {
        const float xEnd = std::round(x);
        const float yEnd = y + gradient * (xEnd - x);
        const float gap = first ? 1.0f - fractionalPart(x + 0.5f) : fractionalPart(x + 0.5f);
        const int64_t minor = static_cast<int64_t>(std::floor(yEnd));
        plot(static_cast<int64_t>(xEnd), minor, (1.0f - fractionalPart(yEnd)) * gap);
        plot(static_cast<int64_t>(xEnd), minor + 1, fractionalPart(yEnd) * gap);
        return static_cast<int64_t>(xEnd);
    };
    const int64_t first = endPoint(x0, y0, true);
    const int64_t last = endPoint(x1, y1, false);

    // Only the part of the line's span that can reach the drawable area is walked.
    const Rect drawable = drawableRect();
    const int64_t low = steep ? drawable.top : drawable.left;
    const int64_t high = steep ? drawable.bottom : drawable.right;
    // The end columns are already plotted, so the walk runs strictly between them. The margin of
    // one is harmless, as blendPixel() checks each pixel.
    const int64_t begin = std::max(first + 1, low - 1);
    const int64_t end = std::min(last, high + 1);
    for (int64_t major = begin; major < end; ++major) {
        // Computed from the start point, not by adding up gradients, so a walk that begins midway
        // gets the same position as a full one.
        const float intersection = y0 + gradient * (static_cast<float>(major) - x0);
        const int64_t minor = static_cast<int64_t>(std::floor(intersection));
        plot(major, minor, 1.0f - fractionalPart(intersection));
        plot(major, minor + 1, fractionalPart(intersection));
    }
}

void Picture::drawHorizontalLine(int32_t x, int32_t y, int32_t length, uint32_t colour) {
    // A negative length runs left from x and leaves out x itself: x 10 with length -3 covers 7 to
    // 9, with length 3 it covers 10 to 12. 64 bits keep x + length from overflowing.
    const int64_t start = length < 0 ? int64_t{x} + length : x;
    const int64_t end = length < 0 ? x : int64_t{x} + length;
    const Rect drawable = drawableRect();
    if (y < drawable.top || y >= drawable.bottom) return;
    for (int64_t column = std::max<int64_t>(start, drawable.left); column < std::min<int64_t>(end, drawable.right);
         ++column) {
        uint32_t* pixel = pixelAddress(static_cast<int32_t>(column), y);
        *pixel = PixelArithmetic::plotPixel(*pixel, colour, m_opaqueTarget);
    }
}

void Picture::drawVerticalLine(int32_t x, int32_t y, int32_t length, uint32_t colour) {
    // The same half-open span along y; length 0 draws nothing, which drawRectOutline() relies on
    // for a height of 2.
    const int64_t start = length < 0 ? int64_t{y} + length : y;
    const int64_t end = length < 0 ? y : int64_t{y} + length;
    const Rect drawable = drawableRect();
    if (x < drawable.left || x >= drawable.right) return;
    for (int64_t line = std::max<int64_t>(start, drawable.top); line < std::min<int64_t>(end, drawable.bottom);
         ++line) {
        uint32_t* pixel = pixelAddress(x, static_cast<int32_t>(line));
        *pixel = PixelArithmetic::plotPixel(*pixel, colour, m_opaqueTarget);
    }
}

void Picture::drawRectOutline(const Rect& rect, uint32_t colour) {
    const Rect outline = rect.normalized();
    if (outline.isEmpty()) return;
    drawHorizontalLine(outline.left, outline.top, outline.width(), colour);
    // At height 1 the bottom line would repeat the top one, and the columns would get length -1,
    // which runs upwards into the same row.
    if (outline.height() == 1) return;
    drawHorizontalLine(outline.left, outline.bottom - 1, outline.width(), colour);
    // The corners belong to the horizontal lines, so of a height of 5 only rows 1 to 3 are left
    // for the columns.
    drawVerticalLine(outline.left, outline.top + 1, outline.height() - 2, colour);
    // A one-pixel-wide outline has a single column; plotting it twice would blend it twice.
    if (outline.width() > 1) drawVerticalLine(outline.right - 1, outline.top + 1, outline.height() - 2, colour);
}

void Picture::invertRect(const Rect& rect) {
    const Rect target = rect.normalized().intersected(drawableRect()).offset(m_originX, m_originY);
    for (int32_t y = target.top; y < target.bottom; ++y) {
        // The mask flips the colour bits and spares alpha, so inverting an area twice restores it.
        for (uint32_t* pixel = row(y) + target.left; pixel != row(y) + target.right; ++pixel) *pixel ^= 0x00FFFFFFu;
    }
}

void Picture::flipVertically() {
    for (int32_t top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(row(top), row(top) + m_width, row(bottom));
    }
}

// ---- Pictures on pictures --------------------------------------------------------------------

void Picture::drawFrame(const Picture& source, int32_t x, int32_t y, uint32_t frame, const Rect* sourceRect,
                        eCombine combine, uint32_t dyeColour) {
    if (source.isEmpty() || isEmpty()) return;
    const Rect frameArea = source.frameRect(frame);
    const Rect wanted = sourceRect ? sourceRect->normalized().offset(frameArea.left, frameArea.top) : frameArea;
    // Cutting a part that starts outside the source would move its corner while x and y stayed,
    // shifting the image, so it is not drawn at all. Past the right or bottom edge a part is
    // merely shortened.
    if (!source.bounds().contains(wanted.left, wanted.top)) return;
    combineClipped(source, wanted.intersected(source.bounds()), x, y, combine, dyeColour);
}

void Picture::drawNinePatch(const Picture& source, uint32_t frame, const Rect& destination, const Rect* visible,
                            eCombine combine, uint32_t dyeColour) {
    if (source.isEmpty() || isEmpty()) return;
    const Rect target = destination.normalized();
    const Rect frameArea = source.frameRect(frame);
    if (frameArea.isEmpty()) return;
    SavedClip savedClip(*this);
    // drawableRect() is read before setClip() replaces the clip, so the caller's own clip still
    // holds. savedClip puts it back on each way out.
    setClip((visible ? visible->normalized() : target).intersected(drawableRect()));

    // A picture without margins, or one asked for at its own size, is drawn once as it is.
    if (source.marginFlags() == 0 || (target.width() == frameArea.width() && target.height() == frameArea.height())) {
        drawFrame(source, target.left, target.top, frame, nullptr, combine, dyeColour);
        return;
    }

    const int32_t left = source.hasHorizontalMargins() ? std::max(source.leftMargin(), 0) : 0;
    const int32_t right = source.hasHorizontalMargins() ? std::max(source.rightMargin(), 0) : 0;
    const int32_t top = source.hasVerticalMargins() ? std::max(source.topMargin(), 0) : 0;
    const int32_t bottom = source.hasVerticalMargins() ? std::max(source.bottomMargin(), 0) : 0;
    // Margins wider than the frame leave no centre; the parts never reach outside the frame.
    const int32_t leftEnd = std::min(frameArea.left + left, frameArea.right);
    const int32_t topEnd = std::min(frameArea.top + top, frameArea.bottom);
    // Edges may meet but not cross. In a frame 10 wide with margins 7 and 6 they are 0, 7, 7 and
    // 10: the centre is empty and the right part keeps three columns.
    const int32_t sourceColumns[4] = {frameArea.left, leftEnd, std::max(frameArea.right - right, leftEnd),
                                      frameArea.right};
    const int32_t sourceRows[4] = {frameArea.top, topEnd, std::max(frameArea.bottom - bottom, topEnd),
                                   frameArea.bottom};
    const int32_t targetColumns[4] = {target.left, target.left + left, target.right - right, target.right};
    const int32_t targetRows[4] = {target.top, target.top + top, target.bottom - bottom, target.bottom};
    // Margins keep their full size in the target, and without room for a centre nothing is drawn:
    // margins of 4 and 4 need at least 9 columns here.
    if (targetColumns[2] <= targetColumns[1] || targetRows[2] <= targetRows[1]) return;

    const uint32_t frameIndex = std::min(frame, source.frames() - 1);
    // Without a stored mask the value is 0 and no part is skipped.
    const int32_t emptyParts = frameIndex < source.emptyPartMasks().size() ? source.emptyPartMasks()[frameIndex] : 0;
    for (int part = 0; part < 9; ++part) {
        if (emptyParts & (1 << part)) continue;
        // Parts count row by row, as in computeEmptyParts(): 0 is the top left corner, 4 the
        // centre, 8 the bottom right corner.
        const int column = part % 3, line = part / 3;
        const Rect sourcePart{sourceColumns[column], sourceRows[line], sourceColumns[column + 1], sourceRows[line + 1]};
        const Rect targetPart{targetColumns[column], targetRows[line], targetColumns[column + 1], targetRows[line + 1]};
        if (!sourcePart.isEmpty() && !targetPart.isEmpty()) {
            tilePart(source, sourcePart, targetPart, combine, dyeColour);
        }
    }
}

void Picture::tilePart(const Picture& source, const Rect& sourcePart, const Rect& targetPart, eCombine combine,
                       uint32_t dyeColour) {
    // Only the tiles that meet the drawable area are visited.
    const Rect reach = targetPart.intersected(drawableRect());
    if (reach.isEmpty()) return;
    const int32_t tileWidth = sourcePart.width(), tileHeight = sourcePart.height();
    // Whole steps from the part's corner keep the pattern from shifting with the clip: with the
    // part at 10, tiles of 8 and the drawable area from 30, the first tile is at 10 + 20 / 8 * 8 =
    // 26. The sides of sourcePart are divisors, so it must not be empty; drawNinePatch() checks
    // that.
    const int32_t firstY = targetPart.top + (reach.top - targetPart.top) / tileHeight * tileHeight;
    const int32_t firstX = targetPart.left + (reach.left - targetPart.left) / tileWidth * tileWidth;
    for (int32_t y = firstY; y < reach.bottom; y += tileHeight) {
        const int32_t height = std::min(tileHeight, targetPart.bottom - y);
        for (int32_t x = firstX; x < reach.right; x += tileWidth) {
            const int32_t width = std::min(tileWidth, targetPart.right - x);
            combineClipped(source, Rect::fromSize(sourcePart.left, sourcePart.top, width, height), x, y, combine,
                           dyeColour);
        }
    }
}

void Picture::combineClipped(const Picture& source, const Rect& sourceRect, int32_t x, int32_t y, eCombine combine,
                             uint32_t dyeColour) {
    const Rect wanted = Rect::fromSize(x, y, sourceRect.width(), sourceRect.height());
    const Rect reach = wanted.intersected(drawableRect());
    if (reach.isEmpty()) return;
    // What was cut off at the left or top is skipped in the source too: at x -5 with the drawable
    // area from 0, a source part starting at 20 is read from 25.
    const Rect from =
        Rect::fromSize(sourceRect.left + reach.left - x, sourceRect.top + reach.top - y, reach.width(), reach.height());
    const int32_t targetX = reach.left + m_originX, targetY = reach.top + m_originY;
    using namespace PictureCombinerFunctors;
    switch (combine) {
    case eCopySource:
        PictureCombiner(*this, CopySource{source.hasAlpha(), m_opaqueTarget || source.isOpaqueTarget()})
            .combine(source, from, targetX, targetY);
        break;
    case eBlendUsingAlpha: PictureCombiner(*this, BlendUsingAlpha{}).combine(source, from, targetX, targetY); break;
    case eDyeUsingAlphaMask:
        PictureCombiner(*this, DyeUsingAlphaMask{dyeColour}).combine(source, from, targetX, targetY);
        break;
    }
}

// Stores one mask per frame, in which a set bit marks a part without visible pixels. It uses the
// pixels, margins and frame layout of the moment, so it has to run again after a change to them.
// An early return leaves the list empty, and drawNinePatch() then skips nothing.
void Picture::computeEmptyParts() {
    m_emptyPartMasks.clear();
    if (!hasAlpha() || marginFlags() == 0 || isEmpty()) return;
    const int32_t left = hasHorizontalMargins() ? std::max(leftMargin(), 0) : 0;
    const int32_t right = hasHorizontalMargins() ? std::max(rightMargin(), 0) : 0;
    const int32_t top = hasVerticalMargins() ? std::max(topMargin(), 0) : 0;
    const int32_t bottom = hasVerticalMargins() ? std::max(bottomMargin(), 0) : 0;
    // Frames beyond the picture's extent have no pixels; a huge frame count from a stylesheet must
    // not make a huge list.
    const uint32_t extent = static_cast<uint32_t>(framesStacked() ? m_height : m_width);
    for (uint32_t frame = 0; frame < std::min(frames(), extent); ++frame) {
        const Rect area = frameRect(frame);
        const int32_t columns[4] = {area.left, area.left + left, area.right - right, area.right};
        const int32_t rows[4] = {area.top, area.top + top, area.bottom - bottom, area.bottom};
        // The nine bits start set and are cleared for parts with something to show. If only the
        // four corners are visible, 1 + 4 + 64 + 256 = 325 goes and 186 remains.
        int32_t mask = 511;
        for (int part = 0; part < 9; ++part) {
            // Margins wider than the frame put edges outside it; the cut keeps pixelAt() within
            // the frame.
            const Rect piece =
                Rect{columns[part % 3], rows[part / 3], columns[part % 3 + 1], rows[part / 3 + 1]}.intersected(area);
            bool visible = false;
            for (int32_t y = piece.top; y < piece.bottom && !visible; ++y) {
                for (int32_t x = piece.left; x < piece.right && !visible; ++x) {
                    visible = PixelArithmetic::alphaOf(pixelAt(x, y)) != 0;
                }
            }
            if (visible) mask &= ~(1 << part);
        }
        m_emptyPartMasks.push_back(mask);
    }
}

// ---- Scaling and names -----------------------------------------------------------------------

std::shared_ptr<Picture> Picture::scaled(float scale, bool nearest) const {
    // The negated comparison refuses NaN as well. The product is tested in double precision, so
    // both sides fit int32 before they are rounded and cast.
    if (isEmpty() || !(scale > 0.0f) || static_cast<double>(std::max(m_width, m_height)) * scale > INT32_MAX) {
        return nullptr;
    }
    // The whole picture is rounded, not each frame: three frames of 5 pixels at 1.5 give 22.5, so
    // 23, and a frame is then 7 wide with two columns left over.
    const long width = std::lroundf(static_cast<float>(m_width) * scale);
    const long height = std::lroundf(static_cast<float>(m_height) * scale);
    // A small scale can round a side to 0, as 3 pixels at 0.1 do.
    if (width <= 0 || height <= 0) return nullptr;
    auto result = std::make_shared<Picture>();
    if (!result->allocate(static_cast<int32_t>(width), static_cast<int32_t>(height), true)) return nullptr;
    result->setHasAlpha(hasAlpha());
    result->setFrameOrientation(frameOrientation());
    result->setFrameCount(frameCount());
    result->setVerticalMargins(hasVerticalMargins());
    result->setHorizontalMargins(hasHorizontalMargins());
    result->setTopMargin(static_cast<int32_t>(std::lroundf(static_cast<float>(topMargin()) * scale)));
    result->setBottomMargin(static_cast<int32_t>(std::lroundf(static_cast<float>(bottomMargin()) * scale)));
    result->setLeftMargin(static_cast<int32_t>(std::lroundf(static_cast<float>(leftMargin()) * scale)));
    result->setRightMargin(static_cast<int32_t>(std::lroundf(static_cast<float>(rightMargin()) * scale)));
    PictureScaler::resample(*this, *result, nearest);
    return result;
}

std::string Picture::highResolutionName(std::string_view name, float scale) {
    if (scale == 1.0f) return std::string(name);
    const size_t folderEnd = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    const bool hasExtension = dot != std::string_view::npos && (folderEnd == std::string_view::npos || dot > folderEnd);
    const size_t stemEnd = hasExtension ? dot : name.size();
    std::string result(name.substr(0, stemEnd));
    result += "@2x";
    result += name.substr(stemEnd);
    return result;
}

}  // namespace Orv::UIA
