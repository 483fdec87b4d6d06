#pragma once

#include "gp/text/InternedName.h"
#include "wisp/core/Widget.h"

#include <memory>
#include <string_view>

namespace Orv::Wisp {

// The first widget of the subtree with the element name, depth first; null when there is none.
inline Widget* findWidget(Widget& root, std::string_view elementName) {
    if (root.elementName() == GP::InternedName(elementName)) return &root;
    for (const std::shared_ptr<Widget>& child : root.children()) {
        if (Widget* found = findWidget(*child, elementName)) return found;
    }
    return nullptr;
}

}  // namespace Orv::Wisp
