/*
 * Measures, aligns and draws UTF-8 text with glyphs from shared render caches. Construction reads
 * the font bytes and asks the registry for a face at the base size; setScale later asks for other
 * sizes by key alone, as the bytes are registered by then. Measuring and drawing both use the
 * cache of the current scale and add up advances rounded per glyph, so measured widths match the
 * drawn ones. Without a cache for that scale, widths are zero, the line height is a fixed value
 * and drawText draws nothing.
 */
#include "uia/font/Font.h"

#include "gp/storage/ResourceStream.h"
#include "gp/text/Utf8.h"
#include "uia/font/FTRenderCache.h"
#include "uia/picture/Picture.h"

#include <algorithm>
#include <cmath>

namespace Orv::UIA {

namespace {

constexpr int32_t kUnusableLineHeight = 10;
constexpr uint32_t kLineFeed = 10;

// Text ends at its first NUL byte, as it would for a C string.
std::string_view untilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view firstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

// Converts 26.6 fixed point to the nearest pixel: 630 / 64 = 9.84 gives 10. With the default
// rounding mode an exact half goes to the even number, so 160 / 64 = 2.5 gives 2.
int32_t wholePixels(int32_t advance26Dot6) { return static_cast<int32_t>(std::rint(advance26Dot6 / 64.0)); }

// Reads from the start whatever the stream's position was. A missing storage, an empty stream and
// a short read all give an empty vector, which initialise takes as "no bytes".
std::vector<uint8_t> readWhole(GP::Stream& stream) {
    GP::IStorage* storage = stream.storage();
    if (storage == nullptr) return {};
    storage->seek64(0, GP::IStorage::eFromEnd);
    const int64_t length = storage->tell64();
    storage->seek64(0, GP::IStorage::eFromStart);
    if (length <= 0) return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(length));
    if (stream.read(bytes.data(), bytes.size()) != bytes.size()) return {};
    return bytes;
}

}  // namespace

Font::Font(const FontDescription& description, GP::Stream& stream)
    : m_registry(description.registry ? description.registry : &FTFaceRegistry::instance()) {
    initialise(description, readWhole(stream));
}

Font::Font(const FontDescription& description, const GP::ResourceModule& module)
    : m_registry(description.registry ? description.registry : &FTFaceRegistry::instance()) {
    loadFromResource(description, module);
}

Font::~Font() = default;

void Font::loadFromResource(const FontDescription& description, const GP::ResourceModule& module) {
    // A font that already works keeps its face.
    if (isUsable()) return;
    if (description.resourceId == 0) {
        initialise(description, {});
        return;
    }
    GP::ResourceStream stream;
    if (!GP::openResource(stream, module, description.resourceId, "TTFd")) {
        // Even without bytes the font can work, if another font has registered the same key
        // before.
        initialise(description, {});
        return;
    }
    initialise(description, readWhole(stream));
}

// Stores the description before the face is requested, so the name, size and style are set even
// when this returns false. The face goes in under scale 1.
bool Font::initialise(const FontDescription& description, std::vector<uint8_t> fontBytes) {
    m_resourceId = description.resourceId;
    m_name = description.name;
    m_baseSize = description.size;
    m_underline = (description.style & FontDescription::eUnderline) != 0;
    m_hinting = (description.style & FontDescription::eHinting) != 0;
    // A description without resource id or name has nothing to be known by.
    if (m_resourceId == 0 && m_name.empty()) return false;
    // A null pointer tells the registry to answer from registered keys alone.
    auto cache = m_registry->cache(key(), m_baseSize, m_hinting, fontBytes.empty() ? nullptr : &fontBytes);
    if (!cache) return false;
    m_caches[1.0f] = std::move(cache);
    return true;
}

FTFaceRegistry::FontKey Font::key() const {
    // The resource id wins over the name, so two fonts with the same id share their bytes even
    // under different names.
    if (m_resourceId != 0) return m_resourceId;
    return m_name;
}

// Takes on the new scale even if no face can be had for it; currentCache then finds nothing until
// a scale with a face is set. Faces of earlier scales stay in m_caches, so going back to one costs
// no request. A base size of 12 at scale 1.5 asks for 18 pixels.
void Font::setScale(float scale) {
    if (scale == m_scale) return;
    m_scale = scale;
    if (!isUsable() || m_caches.count(scale) != 0) return;
    const auto pixels = static_cast<int32_t>(std::lroundf(static_cast<float>(m_baseSize) * scale));
    if (auto cache = m_registry->cache(key(), pixels, m_hinting, nullptr)) m_caches[scale] = std::move(cache);
}

