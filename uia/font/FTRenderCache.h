#pragma once

#include "uia/font/RenderedGlyph.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace Orv::UIA::DETAIL {

// One FreeType face at one pixel size and hinting mode, with its line metrics and every glyph
// rendered with it so far. Shared by all fonts of the same face, size and hinting.
//
// The cache keeps the FreeType library and the font file bytes alive for as long as its face
// needs them, whatever order the process tears things down in.
class FTRenderCache {
public:
    FTRenderCache(std::shared_ptr<FT_LibraryRec_> library, std::shared_ptr<const std::vector<uint8_t>> fontBytes,
                  FT_FaceRec_* face, int32_t pixelSize, bool hinting);
    ~FTRenderCache();
    FTRenderCache(const FTRenderCache&) = delete;
    FTRenderCache& operator=(const FTRenderCache&) = delete;

    int32_t pixelSize() const { return m_pixelSize; }
    bool hinting() const { return m_hinting; }
    int32_t lineHeight() const { return m_lineHeight; }
    int32_t ascent() const { return m_ascent; }
    // Negative below the baseline.
    int32_t underlinePosition() const { return m_underlinePosition; }
    int32_t underlineThickness() const { return m_underlineThickness; }

    // The rendered glyph of a code point; the face's "?" when the face has no glyph for it; null
    // when not even "?" can be rendered. The pointer stays valid as long as the cache.
    const RenderedGlyph* glyph(uint32_t codePoint);
    size_t cachedGlyphCount() const { return m_glyphs.size(); }

private:
    const RenderedGlyph* render(uint32_t codePoint);

    std::shared_ptr<FT_LibraryRec_> m_library;
    std::shared_ptr<const std::vector<uint8_t>> m_fontBytes;
    FT_FaceRec_* m_face;
    int32_t m_pixelSize;
    bool m_hinting;
    int32_t m_lineHeight = 0;
    int32_t m_ascent = 0;
    int32_t m_underlinePosition = 0;
    int32_t m_underlineThickness = 0;
    std::unordered_map<uint32_t, RenderedGlyph> m_glyphs;
};

}  // namespace Orv::UIA::DETAIL
