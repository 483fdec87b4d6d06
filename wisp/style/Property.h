#pragma once

#include "wisp/draw/LazyPicture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace Orv::UIA {
class Font;
}

namespace Orv::Wisp {

using FontPtr = std::shared_ptr<UIA::Font>;

// A point of the style language: a picture or text offset.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Property {
    // The unit tag of a stylesheet value. The parser makes eNone to eColor; the compile step makes
    // eFont, ePicture and ePoint.
    enum eUnit : int32_t {
        eNone = 0,
        ePixels = 1,
        ePercent = 2,
        eBool = 3,
        eUrl = 4,
        eString = 5,
        eColor = 6,
        eFont = 7,
        ePicture = 8,
        ePoint = 9,
    };
};

// One stylesheet value with its unit. The alternatives are, by index: 0 real, 1 colour
// (0xAARRGGBB), 2 integer, 3 bool, 4 text (words and URLs), 5 font, 6 point, 7 picture.
struct tPropertyValue {
    enum eKind : size_t {
        eReal = 0,
        eColour = 1,
        eInteger = 2,
        eBoolean = 3,
        eText = 4,
        eFontValue = 5,
        ePointValue = 6,
        ePictureValue = 7
    };
    using Value = std::variant<float, uint32_t, int32_t, bool, std::string, FontPtr, Point, LazyPicture>;

    Value value;
    Property::eUnit unit = Property::eNone;

    size_t kind() const { return value.index(); }

    // The word "no" is the style language's nothing value: it switches off what a rule of lower
    // precedence set, and counts as found.
    bool isNothing() const {
        const std::string* text = std::get_if<std::string>(&value);
        return text && unit == Property::eString && *text == "no";
    }

    friend bool operator==(const tPropertyValue&, const tPropertyValue&) = default;
};

}  // namespace Orv::Wisp
