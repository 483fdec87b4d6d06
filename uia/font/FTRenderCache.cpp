/*
 * Renders glyphs of one FreeType face on demand and keeps them by code point, next to line metrics
 * computed once in the constructor. A request looks in the map first, then renders, and finally
 * falls back to the question mark. The face has a single glyph slot that each load overwrites, so
 * a rendered bitmap is copied out before the next load.
 */
#include "uia/font/FTRenderCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Orv::UIA::DETAIL {

namespace {

constexpr uint32_t kQuestionMark = 63;

}  // namespace

FTRenderCache::FTRenderCache(std::shared_ptr<FT_LibraryRec_> library,
                             std::shared_ptr<const std::vector<uint8_t>> fontBytes, FT_FaceRec_* face,
                             int32_t pixelSize, bool hinting)
    : m_library(std::move(library)),
      m_fontBytes(std::move(fontBytes)),
      m_face(face),
      m_pixelSize(pixelSize),
      m_hinting(hinting),
      m_glyphs(8) {
    m_glyphs.max_load_factor(1.0f);
    // The metrics are divided by this value, so a face that reports zero units gets a usable
    // divisor instead.
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const double size = pixelSize;
    // Scales the face's whole bounding box from font units to pixels: at size 16 with yMax 1900,
    // yMin -500 and 2048 units, 16 * 2400 / 2048 = 18.75 gives 19, and the ascent 14.84 gives 15.
    m_lineHeight = static_cast<int32_t>(std::lround(size * (face->bbox.yMax - face->bbox.yMin) / unitsPerEm));
    m_ascent = static_cast<int32_t>(std::lround(size * face->bbox.yMax / unitsPerEm));
    m_underlinePosition = static_cast<int32_t>(std::lround(size * face->underline_position / unitsPerEm));
    // Rounded up, so that a thin but positive thickness still covers one pixel.
    m_underlineThickness = static_cast<int32_t>(std::ceil(size * face->underline_thickness / unitsPerEm));
    // The underline must fit inside the line.
    if (m_ascent - m_underlinePosition >= m_lineHeight) ++m_lineHeight;
}

// Members are destroyed after this body, so the library and the font bytes are still there while
// the face is closed.
FTRenderCache::~FTRenderCache() { FT_Done_Face(m_face); }

const RenderedGlyph* FTRenderCache::glyph(uint32_t codePoint) {
    if (auto found = m_glyphs.find(codePoint); found != m_glyphs.end()) return &found->second;
    if (const RenderedGlyph* rendered = render(codePoint)) return rendered;
    // The recursion ends at the question mark itself. The substitute is not stored under the
    // missing code point, so each request for that one tries to render it again.
    return codePoint == kQuestionMark ? nullptr : glyph(kQuestionMark);
}

const RenderedGlyph* FTRenderCache::render(uint32_t codePoint) {
    // A character the face lacks maps to glyph 0, which FreeType would happily draw as a box;
    // it counts as missing here.
    const FT_UInt index = FT_Get_Char_Index(m_face, codePoint);
    if (index == 0) return nullptr;
    const FT_Int32 flags = FT_LOAD_RENDER | (m_hinting ? FT_LOAD_NO_AUTOHINT : FT_LOAD_NO_HINTING);
    if (FT_Load_Glyph(m_face, index, flags) != 0) return nullptr;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The copy below expects one coverage byte per pixel. An empty bitmap, as a space has, passes
    // in whatever mode because it has no pixels to copy.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0 && bitmap.width != 0) return nullptr;
    RenderedGlyph glyph;
    // Kept in 26.6 fixed point, 64 units to the pixel; Font rounds it when measuring and drawing.
    glyph.advance = static_cast<int32_t>(slot->advance.x);
    glyph.top = slot->bitmap_top;
    glyph.left = slot->bitmap_left;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.rows = static_cast<int32_t>(bitmap.rows);
    glyph.pitch = std::abs(bitmap.pitch);
    glyph.coverage.resize(static_cast<size_t>(glyph.rows) * static_cast<size_t>(glyph.pitch));
    // A negative pitch means FreeType stored the rows bottom up; the copy is always top down.
    for (int32_t row = 0; row < glyph.rows; ++row) {
        const unsigned char* from = bitmap.pitch >= 0
                                        ? bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch
                                        : bitmap.buffer + static_cast<ptrdiff_t>(glyph.rows - 1 - row) * glyph.pitch;
        std::memcpy(glyph.coverage.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.pitch), from,
                    static_cast<size_t>(glyph.pitch));
    }
    // An unordered_map does not move its elements when it grows, so pointers handed out earlier
    // stay valid.
    return &m_glyphs.emplace(codePoint, std::move(glyph)).first->second;
}

}  // namespace Orv::UIA::DETAIL
