#pragma once

#include "wisp/widgets/MultilineText.h"

namespace Orv::Wisp {

// A wrapped text drawn line by line with the style's font, colour and alignment. With
// size-to-lines its height follows the number of lines; without, a text too long for the height
// ends its last visible line with "..".
class MultilineLabel : public DETAIL::MultilineText {
public:
    static constexpr std::string_view kShortened = "..";

    MultilineLabel();

    void setup(std::string text, GP::InternedName styleName);
    void setSizeToLines(bool on);
    bool sizeToLines() const { return m_sizeToLines; }

    GP::InternedName typeName() const override;
    void paint(PaintContext& context) override;
    void updateStyle() override;
    void rewrap() override;

private:
    bool m_sizeToLines = false;
    int32_t m_horizontalAlignment;
    int32_t m_verticalAlignment;
};

}  // namespace Orv::Wisp
