/*
 * Reads a property value as one wanted type by testing which alternative its variant holds. An
 * empty result means the value is of another type, which lets a caller such as WidgetStyle pass
 * over the candidate, while a nothing value is a real answer.
 */
#include "wisp/style/StyleValue.h"

namespace Orv::Wisp {

std::optional<int32_t> StyleValue::integer(const tPropertyValue& value) {
    if (const int32_t* number = std::get_if<int32_t>(&value.value)) {
        return *number;
    }
    if (value.isNothing()) {
        return 0;
    }
    return std::nullopt;
}

std::optional<uint32_t> StyleValue::colour(const tPropertyValue& value) {
    if (const uint32_t* colour = std::get_if<uint32_t>(&value.value)) {
        return *colour;
    }
    if (value.isNothing()) {
        return 0u;
    }
    return std::nullopt;
}

std::optional<std::string> StyleValue::text(const tPropertyValue& value) {
    // This test must precede the string test: where nothing is itself held as a string, get_if
    // would succeed and return that word instead of the empty text.
    if (value.isNothing()) {
        return std::string();
    }
    if (const std::string* text = std::get_if<std::string>(&value.value)) {
        return *text;
    }
    return std::nullopt;
}

std::optional<FontPtr> StyleValue::font(const tPropertyValue& value) {
    if (const FontPtr* font = std::get_if<FontPtr>(&value.value)) {
        return *font;
    }
    if (value.isNothing()) {
        return FontPtr();
    }
    return std::nullopt;
}

std::optional<LazyPicture> StyleValue::picture(const tPropertyValue& value) {
    if (const LazyPicture* picture = std::get_if<LazyPicture>(&value.value)) {
        return *picture;
    }
    if (value.isNothing()) {
        return LazyPicture();
    }
    return std::nullopt;
}

std::optional<Point> StyleValue::point(const tPropertyValue& value) {
    if (const Point* point = std::get_if<Point>(&value.value)) {
        return *point;
    }
    if (value.isNothing()) {
        return Point{};
    }
    return std::nullopt;
}

std::optional<bool> StyleValue::boolean(const tPropertyValue& value) {
    if (const bool* flag = std::get_if<bool>(&value.value)) {
        return *flag;
    }
    // Only a number without a unit reads as a flag: 5 is true and 0 is false, but 5 with a unit
    // falls through to the empty result.
    if (value.unit == Property::eNone) {
        if (const int32_t* number = std::get_if<int32_t>(&value.value)) {
            return *number != 0;
        }
        if (const uint32_t* colour = std::get_if<uint32_t>(&value.value)) {
            return *colour != 0;
        }
    }
    // There is no test for nothing in this reader, so "no" gives false only through the comparison
    // below, which is exact: "No" has no bool meaning.
    const std::string* word = std::get_if<std::string>(&value.value);
    if (word && value.unit == Property::eString) {
        if (*word == "yes" || *word == "true") {
            return true;
        }
        if (*word == "no" || *word == "false") {
            return false;
        }
    }
    return std::nullopt;
}

}  // namespace Orv::Wisp
