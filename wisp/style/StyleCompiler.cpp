/*
 * Turns one rule's declarations into a list of named values and adds compound values built from
 * several declarations: pictures, offsets and a font. Each declaration is copied to the list and
 * also fed, in text order, to a state object that gathers the pieces. Only after the last one are
 * pictures and fonts requested from the resources, so a picture sees borders and frame counts
 * declared after its file name. The state lives for one rule, so pieces from different rules are
 * not combined here.
 */
#include "wisp/style/StyleCompiler.h"

#include <optional>

namespace Orv::Wisp {

namespace {

// The names are interned once, on the first call of names(), so feeding a declaration compares
// names without building them again.
struct Names {
    GP::InternedName fontSize{"font-size"};
    GP::InternedName fontHinting{"font-hinting"};
    GP::InternedName fontStyle{"font-style"};
    GP::InternedName fontResid{"font-resid"};
    GP::InternedName fontName{"font-name"};
    GP::InternedName fontFamily{"font-family"};
    GP::InternedName image{"image"};
    GP::InternedName dyeMask{"dye-mask"};
    GP::InternedName animations{"animations"};
    GP::InternedName dyeMaskAnimations{"dye-mask-animations"};
    GP::InternedName fixed{"fixed"};
    GP::InternedName fixedTop{"fixed-top"};
    GP::InternedName fixedBottom{"fixed-bottom"};
    GP::InternedName fixedLeft{"fixed-left"};
    GP::InternedName fixedRight{"fixed-right"};
    GP::InternedName relativeLeft{"relative-left"};
    GP::InternedName relativeTop{"relative-top"};
    GP::InternedName foregroundRelativeLeft{"foreground-relative-left"};
    GP::InternedName foregroundRelativeTop{"foreground-relative-top"};
    GP::InternedName picture{"picture"};
    GP::InternedName dyeMaskPicture{"dye-mask-picture"};
    GP::InternedName pictureDisplacement{"picture-displacement"};
    GP::InternedName textDisplacement{"text-displacement"};
    GP::InternedName font{"font"};
};

const Names& names() {
    static const Names instance;
    return instance;
}

bool unitIs(const tPropertyValue& value, std::initializer_list<Property::eUnit> units) {
    for (Property::eUnit unit : units) {
        if (value.unit == unit) {
            return true;
        }
    }
    return false;
}

// Compound inputs that take a whole number accept only integers; a real number there has no
// meaning and is ignored.
std::optional<int32_t> integerOf(const tPropertyValue& value, std::initializer_list<Property::eUnit> units) {
    // The type and the unit must both fit: font-size takes an integer tagged ePixels but ignores
    // one tagged ePercent.
    const int32_t* number = std::get_if<int32_t>(&value.value);
    if (number && unitIs(value, units)) {
        return *number;
    }
    return std::nullopt;
}

const std::string* textOf(const tPropertyValue& value, std::initializer_list<Property::eUnit> units) {
    // The result points into `value` and is usable only while that value lives.
    const std::string* text = std::get_if<std::string>(&value.value);
    return text && unitIs(value, units) ? text : nullptr;
}

// A picture file name: a url, or the word "no" for none.
std::optional<std::string> pictureNameOf(const tPropertyValue& value) {
    if (const std::string* url = textOf(value, {Property::eUrl})) {
        return *url;
    }
    // Of the three outcomes, a url gives its text, "no" gives an empty name that later becomes an
    // empty picture, and anything else gives nothing, which leaves an earlier file name in force.
    if (value.isNothing()) {
        return std::string();
    }
    return std::nullopt;
}

// What one rule says about its font, pictures and offsets while its declarations are walked.
struct CompoundState {
    UIA::FontDescription font;
    // Set by font-name and font-family; it decides which way compileBlock builds the font.
    bool fontNamed = false;
    // Unset means the rule has no usable declaration; an empty string means no picture.
    std::optional<std::string> image;
    std::optional<std::string> dyeMask;
    UIA::PictureProperties imageProperties;
    UIA::PictureProperties dyeMaskProperties;
    std::optional<Point> pictureOffset;
    std::optional<Point> textOffset;

