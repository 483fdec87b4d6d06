/*
 * Reduces a selector to the facts that ranking and matching need: one precedence number, two bit
 * masks of required states, and whether attributes must be tested. All are computed from the
 * entry's own fields and change nothing in it.
 */
#include "wisp/style/SelectorEntry.h"

namespace Orv::Wisp {

namespace {

size_t conditionCount(const AttributeConditions& conditions) {
    size_t count = 0;
    for (const auto& [name, list] : conditions) {
        count += list.size();
    }
    return count;
}

uint32_t elementWeight(GP::InternedName type, GP::InternedName style, GP::InternedName element,
                       const AttributeConditions& attributes) {
    // A subject with a type, a style name and one state condition scores 1 + 65536 + 256 = 65793.
    // The terms are plain sums, so sixteen attribute conditions weigh as much as one state.
    uint32_t weight = 0;
    if (!element.empty()) {
        weight += 0x1000000u;
    }
    if (!style.empty()) {
        weight += 0x10000u;
    }
    weight += 16u * static_cast<uint32_t>(conditionCount(attributes));
    if (!type.empty()) {
        weight += 1u;
    }
    return weight;
}

}  // namespace

uint32_t SelectorEntry::specificity() const {
    uint32_t total = elementWeight(typeName, styleName, elementName, attributes);
    for (const AncestorCondition& ancestor : ancestors) {
        total += elementWeight(ancestor.typeName, ancestor.styleName, ancestor.elementName, ancestor.attributes);
    }
    // Only the subject has states; ancestors add none.
    for (int32_t condition : states) {
        if (condition != StyleState::eUnconstrained) {
            total += 256u;
        }
    }
    return total;
}

StateCondition SelectorEntry::stateCondition() const {
    StateCondition condition;
    for (int32_t i = 0; i < StyleState::kCount; ++i) {
        // Bit i stands for state i; a state with neither demand stays clear in both masks.
        if (states[i] == StyleState::eMustBeOn) {
            condition.mustBeOn |= 1u << i;
        } else if (states[i] == StyleState::eMustBeOff) {
            condition.mustBeOff |= 1u << i;
        }
    }
    return condition;
}

bool SelectorEntry::hasAttributeConditions() const {
    if (!attributes.empty()) {
        return true;
    }
    for (const AncestorCondition& ancestor : ancestors) {
        if (!ancestor.attributes.empty()) {
            return true;
        }
    }
    return false;
}

}  // namespace Orv::Wisp
