#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/Property.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orv::Wisp {

class IStyleNode;
class StyleSheet;

// The typed getters of one widget against one style sheet. Each resolves the property for the
// widget's current states and attributes at the moment of the call, answers the default when no
// candidate applies or the candidate is of another kind, and can tell whether one was found.
class StyleQuery {
public:
    struct Box {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        friend bool operator==(const Box&, const Box&) = default;
    };

    enum eBox { eMargin, eOuterMargin };

    StyleQuery(StyleSheet& sheet, const IStyleNode& node) : m_sheet(sheet), m_node(node) {}

    int32_t integer(GP::InternedName name, int32_t fallback, bool* found = nullptr) const;
    uint32_t colour(GP::InternedName name, uint32_t fallback, bool* found = nullptr) const;
    std::string string(GP::InternedName name, const std::string& fallback, bool* found = nullptr) const;
    // The default is the resource manager's default font.
    FontPtr font(GP::InternedName name, bool* found = nullptr) const;
    bool boolean(GP::InternedName name, bool fallback, bool* found = nullptr) const;

    // The margin or outer margin: the shorthand sets all four sides, then each side property
    // overrides its side, whatever the precedence of the rules they come from.
    Box box(eBox which) const;
    Box box(eBox which, Box fallback) const;

private:
    const tPropertyValue* value(GP::InternedName name) const;

    StyleSheet& m_sheet;
    const IStyleNode& m_node;
};

}  // namespace Orv::Wisp