    enum class eBorder { eTop, eBottom, eLeft, eRight };

    // A fixed border applies to both pictures and switches on stretching across it.
    void setBorder(eBorder border, int32_t size) {
        for (UIA::PictureProperties* properties : {&imageProperties, &dyeMaskProperties}) {
            switch (border) {
            case eBorder::eTop:
                properties->setTopMargin(size);
                properties->setVerticalMargins(true);
                break;
            case eBorder::eBottom:
                properties->setBottomMargin(size);
                properties->setVerticalMargins(true);
                break;
            case eBorder::eLeft:
                properties->setLeftMargin(size);
                properties->setHorizontalMargins(true);
                break;
            case eBorder::eRight:
                properties->setRightMargin(size);
                properties->setHorizontalMargins(true);
                break;
            }
        }
    }

    void feed(const PropertyRecord& record) {
        const Names& n = names();
        const tPropertyValue& value = record.value;
        const GP::InternedName name = record.name;
        if (name == n.fontSize) {
            if (auto size = integerOf(value, {Property::eNone, Property::ePixels})) {
                font.size = *size;
            }
        } else if (name == n.fontHinting) {
            const bool* on = std::get_if<bool>(&value.value);
            if (on && value.unit == Property::eBool) {
                // The bit is cleared as well as set, since the default font may already have
                // hinting on.
                font.style = *on ? font.style | UIA::FontDescription::eHinting
                                 : font.style & ~uint32_t{UIA::FontDescription::eHinting};
            }
        } else if (name == n.fontStyle) {
            if (const std::string* word = textOf(value, {Property::eString})) {
                // Words add up: bold followed by italic gives both. No word takes a bit away, and
                // an unknown word changes nothing.
                if (*word == "bold") {
                    font.style |= UIA::FontDescription::eBold;
                } else if (*word == "italic") {
                    font.style |= UIA::FontDescription::eItalic;
                } else if (*word == "underline") {
                    font.style |= UIA::FontDescription::eUnderline;
                }
            }
        } else if (name == n.fontResid) {
            if (auto id = integerOf(value, {Property::eNone})) {
                font.resourceId = *id;
            }
        } else if (name == n.fontName) {
            if (const std::string* file = textOf(value, {Property::eUrl})) {
                font.name = *file;
                // font-name and font-family share one name field, and this flag says which kind it
                // holds. The later declaration wins, so each must also correct the flag.
                font.style &= ~uint32_t{UIA::FontDescription::eFamilyName};
                fontNamed = true;
            }
        } else if (name == n.fontFamily) {
            if (const std::string* family = textOf(value, {Property::eNone, Property::eString})) {
                font.name = *family;
                font.style |= UIA::FontDescription::eFamilyName;
                fontNamed = true;
            }
        } else if (name == n.image) {
            if (auto file = pictureNameOf(value)) {
                image = *file;
            }
        } else if (name == n.dyeMask) {
            if (auto file = pictureNameOf(value)) {
                dyeMask = *file;
            }
        } else if (name == n.animations) {
            if (auto frames = integerOf(value, {Property::eNone})) {
                imageProperties.setFrameCount(static_cast<uint32_t>(*frames));
            }
        } else if (name == n.dyeMaskAnimations) {
            if (auto frames = integerOf(value, {Property::eNone})) {
                dyeMaskProperties.setFrameCount(static_cast<uint32_t>(*frames));
            }
        } else {
            feedGeometry(name, value);
        }
    }

