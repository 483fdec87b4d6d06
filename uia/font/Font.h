#pragma once

#include "gp/resources/ResourceModule.h"
#include "gp/storage/Stream.h"
#include "gp/text/TextShortening.h"
#include "uia/font/FTFaceRegistry.h"
#include "uia/font/FontDescription.h"
#include "uia/font/RenderedGlyph.h"
#include "uia/picture/Rect.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Orv::UIA {

class Picture;

namespace DETAIL {
class FTRenderCache;
}

// A TrueType face at one size that measures and draws UTF-8 text into pictures. The rasterised
// faces come from the face registry and are shared with every font of the same face, size and
// hinting. A font can be prepared for several display scales; measuring and drawing use the
// current one.
//
// A font whose face could not be made is unusable: lineHeight() is 10, widths are 0 and drawing
// does nothing.
class Font {
public:
    // Alignment flags of drawText and alignOffset; neither horizontal flag centres horizontally,
    // neither vertical flag centres vertically.
    enum eAlign : uint32_t { eAlignRight = 0x0001, eAlignBottom = 0x0010, eAlignTop = 0x0100, eAlignLeft = 0x1000 };
    // Modes of offsetAtX for the character the position falls into.
    enum eOffsetMode : int32_t { eNearest = 0, eExclude = 1, eInclude = 2 };

    // A font from the bytes of a font file read whole from the stream.
    Font(const FontDescription& description, GP::Stream& stream);
    // A font from the description alone: the built-in font resource of the description's id (type
    // "TTFd") in `module`. A description without a resource id gives an unusable font; no font of
    // the system is looked up by family name.
    Font(const FontDescription& description, const GP::ResourceModule& module);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool isUsable() const { return !m_caches.empty(); }
    int32_t baseSize() const { return m_baseSize; }

    // Makes `scale` current, asking the registry for the face at base size x scale the first time.
    void setScale(float scale);
    float scale() const { return m_scale; }
    // The pixel size of the current scale's face; 0 when it has none.
    int32_t pixelSize() const;

    int32_t lineHeight() const;
    int32_t ascent() const;
    // The advance of one code point in whole pixels; 0 when it cannot be rendered.
    int32_t advance(uint32_t codePoint) const;
    // The width of the first line, or of its first `length` bytes when `length` is not negative.
    int32_t lineWidth(std::string_view text, int32_t length = -1) const;
    // The width of the widest line.
    int32_t textWidth(std::string_view text) const;
    // The height of all lines with `lineSpacing` pixels between them.
    int32_t textHeight(std::string_view text, int32_t lineSpacing) const;
    // Where the first line starts inside a box `width` wide for the horizontal alignment of `flags`.
    int32_t alignOffset(std::string_view text, uint32_t flags, int32_t width) const;
    // The byte offset in the first line of the character boundary for the position `x`.
    size_t offsetAtX(std::string_view text, int32_t x, int32_t mode) const;
    // The text shortened to fit `width` by `shortening`, measured with this font.
    std::string shortened(std::string_view text, int32_t width, const GP::TextShortening& shortening) const;

    // The rendered glyph of a code point at the current scale ("?" for a missing one), or null.
    const RenderedGlyph* glyph(uint32_t codePoint) const;
    // Draws one glyph with its pen position at (x, baseline), origin-relative, inside the clip.
    void drawGlyph(Picture& picture, int32_t x, int32_t baseline, const RenderedGlyph& glyph, uint32_t colour) const;
    // Draws text into `rect` (origin-relative) with the alignment of `flags`, line by line.
    void drawText(Picture& picture, const Rect& rect, std::string_view text, uint32_t colour, uint32_t flags,
                  int32_t lineSpacing = 0) const;

private:
    bool initialise(const FontDescription& description, std::vector<uint8_t> fontBytes);
    void loadFromResource(const FontDescription& description, const GP::ResourceModule& module);
    DETAIL::FTRenderCache* currentCache() const;
    FTFaceRegistry::FontKey key() const;

    FTFaceRegistry* m_registry;
    std::map<float, std::shared_ptr<DETAIL::FTRenderCache>> m_caches;
    int32_t m_resourceId = 0;
    std::string m_name;
    int32_t m_baseSize = 0;
    float m_scale = 1.0f;
    bool m_underline = false;
    bool m_hinting = false;
};

}  // namespace Orv::UIA
