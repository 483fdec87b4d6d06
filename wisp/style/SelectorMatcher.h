#pragma once

#include "wisp/style/AttibuteSelector.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/SelectorEntry.h"

namespace Orv::Wisp {

// Decides whether a selector applies to a widget. Matching comes in two halves: the names of the
// subject and its ancestors, which change rarely and are cached per widget, and the attribute
// conditions, which are tested at every lookup because attributes change at run time.
class SelectorMatcher {
public:
    // The subject's type, style and element names.
    static bool subjectNamesMatch(const SelectorEntry& entry, const IStyleNode& node);
    // The ancestor chain; with `withAttributes` the ancestors' attribute conditions count too.
    static bool ancestorsMatch(const SelectorEntry& entry, const IStyleNode& node, bool withAttributes);
    // Everything but states: names, ancestors and all attribute conditions.
    static bool matchesWithAttributes(const SelectorEntry& entry, const IStyleNode& node);

    // A selector type matches the widget type itself, and a widget type made of it followed by a
    // template argument ("tree" matches "tree<Bar>").
    static bool typeMatches(GP::InternedName selectorType, GP::InternedName widgetType);
    static bool attributesPass(const AttributeConditions& conditions, const IStyleNode& node);
    static bool conditionPasses(const tAttrSelector& condition, const AttibuteSelector::tAnswer& answer);

    // The widget's own attribute, else the answer of the built-in reader of that name
    // ("getClass", "getStyle", "getId", "isHorizontal").
    static AttibuteSelector::tAnswer readAttribute(const IStyleNode& node, GP::InternedName name);
};

}  // namespace Orv::Wisp
