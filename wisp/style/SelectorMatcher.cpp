/*
 * Tests one selector against one widget in stages: the subject's names, its attribute conditions,
 * then a walk up the parents for the ancestor conditions. An empty name in a selector accepts any
 * widget. Attribute values are read from the node at each test, and no result is kept between
 * calls. Callers may test ancestors by names alone or with attributes, and both ways share the
 * same walk.
 */
#include "wisp/style/SelectorMatcher.h"

#include <string_view>

namespace Orv::Wisp {

namespace {

bool namesMatch(GP::InternedName type, GP::InternedName style, GP::InternedName element, const IStyleNode& node) {
    return (element.empty() || element == node.elementName()) && (style.empty() || style == node.styleName()) &&
           (type.empty() || SelectorMatcher::typeMatches(type, node.typeName()));
}

bool ancestorMatches(const AncestorCondition& condition, const IStyleNode& node, bool withAttributes) {
    return namesMatch(condition.typeName, condition.styleName, condition.elementName, node) &&
           (!withAttributes || SelectorMatcher::attributesPass(condition.attributes, node));
}

enum class eWalk { eMatched, eDirectParentFailed, ePastRoot };

// One walk up the tree from `start`: each condition takes the nearest element that matches it,
// except that a direct-parent condition may only take the element right above the one before.
eWalk walkAncestors(const SelectorEntry& entry, const IStyleNode* start, bool withAttributes,
                    const IStyleNode*& nearestMatch) {
    // `nearestMatch` is written as soon as the first condition has its element, so the caller
    // knows where to resume after a failed walk. It is left untouched when the first condition
    // fails.
    const IStyleNode* position = start;
    for (size_t i = 0; i < entry.ancestors.size(); ++i) {
        const AncestorCondition& condition = entry.ancestors[i];
        if (condition.directParent) {
            if (!position || !ancestorMatches(condition, *position, withAttributes)) {
                return eWalk::eDirectParentFailed;
            }
        } else {
            // Attributes are tested inside the search, so an element with the right names but the
            // wrong attributes is passed over and a higher one can serve instead.
            while (position && !ancestorMatches(condition, *position, withAttributes)) {
                position = position->styleParent();
            }
            if (!position) {
                return eWalk::ePastRoot;
            }
        }
        if (i == 0) {
            nearestMatch = position;
        }
        position = position->styleParent();
    }
    return eWalk::eMatched;
}

}  // namespace

bool SelectorMatcher::typeMatches(GP::InternedName selectorType, GP::InternedName widgetType) {
    if (selectorType == widgetType) {
        return true;
    }
    std::string_view selector = selectorType.view();
    std::string_view widget = widgetType.view();
    // The size test comes first so that the index is in range: for "tree" and "tree<Bar>" it reads
    // position 4. A selector type that itself contains "<" matches only by equality.
    return widget.size() > selector.size() && widget[selector.size()] == '<' && widget.starts_with(selector) &&
           selector.find('<') == std::string_view::npos;
}

bool SelectorMatcher::subjectNamesMatch(const SelectorEntry& entry, const IStyleNode& node) {
    return namesMatch(entry.typeName, entry.styleName, entry.elementName, node);
}

bool SelectorMatcher::ancestorsMatch(const SelectorEntry& entry, const IStyleNode& node, bool withAttributes) {
    if (entry.ancestors.empty()) {
        return true;
    }
    // Take a condition "list" whose direct parent must be "window", and the parents list, panel,
    // list, window from the widget up. The first walk takes the lower list and fails at panel; the
    // next starts at panel, takes the higher list and matches window.
    const IStyleNode* start = node.styleParent();
    for (;;) {
        const IStyleNode* nearestMatch = nullptr;
        switch (walkAncestors(entry, start, withAttributes, nearestMatch)) {
        case eWalk::eMatched: return true;
        // No retry here: a start higher up would leave even fewer elements to search.
        case eWalk::ePastRoot: return false;
        case eWalk::eDirectParentFailed:
            // Try again with the nearest condition matched higher up. Starting anywhere up to the
            // element it matched this time would find that element again and fail the same way,
            // so the next start is the element above it.
            if (entry.ancestors.front().directParent || !nearestMatch) {
                return false;
            }
            start = nearestMatch->styleParent();
            break;
        }
    }
}

bool SelectorMatcher::matchesWithAttributes(const SelectorEntry& entry, const IStyleNode& node) {
    return subjectNamesMatch(entry, node) && attributesPass(entry.attributes, node) &&
           ancestorsMatch(entry, node, true);
}

bool SelectorMatcher::attributesPass(const AttributeConditions& conditions, const IStyleNode& node) {
    for (const auto& [name, list] : conditions) {
        // Read once per name, since all conditions in the list test the same answer. Every one
        // must pass, and an empty set of conditions passes too.
        AttibuteSelector::tAnswer answer = readAttribute(node, name);
        for (const tAttrSelector& condition : list) {
            if (!conditionPasses(condition, answer)) {
                return false;
            }
        }
    }
    return true;
}

bool SelectorMatcher::conditionPasses(const tAttrSelector& condition, const AttibuteSelector::tAnswer& answer) {
    if (const bool* flag = std::get_if<bool>(&answer)) {
        // A flag knows only equal and not equal: any rule but eNotEqual tests equality, and any
        // value but "true" or "yes" means false.
        bool expected = condition.value == "true" || condition.value == "yes";
        return condition.rule == AttibuteSelector::eNotEqual ? *flag != expected : *flag == expected;
    }
    const std::string* text = std::get_if<std::string>(&answer);
    if (!text) {
        // A missing attribute fails every condition, eNotEqual included.
        return false;
    }
    const std::string& value = condition.value;
    switch (condition.rule) {
    case AttibuteSelector::eEquals: return *text == value;
    case AttibuteSelector::eBeginsWith: return text->starts_with(value);
    case AttibuteSelector::eEndsWith: return text->ends_with(value);
    case AttibuteSelector::eContains:
    case AttibuteSelector::eContainsText: return text->find(value) != std::string::npos;
    case AttibuteSelector::eNotEqual: return *text != value;
    case AttibuteSelector::eNoRule: break;
    }
    return false;
}

AttibuteSelector::tAnswer SelectorMatcher::readAttribute(const IStyleNode& node, GP::InternedName name) {
    // Own attributes come first, so a widget can replace a built-in answer. The answer is then
    // text: an own "true" does not equal "yes".
    if (const std::string* own = node.attribute(name)) {
        return *own;
    }
    static const GP::InternedName kGetClass("getClass");
    static const GP::InternedName kGetStyle("getStyle");
    static const GP::InternedName kGetId("getId");
    static const GP::InternedName kIsHorizontal("isHorizontal");
    if (name == kGetClass) {
        return node.typeName().str();
    }
    if (name == kGetStyle) {
        return node.styleName().str();
    }
    if (name == kGetId) {
        return node.elementName().str();
    }
    if (name == kIsHorizontal) {
        if (std::optional<bool> horizontal = node.isHorizontal()) {
            return *horizontal;
        }
    }
    return AttibuteSelector::tDoesntExist{};
}

}  // namespace Orv::Wisp