DETAIL::FTRenderCache* Font::currentCache() const {
    auto found = m_caches.find(m_scale);
    return found == m_caches.end() ? nullptr : found->second.get();
}

int32_t Font::pixelSize() const {
    const DETAIL::FTRenderCache* cache = currentCache();
    return cache ? cache->pixelSize() : 0;
}

int32_t Font::lineHeight() const {
    const DETAIL::FTRenderCache* cache = currentCache();
    return cache ? cache->lineHeight() : kUnusableLineHeight;
}

int32_t Font::ascent() const {
    const DETAIL::FTRenderCache* cache = currentCache();
    return cache ? cache->ascent() : 0;
}

const RenderedGlyph* Font::glyph(uint32_t codePoint) const {
    DETAIL::FTRenderCache* cache = currentCache();
    return cache ? cache->glyph(codePoint) : nullptr;
}

int32_t Font::advance(uint32_t codePoint) const {
    const RenderedGlyph* rendered = glyph(codePoint);
    return rendered ? wholePixels(rendered->advance) : 0;
}

// The length counts bytes, not characters, and a negative one means the whole text. Measuring
// stops at the first line feed even when the length reaches beyond it.
int32_t Font::lineWidth(std::string_view text, int32_t length) const {
    text = untilNul(text);
    if (length >= 0) text = text.substr(0, static_cast<size_t>(length));
    text = firstLine(text);
    int32_t width = 0;
    for (size_t position = 0; position < text.size();) width += advance(GP::Utf8::next(text, position));
    return width;
}

int32_t Font::textWidth(std::string_view text) const {
    text = untilNul(text);
    int32_t widest = 0;
    // The "<=" lets an empty text and the empty line after a final line feed take their turn. For
    // "ab\ncd" the lines start at 0 and 3; the next start is 6, past the size of 5, which ends the
    // loop.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        widest = std::max(widest, lineWidth(text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

// Spacing goes between lines, not after the last: three lines of height 19 with spacing 2 take 3 *
// 19 + 2 * 2 = 61. An empty text counts as one line.
int32_t Font::textHeight(std::string_view text, int32_t lineSpacing) const {
    text = untilNul(text);
    const auto lineFeeds = static_cast<int32_t>(std::count(text.begin(), text.end(), '\n'));
    return (lineFeeds + 1) * lineHeight() + lineSpacing * lineFeeds;
}

// Gives the distance from the left edge at which the first line starts. Left wins over right, and
// with neither flag the line is centred. A line as wide as the space or wider starts at 0, so its
// beginning stays visible.
int32_t Font::alignOffset(std::string_view text, uint32_t flags, int32_t width) const {
    if (flags & eAlignLeft) return 0;
    const std::string_view line = firstLine(untilNul(text));
    int32_t sum = 0;
    // Once the width is reached the answer is 0 anyway, so the rest of a long line is not
    // measured.
    for (size_t position = 0; position < line.size() && sum < width;) sum += advance(GP::Utf8::next(line, position));
    if (sum >= width) return 0;
    // Centring rounds up: a line of 35 in a width of 100 starts at (65 + 1) / 2 = 33.
    return (flags & eAlignRight) ? width - sum : (width - sum + 1) / 2;
}

// Returns a byte offset between characters. With two glyphs 10 wide and x = 16, the second spans
// 10 to 20: eExclude gives the offset before it and eInclude the one after it. eNearest also gives
// the one after, since 4 pixels remain and 6 are passed; at x = 15 the tie goes to the one before.
size_t Font::offsetAtX(std::string_view text, int32_t x, int32_t mode) const {
    if (x <= 0) return 0;
    const std::string_view line = firstLine(untilNul(text));
    int32_t sum = 0;
    for (size_t position = 0; position < line.size();) {
        const size_t start = position;
        const int32_t next = sum + advance(GP::Utf8::next(line, position));
        if (next > x) {
            const bool include = mode == eInclude || (mode == eNearest && next - x < x - sum);
            return include ? position : start;
        }
        sum = next;
    }
    // The position lies at or beyond the end of the line, so the whole line counts in each mode.
    return line.size();
}

// The shortening works with this font's own measures; eExclude keeps a character that crosses the
// limit out of the part that fits.
std::string Font::shortened(std::string_view text, int32_t width, const GP::TextShortening& shortening) const {
    return shortening.shorten(
        text, width, [this](std::string_view measured) { return textWidth(measured); },
        [this](std::string_view measured, int32_t fit) { return offsetAtX(measured, fit, eExclude); });
}

void Font::drawGlyph(Picture& picture, int32_t x, int32_t baseline, const RenderedGlyph& glyph, uint32_t colour) const {
    const DETAIL::FTRenderCache* cache = currentCache();
    // The underline spans the advance rather than the bitmap, so the underlines of neighbouring
    // glyphs join up. Its position is negative below the baseline, and subtracting it moves the
    // line down.
    if (cache && m_underline) {
        picture.blendRect(Rect::fromSize(x, baseline - cache->underlinePosition(), wholePixels(glyph.advance),
                                         cache->underlineThickness()),
                          colour);
    }
    const uint32_t alpha = colour >> 24;
    const Rect area = Rect::fromSize(x + glyph.left, baseline - glyph.top, glyph.width, glyph.rows);
    // Keeps the loops inside both the glyph's bitmap and the drawable area. Both rectangles are
    // relative to the picture's origin, which is added when a row is addressed.
    const Rect reach = area.intersected(picture.drawableRect());
    for (int32_t y = reach.top; y < reach.bottom; ++y) {
        const uint8_t* coverage =
            glyph.coverage.data() + static_cast<size_t>(y - area.top) * static_cast<size_t>(glyph.pitch);
        uint32_t* pixels = picture.row(y + picture.originY()) + picture.originX();
        for (int32_t column = reach.left; column < reach.right; ++column) {
            // Combines coverage and colour alpha into 0 to 255: coverage 128 with alpha 128 gives
            // 64.
            const uint32_t weight = coverage[column - area.left] * alpha / 255;
            if (weight == 0) continue;
            const uint32_t target = pixels[column];
            // The alpha values are added and capped at 255, so they cannot spill out of the top
            // byte.
            uint32_t result = std::min<uint32_t>(weight + (target >> 24), 255) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                // The two factors add up to 256, which keeps the result within a byte: 200 over
                // 100 at weight 128 gives (25600 + 12800) >> 8 = 150.
                const uint32_t channel =
                    (((colour >> shift) & 0xFF) * weight + ((target >> shift) & 0xFF) * (256 - weight)) >> 8;
                result |= channel << shift;
            }
            pixels[column] = result;
        }
    }
}

