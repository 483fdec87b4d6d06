#pragma once

#include "wisp/style/Property.h"

#include <optional>

namespace Orv::Wisp {

// How the getters read stylesheet values of each kind. The word "no" counts as found and reads
// as zero, the empty text or no font.
class StyleValue {
public:
    static std::optional<int32_t> integer(const tPropertyValue& value);
    static std::optional<uint32_t> colour(const tPropertyValue& value);
    static std::optional<std::string> text(const tPropertyValue& value);
    static std::optional<FontPtr> font(const tPropertyValue& value);
    static std::optional<LazyPicture> picture(const tPropertyValue& value);
    static std::optional<Point> point(const tPropertyValue& value);
    // A bool is itself; an integer or colour of unit 0 is true when not zero; the words "yes"
    // and "true" are true, "no" and "false" false; nothing else has a bool meaning.
    static std::optional<bool> boolean(const tPropertyValue& value);
};

}  // namespace Orv::Wisp
