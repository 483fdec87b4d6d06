#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Orv::GP {

// How a text that does not fit its width is shortened, and the routine that does it. The routine
// knows nothing of fonts: the caller hands it two measures, usually a font's textWidth and its
// offsetAtX in the excluding mode.
class TextShortening {
public:
    enum eMode : int32_t {
        eNone = 0,    // the text is drawn as it is and cut by the clip
        eEnd = 1,     // the end of the text gives way to the ellipsis
        eMiddle = 2,  // the middle gives way, so both ends of a serial number or a path stay
    };
    // The width of a text in pixels.
    using WidthOf = std::function<int32_t(std::string_view text)>;
    // The byte offset of the longest start of a text that fits a width.
    using OffsetFitting = std::function<size_t(std::string_view text, int32_t width)>;

    explicit TextShortening(eMode mode = eNone, std::string ellipsis = "...")
        : m_mode(mode), m_ellipsis(std::move(ellipsis)) {}

    eMode mode() const { return m_mode; }
    const std::string& ellipsis() const { return m_ellipsis; }

    // The text itself when it fits `width` (or shortening is off); otherwise the longest start of
    // it that leaves room for the ellipsis, without trailing blanks, followed by the ellipsis. When
    // not even the ellipsis fits, as much of the ellipsis as fits.
    std::string shorten(std::string_view text, int32_t width, const WidthOf& widthOf,
                        const OffsetFitting& offsetFitting) const;

private:
    // The longest start, then the longest end of the text that fit `width` around the ellipsis.
    std::string shortenInTheMiddle(std::string_view text, int32_t width, const WidthOf& widthOf,
                                   const OffsetFitting& offsetFitting) const;

    eMode m_mode;
    std::string m_ellipsis;
};

}  // namespace Orv::GP