    void feedGeometry(GP::InternedName name, const tPropertyValue& value) {
        const Names& n = names();
        // Every name handled below takes a whole number, plain or in pixels, so it is checked once
        // here. Names that are no part of a compound value also arrive here and match none of the
        // branches.
        std::optional<int32_t> size = integerOf(value, {Property::eNone, Property::ePixels});
        if (!size) {
            return;
        }
        if (name == n.fixed) {
            // Later declarations overwrite earlier ones: fixed 4 and then fixed-left 8 gives 8 on
            // the left and 4 elsewhere, while the reverse order gives 4 on all sides.
            for (eBorder border : {eBorder::eTop, eBorder::eBottom, eBorder::eLeft, eBorder::eRight}) {
                setBorder(border, *size);
            }
        } else if (name == n.fixedTop) {
            setBorder(eBorder::eTop, *size);
        } else if (name == n.fixedBottom) {
            setBorder(eBorder::eBottom, *size);
        } else if (name == n.fixedLeft) {
            setBorder(eBorder::eLeft, *size);
        } else if (name == n.fixedRight) {
            setBorder(eBorder::eRight, *size);
        } else if (name == n.relativeLeft) {
            // The other coordinate is kept, or is 0 when not yet set: relative-left 3 alone gives
            // (3, 0), and a following relative-top 5 gives (3, 5).
            pictureOffset = Point{*size, pictureOffset.value_or(Point{}).y};
        } else if (name == n.relativeTop) {
            pictureOffset = Point{pictureOffset.value_or(Point{}).x, *size};
        } else if (name == n.foregroundRelativeLeft) {
            textOffset = Point{*size, textOffset.value_or(Point{}).y};
        } else if (name == n.foregroundRelativeTop) {
            textOffset = Point{textOffset.value_or(Point{}).x, *size};
        }
    }
};

}  // namespace

StyleCompiler::Values StyleCompiler::compileBlock(const StyleBlock& block) const {
    const Names& n = names();
    // Serves as the starting point for the rule's font and as the yardstick for whether the rule
    // changed it. Without resources, a default-constructed description takes its place.
    const UIA::FontDescription defaultFont =
        m_resources ? m_resources->defaultFontDescription() : UIA::FontDescription{};

    CompoundState state;
    state.font = defaultFont;
    Values values;
    values.reserve(block.properties.size() + 2);
    for (const PropertyRecord& record : block.properties) {
        values.emplace_back(record.name, record.value);
        state.feed(record);
    }

    auto makePicture = [&](const std::optional<std::string>& file, const UIA::PictureProperties& properties) {
        // With an empty file name or no resources the picture stays empty but is still added, so
        // "image: no" leaves an explicit entry.
        LazyPicture picture;
        if (m_resources && file && !file->empty()) {
            picture = m_resources->makeLazyPicture(*file, properties);
        }
        return tPropertyValue{std::move(picture), Property::ePicture};
    };
    // Borders or frame counts alone make no picture; the rule must name a file or say "no".
    if (state.image) {
        values.emplace_back(n.picture, makePicture(state.image, state.imageProperties));
    }
    if (state.dyeMask) {
        values.emplace_back(n.dyeMaskPicture, makePicture(state.dyeMask, state.dyeMaskProperties));
    }
    if (state.pictureOffset) {
        values.emplace_back(n.pictureDisplacement, tPropertyValue{*state.pictureOffset, Property::ePoint});
    }
    if (state.textOffset) {
        values.emplace_back(n.textDisplacement, tPropertyValue{*state.textOffset, Property::ePoint});
    }

    std::optional<UIA::FontDescription> font;
    if (state.fontNamed) {
        // A named font drops the resource id, whether it came from the default font or from
        // font-resid in the same rule.
        font = state.font;
        font->resourceId = 0;
    } else if (state.font.size != defaultFont.size || state.font.resourceId != defaultFont.resourceId ||
               state.font.style != defaultFont.style) {
        // With a default size of 12, a rule that only says font-size 14 asks for the default font
        // at size 14. A rule that leaves size, resource id and style as they were adds no font.
        font = state.font;
        font->name = defaultFont.name;
    }
    if (font) {
        // The entry is added even when no font could be made; it then holds a null pointer.
        FontPtr made = m_resources ? m_resources->getFont(*font) : nullptr;
        values.emplace_back(n.font, tPropertyValue{std::move(made), Property::eFont});
    }
    return values;
}

}  // namespace Orv::Wisp
