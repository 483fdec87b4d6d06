#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Orv::Wisp {

// The vocabulary of attribute conditions: how a condition compares, and what an attribute
// source answers.
struct AttibuteSelector {
    // Operators of a condition. eContains has no text of its own in the language; "*=" makes
    // eContainsText, which compares the same way.
    enum eRule : int32_t {
        eNoRule = 0,
        eContains = 1,
        eEquals = 2,
        eBeginsWith = 3,
        eEndsWith = 4,
        eContainsText = 5,
        eNotEqual = 6,
    };

    // An attribute that the widget does not have.
    struct tDoesntExist {
        friend bool operator==(tDoesntExist, tDoesntExist) { return true; }
    };

    using tAnswer = std::variant<tDoesntExist, bool, std::string>;
};

}  // namespace Orv::Wisp
