#pragma once

#include "gp/text/InternedName.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Orv::Wisp {

// What style resolution reads from a widget: its names, its place in the tree, its attributes
// and its current states. Widgets implement it; tests hand the matcher small fake trees.
class IStyleNode {
public:
    virtual ~IStyleNode() = default;

    virtual GP::InternedName typeName() const = 0;
    virtual GP::InternedName styleName() const = 0;
    virtual GP::InternedName elementName() const = 0;

    // The parent in the widget tree, or null for a root.
    virtual const IStyleNode* styleParent() const = 0;
    // The root widget of the pane that holds this one (palettes are read there), or null when
    // the widget is not in a pane.
    virtual const IStyleNode* styleRoot() const = 0;

    // The widget's own attribute of that name, or null when it has none.
    virtual const std::string* attribute(GP::InternedName name) const = 0;
    // For a row or column: whether it runs horizontally; nothing for other kinds of widget.
    virtual std::optional<bool> isHorizontal() const { return std::nullopt; }

    // The current states as a bit set indexed by StyleState::eState.
    virtual uint32_t styleStates() const = 0;
};

}  // namespace Orv::Wisp