void Font::drawText(Picture& picture, const Rect& rect, std::string_view text, uint32_t colour, uint32_t flags,
                    int32_t lineSpacing) const {
    text = untilNul(text);
    const Rect box = rect.normalized();
    if (!currentCache() || text.empty() || box.isEmpty() || picture.isEmpty()) return;
    // The clip and origin belong to the caller and are put back at the end, so a return added
    // between here and there must restore them too.
    const bool clipWasActive = picture.isClipActive();
    const Rect savedClip = picture.clip();
    const int32_t savedOriginX = picture.originX(), savedOriginY = picture.originY();
    // Intersecting with the drawable area keeps the caller's own clip in force.
    picture.setClip(box.intersected(picture.drawableRect()));

    const int32_t height = lineHeight();
    const int32_t totalHeight = textHeight(text, lineSpacing);
    int32_t baseline = 0;
    // Bottom wins over top, and with neither flag the text is centred. In a box from 0 to 100,
    // text 40 high with ascent 15 gets its first baseline at 0 + 15 + 30 = 45. Centred text taller
    // than the box sticks out at both ends and is clipped.
    if (flags & eAlignBottom) {
        baseline = ascent() + box.bottom - totalHeight;
    } else {
        baseline = box.top + ascent() + ((flags & eAlignTop) ? 0 : (box.height() - totalHeight) / 2);
    }

    for (size_t start = 0; start <= text.size() && baseline <= box.bottom;) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // A line wholly above the box is not drawn but still moves the baseline on.
        if (baseline + height >= box.top) {
            // Each line is aligned by itself, so centred lines of different widths start at
            // different places.
            int32_t x = box.left + alignOffset(line, flags, box.width());
            for (size_t position = 0; position < line.size() && x < box.right;) {
                const uint32_t codePoint = GP::Utf8::next(line, position);
                if (codePoint == kLineFeed) break;
                // A character without a glyph takes no room, just as advance counts it as 0.
                if (const RenderedGlyph* rendered = glyph(codePoint)) {
                    drawGlyph(picture, x, baseline, *rendered, colour);
                    x += wholePixels(rendered->advance);
                }
            }
        }
        baseline += lineSpacing + height;
    }

    picture.setOrigin(savedOriginX, savedOriginY);
    // A clip that was not active is cleared, not set to the saved rectangle, which would switch
    // clipping on.
    if (clipWasActive) {
        picture.setClip(savedClip);
    } else {
        picture.clearClip();
    }
}

}  // namespace Orv::UIA
