#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/AttibuteSelector.h"
#include "wisp/style/StyleState.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Orv::Wisp {

// One attribute condition of a selector, for example [state=success].
struct tAttrSelector {
    GP::InternedName name;
    AttibuteSelector::eRule rule = AttibuteSelector::eNoRule;
    std::string value;
    friend bool operator==(const tAttrSelector&, const tAttrSelector&) = default;
};

// One state condition as written, for example :!enabled.
struct tStateSelector {
    bool negated = false;
    GP::InternedName name;
};

// Attribute conditions of one element, keyed by attribute name; several conditions on one
// attribute stay in text order.
using AttributeConditions = std::map<GP::InternedName, std::vector<tAttrSelector>>;

// What a selector asks of one ancestor of its subject. The empty name means "any".
struct AncestorCondition {
    GP::InternedName typeName;
    GP::InternedName styleName;
    GP::InternedName elementName;
    AttributeConditions attributes;
    // True when the element below was joined to this one by "::": this ancestor must be its
    // direct parent.
    bool directParent = false;
};

// One selector turned inside out: the element the rule applies to (the subject) and the chain of
// its ancestors, nearest first.
struct SelectorEntry {
    GP::InternedName typeName;
    GP::InternedName styleName;
    GP::InternedName elementName;
    AttributeConditions attributes;
    std::vector<AncestorCondition> ancestors;
    std::array<int32_t, StyleState::kCount> states{2, 2, 2, 2, 2, 2, 2};
    GP::InternedName fileName;
    int32_t line = 0;

    // Element names weigh most, then style names, then states, then attribute conditions, then
    // type names; the terms of the subject and of every ancestor are summed.
    uint32_t specificity() const;

    // The state conditions in the form matching uses.
    StateCondition stateCondition() const;

    // Whether the subject or any ancestor carries an attribute condition.
    bool hasAttributeConditions() const;
};

}  // namespace Orv::Wisp
