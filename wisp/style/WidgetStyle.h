#pragma once

#include "wisp/style/Property.h"
#include "wisp/style/StyleState.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Orv::Wisp {

class IStyleNode;
class StyleSheet;

// The state-dependent part of one widget's style: for each property the drawing code reads, the
// values whose selectors match the widget (names, ancestors and attributes), with their state
// conditions, in precedence order. A refresh happens at each style update of the widget; reading
// a value for the current states then needs no further matching.
class WidgetStyle {
public:
    enum eColourSlot : int32_t {
        eBackground = 0,
        eSelectionBackground = 1,
        eForeground = 2,
        eSelectionForeground = 3,
        eDye = 4,
        eBackgroundBorder = 5,
        eForegroundBorder = 6,
    };
    static constexpr int32_t kColourSlots = 7;

    // Alignment codes, shared with row and column directions.
    enum eAlignment : int32_t { eCentre = 0, eRight = 1, eBottom = 16, eTop = 256, eLeft = 4096 };

    template <class T>
    struct Entry {
        StateCondition states;
        T value;
    };
    template <class T>
    using List = std::vector<Entry<T>>;

    void refresh(StyleSheet& sheet, const IStyleNode& node);

    // Each answers the value of the first entry whose state conditions hold, or null.
    const uint32_t* colour(int32_t slot, uint32_t states) const { return first(m_colours.at(slot), states); }
    const int32_t* palette(int32_t slot, uint32_t states) const { return first(m_palettes.at(slot), states); }
    const FontPtr* font(uint32_t states) const { return first(m_fonts, states); }
    const int32_t* horizontalAlignment(uint32_t states) const { return first(m_horizontalAlignments, states); }
    const int32_t* verticalAlignment(uint32_t states) const { return first(m_verticalAlignments, states); }
    const LazyPicture* picture(uint32_t states) const { return first(m_pictures, states); }
    const int32_t* pictureFrame(uint32_t states) const { return first(m_pictureFrames, states); }
    const LazyPicture* dyeMask(uint32_t states) const { return first(m_dyeMasks, states); }
    const int32_t* dyeMaskFrame(uint32_t states) const { return first(m_dyeMaskFrames, states); }
    const Point* pictureOffset(uint32_t states) const { return first(m_pictureOffsets, states); }
    const Point* textOffset(uint32_t states) const { return first(m_textOffsets, states); }
    const bool* pictureIncludesMargin(uint32_t states) const { return first(m_pictureIncludesMargin, states); }

    // Colour slot `slot` with its palette: a palette number other than 0 turns the colour into
    // the property "palette<number>-color<colourIndex>" read on the pane's root widget, the
    // plain colour being the default. With `border`, slot 0 reads slot 5 and any other slot 6.
    uint32_t resolveColour(int32_t slot, int32_t colourIndex, bool border, StyleSheet& sheet,
                           const IStyleNode& node) const;

    static int32_t horizontalAlignmentCode(const std::string& word);
    static int32_t verticalAlignmentCode(const std::string& word);

private:
    template <class T>
    static const T* first(const List<T>& list, uint32_t states) {
        for (const Entry<T>& entry : list) {
            if (entry.states.holds(states)) {
                return &entry.value;
            }
        }
        return nullptr;
    }

    std::array<List<uint32_t>, kColourSlots> m_colours;
    std::array<List<int32_t>, kColourSlots> m_palettes;
    List<FontPtr> m_fonts;
    List<int32_t> m_horizontalAlignments;
    List<int32_t> m_verticalAlignments;
    List<LazyPicture> m_pictures;
    List<int32_t> m_pictureFrames;
    List<LazyPicture> m_dyeMasks;
    List<int32_t> m_dyeMaskFrames;
    List<Point> m_pictureOffsets;
    List<Point> m_textOffsets;
    List<bool> m_pictureIncludesMargin;
};

}  // namespace Orv::Wisp
