/*
 * Turns parsed style rules back into readable text and writes it to a stream. For each block,
 * write prints one line per selector, then one indented line per declaration. Selector text is
 * assembled from elementText for the ancestors and the element itself, followed by the states;
 * value text joins the stored kind to its unit. Nothing is kept between blocks except the stream
 * reference, so that stream must outlive the dumper.
 */
#include "tools/stylecheck/StyleDump.h"

#include <fmt/format.h>

#include <array>

namespace Orv::Tools {

namespace {

// The names stand in the order of the eUnit values: value 1 gives "px", and 10 or more gives
// "unknown". A new unit needs its name at the matching position.
const char* unitName(Wisp::Property::eUnit unit) {
    static constexpr std::array<const char*, 10> kNames = {"none",   "px",     "%",    "bool",    "url",
                                                           "string", "colour", "font", "picture", "point"};
    auto index = static_cast<size_t>(unit);
    return index < kNames.size() ? kNames[index] : "unknown";
}

const char* ruleText(Wisp::AttibuteSelector::eRule rule) {
    switch (rule) {
    case Wisp::AttibuteSelector::eEquals: return "=";
    case Wisp::AttibuteSelector::eBeginsWith: return "^=";
    case Wisp::AttibuteSelector::eEndsWith: return "$=";
    case Wisp::AttibuteSelector::eContains:
    case Wisp::AttibuteSelector::eContainsText: return "*=";
    case Wisp::AttibuteSelector::eNotEqual: return "!=";
    case Wisp::AttibuteSelector::eNoRule: break;
    }
    // Reached for eNoRule, or for a value outside the enumeration.
    return "?";
}

// An empty type becomes "*", while an empty style or element is left out: type Button with style
// big gives "Button.big".
std::string elementText(GP::InternedName type, GP::InternedName style, GP::InternedName element,
                        const Wisp::AttributeConditions& attributes) {
    std::string text = type.empty() ? "*" : type.str();
    if (!style.empty()) {
        text += "." + style.str();
    }
    if (!element.empty()) {
        text += "#" + element.str();
    }
    for (const auto& [name, conditions] : attributes) {
        for (const Wisp::tAttrSelector& condition : conditions) {
            text += fmt::format("[{}{}{}]", condition.name.str(), ruleText(condition.rule), condition.value);
        }
    }
    return text;
}

}  // namespace

std::string StyleDump::selectorText(const Wisp::SelectorEntry& entry) {
    std::string text;
    // Ancestors are stored nearest first, so they are walked backwards. With B (directParent) then
    // A stored for element C, the text is "A B::C".
    for (auto ancestor = entry.ancestors.rbegin(); ancestor != entry.ancestors.rend(); ++ancestor) {
        text += elementText(ancestor->typeName, ancestor->styleName, ancestor->elementName, ancestor->attributes);
        text += ancestor->directParent ? "::" : " ";
    }
    text += elementText(entry.typeName, entry.styleName, entry.elementName, entry.attributes);
    for (int32_t i = 0; i < Wisp::StyleState::kCount; ++i) {
        if (entry.states[i] != Wisp::StyleState::eUnconstrained) {
            text += fmt::format(":{}{}", entry.states[i] == Wisp::StyleState::eMustBeOff ? "!" : "",
                                Wisp::StyleState::kNames[i]);
        }
    }
    return text;
}

std::string StyleDump::valueText(const Wisp::tPropertyValue& value) {
    // std::visit picks the overload by the stored type, so a new alternative in the value needs
    // one here. An int32_t 4 in pixels reads "integer 4 (unit px)".
    struct Describe {
        std::string operator()(float number) const { return fmt::format("real {}", number); }
        std::string operator()(uint32_t colour) const { return fmt::format("colour 0x{:08X}", colour); }
        std::string operator()(int32_t number) const { return fmt::format("integer {}", number); }
        std::string operator()(bool flag) const { return fmt::format("bool {}", flag); }
        std::string operator()(const std::string& text) const { return fmt::format("text \"{}\"", text); }
        std::string operator()(const Wisp::FontPtr&) const { return "font"; }
        std::string operator()(const Wisp::Point& point) const {
            return fmt::format("point ({}, {})", point.x, point.y);
        }
        std::string operator()(const Wisp::LazyPicture&) const { return "picture"; }
    };
    return fmt::format("{} (unit {})", std::visit(Describe{}, value.value), unitName(value.unit));
}

void StyleDump::write(const Wisp::StyleBlock& block) {
    for (const Wisp::SelectorEntry& entry : block.selectors) {
        m_out << fmt::format("{}:{}: {}  specificity 0x{:08X}\n", entry.fileName.str(), entry.line, selectorText(entry),
                             entry.specificity());
    }
    for (const Wisp::PropertyRecord& record : block.properties) {
        m_out << fmt::format("    {}: {}\n", record.name.str(), valueText(record.value));
    }
}

}  // namespace Orv::Tools
