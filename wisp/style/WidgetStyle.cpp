/*
 * Copies from the stylesheet, for each property the widget draws with, the converted values that
 * match it, so that drawing only has to test state bits. refresh asks the sheet for matching
 * candidates, fill converts them into lists, and the readers in the header take the first entry
 * whose states hold. The lists describe the last refresh only, so a refresh must precede the first
 * read and follow a change of names, ancestors or attributes.
 */
#include "wisp/style/WidgetStyle.h"

#include "wisp/style/IStyleNode.h"
#include "wisp/style/StyleQuery.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/StyleValue.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

namespace Orv::Wisp {

namespace {

struct PropertyNames {
    std::array<GP::InternedName, WidgetStyle::kColourSlots> colours;
    std::array<GP::InternedName, WidgetStyle::kColourSlots> palettes;
    GP::InternedName font{"font"};
    GP::InternedName horizontalAlignment{"horizontal-alignment"};
    GP::InternedName verticalAlignment{"vertical-alignment"};
    GP::InternedName picture{"picture"};
    GP::InternedName pictureFrame{"animation-index"};
    GP::InternedName dyeMask{"dye-mask-picture"};
    GP::InternedName dyeMaskFrame{"dye-mask-animation-index"};
    GP::InternedName pictureOffset{"picture-displacement"};
    GP::InternedName textOffset{"text-displacement"};
    GP::InternedName pictureIncludesMargin{"picture-includes-margin"};

    PropertyNames() {
        const char* slots[WidgetStyle::kColourSlots] = {
            "background-color", "selection-background-color", "foreground-color",       "selection-foreground-color",
            "dye-color",        "background-border-color",    "foreground-border-color"};
        for (int32_t i = 0; i < WidgetStyle::kColourSlots; ++i) {
            colours[i] = GP::InternedName(slots[i]);
            palettes[i] = GP::InternedName(std::string(slots[i]) + "-palette");
        }
    }
};

// Built on first use, so the names are interned once and shared by all widgets; the initialisation
// of a local static is thread-safe.
const PropertyNames& names() {
    static const PropertyNames instance;
    return instance;
}

// "palette<number>-color<index>", made once per pair for the whole process.
GP::InternedName paletteColourName(int32_t palette, int32_t colourIndex) {
    static std::mutex mutex;
    static std::map<std::pair<int32_t, int32_t>, GP::InternedName> table;
    std::lock_guard lock(mutex);
    // One lookup both finds and reserves the place. A new place holds a default name until the
    // next lines fill it, and the lock keeps other threads from seeing that. The pair {2, 3}
    // becomes "palette2-color3".
    auto [position, inserted] = table.try_emplace({palette, colourIndex});
    if (inserted) {
        position->second = GP::InternedName(fmt::format("palette{}-color{}", palette, colourIndex));
    }
    return position->second;
}

// Keeps the order of the candidates, since first() relies on it for precedence. A candidate whose
// value does not convert is left out entirely, so when a text stands before a colour in a colour
// list, the reader gets the colour if its states hold.
template <class T, class Convert>
void fill(WidgetStyle::List<T>& list, const StyleSheet::CandidateList& candidates, Convert convert) {
    list.clear();
    for (const StyleCandidate* candidate : candidates) {
        if (std::optional<T> value = convert(candidate->value)) {
            list.push_back({candidate->states, std::move(*value)});
        }
    }
}

}  // namespace

void WidgetStyle::refresh(StyleSheet& sheet, const IStyleNode& node) {
    const PropertyNames& n = names();
    auto matching = [&](GP::InternedName name) { return sheet.matchingCandidates(node, name); };
    auto alignment = [](int32_t (*code)(const std::string&)) {
        return [code](const tPropertyValue& value) -> std::optional<int32_t> {
            // A value that is no string gives no entry, but an unknown word does: "middle" as a
            // horizontal alignment is stored as eLeft and hides later candidates whenever its
            // states hold.
            const std::string* word = std::get_if<std::string>(&value.value);
            return word ? std::optional<int32_t>(code(*word)) : std::nullopt;
        };
    };
    for (int32_t slot = 0; slot < kColourSlots; ++slot) {
        fill(m_colours[slot], matching(n.colours[slot]), StyleValue::colour);
        fill(m_palettes[slot], matching(n.palettes[slot]), StyleValue::integer);
    }
    fill(m_fonts, matching(n.font), StyleValue::font);
    fill(m_horizontalAlignments, matching(n.horizontalAlignment), alignment(horizontalAlignmentCode));
    fill(m_verticalAlignments, matching(n.verticalAlignment), alignment(verticalAlignmentCode));
    fill(m_pictures, matching(n.picture), StyleValue::picture);
    fill(m_pictureFrames, matching(n.pictureFrame), StyleValue::integer);
    fill(m_dyeMasks, matching(n.dyeMask), StyleValue::picture);
    fill(m_dyeMaskFrames, matching(n.dyeMaskFrame), StyleValue::integer);
    fill(m_pictureOffsets, matching(n.pictureOffset), StyleValue::point);
    fill(m_textOffsets, matching(n.textOffset), StyleValue::point);
    fill(m_pictureIncludesMargin, matching(n.pictureIncludesMargin), StyleValue::boolean);
}

uint32_t WidgetStyle::resolveColour(int32_t slot, int32_t colourIndex, bool border, StyleSheet& sheet,
                                    const IStyleNode& node) const {
    if (border) {
        slot = slot == eBackground ? eBackgroundBorder : eForegroundBorder;
    }
    const uint32_t states = node.styleStates();
    const uint32_t* colourValue = colour(slot, states);
    const int32_t* paletteValue = palette(slot, states);
    // The pointers reach into lists that the next refresh clears, so the values are copied here. A
    // missing entry counts as 0, which for the palette means none.
    uint32_t plain = colourValue ? *colourValue : 0;
    int32_t paletteNumber = paletteValue ? *paletteValue : 0;
    const IStyleNode* root = node.styleRoot();
    // Without a root there is nowhere to look the palette colour up, so the plain colour stands.
    if (paletteNumber == 0 || !root) {
        return plain;
    }
    return StyleQuery(sheet, *root).colour(paletteColourName(paletteNumber, colourIndex), plain);
}

int32_t WidgetStyle::horizontalAlignmentCode(const std::string& word) {
    if (word == "right") {
        return eRight;
    }
    if (word == "center") {
        return eCentre;
    }
    return eLeft;
}

int32_t WidgetStyle::verticalAlignmentCode(const std::string& word) {
    if (word == "top") {
        return eTop;
    }
    if (word == "bottom") {
        return eBottom;
    }
    if (word == "center") {
        return eCentre;
    }
    return eLeft;
}

}  // namespace Orv::Wisp
