#include "wisp/core/Widget.h"

#include "wisp/core/Pane.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/WidgetStyle.h"

#include <algorithm>

namespace Orv::Wisp {

Widget::~Widget() {
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->attachToPane(nullptr);
        child->m_parent = nullptr;
    }
    if (m_pane) {
        m_pane->forgetWidget(this);
    }
    if (StyleManager* manager = StyleManager::current()) {
        manager->forgetWidget(*this);
    } else {
        StyleSheet::dropCachedCandidatesEverywhere(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Tree

void Widget::addChild(GP::InternedName elementName, std::shared_ptr<Widget> child) {
    if (!child || child.get() == this) {
        return;
    }
    if (child->m_parent) {
        child->m_parent->removeChild(child.get());
    }
    child->m_elementName = elementName;
    child->m_parent = this;
    child->attachToPane(m_pane);
    child->markStyleUpdateDue(true);
    StyleSheet::dropCachedCandidatesEverywhere(this);
    m_children.push_back(std::move(child));
}

void Widget::removeChild(Widget* child) {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [child](const std::shared_ptr<Widget>& held) { return held.get() == child; });
    if (found == m_children.end()) {
        return;
    }
    std::shared_ptr<Widget> keepAlive = std::move(*found);
    m_children.erase(found);
    keepAlive->attachToPane(nullptr);
    keepAlive->m_parent = nullptr;
}

void Widget::attachToPane(Pane* pane) {
    if (m_pane != pane) {
        if (m_pane) {
            m_pane->forgetWidget(this);
        }
        m_pane = pane;
        StyleSheet::dropCachedCandidatesEverywhere(this);
        m_flags |= eStyleUpdateDue;
    }
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->attachToPane(pane);
    }
}

// ---------------------------------------------------------------------------------------------
// Names, attributes and flags

GP::InternedName Widget::typeName() const {
    static const GP::InternedName kTypeName("Widget");
    return kTypeName;
}

void Widget::setStyle(GP::InternedName styleName) {
    if (!styleName.empty()) {
        m_styleName = styleName;
        dropCachedStyleDeep();
    }
    markStyleUpdateDue(true);
}

void Widget::dropCachedStyleDeep() {
    StyleSheet::dropCachedCandidatesEverywhere(this);
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->dropCachedStyleDeep();
    }
}

void Widget::setAttribute(GP::InternedName name, std::string value) {
    auto [position, inserted] = m_attributes.try_emplace(name);
    if (!inserted && position->second == value) {
        return;
    }
    position->second = std::move(value);
    markStyleUpdateDue(true);
}

const std::string* Widget::attribute(GP::InternedName name) const {
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

void Widget::setFlags(uint32_t flags, bool on) { m_flags = on ? (m_flags | flags) : (m_flags & ~flags); }

void Widget::markStyleUpdateDue(bool includingDescendants) {
    m_flags |= eStyleUpdateDue;
    if (includingDescendants) {
        for (const std::shared_ptr<Widget>& child : m_children) {
            child->markStyleUpdateDue(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Style

const IStyleNode* Widget::styleRoot() const { return m_pane ? m_pane->root() : nullptr; }

uint32_t Widget::styleStates() const {
    uint32_t states = 0;
    if (hasFlags(eEnabled | eEnabledInEffect)) {
        states |= StyleState::bit(StyleState::eEnabled);
    }
    if (hasFlags(eSelected)) {
        states |= StyleState::bit(StyleState::eSelected);
    }
    if (m_pane) {
        if (m_pane->pressedWidget() == this && m_pane->anyPointerButtonDown()) {
            states |= StyleState::bit(StyleState::eDown);
        }
        if (m_pane->hoveredWidget() == this) {
            states |= StyleState::bit(StyleState::eOver);
        }
        if (m_pane->focusedWidget() == this) {
            states |= StyleState::bit(StyleState::eFocus);
        }
        if (m_pane->textInputWidget() == this) {
            states |= StyleState::bit(StyleState::eInput);
        }
    }
    if (isDormant()) {
        states |= StyleState::bit(StyleState::eDormant);
    }
    return states;
}

StyleSheet* Widget::styleSheet() const { return m_pane ? m_pane->styleSheet() : nullptr; }

namespace {

// Runs a getter against the widget's sheet; without a sheet the default stands, not found.
template <class T, class Getter>
T queryStyle(StyleSheet* sheet, const Widget& widget, T fallback, bool* found, Getter getter) {
    if (!sheet) {
        if (found) {
            *found = false;
        }
        return fallback;
    }
    return getter(StyleQuery(*sheet, widget));
}

}  // namespace

int32_t Widget::styleInteger(GP::InternedName name, int32_t fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.integer(name, fallback, found); });
}

uint32_t Widget::styleColour(GP::InternedName name, uint32_t fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.colour(name, fallback, found); });
}

std::string Widget::styleString(GP::InternedName name, const std::string& fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.string(name, fallback, found); });
}

bool Widget::styleBool(GP::InternedName name, bool fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.boolean(name, fallback, found); });
}

StyleQuery::Box Widget::styleBox(StyleQuery::eBox which) const {
    StyleSheet* sheet = styleSheet();
    return sheet ? StyleQuery(*sheet, *this).box(which) : StyleQuery::Box{};
}

FontPtr Widget::font() const {
    static const GP::InternedName kFont("font");
    StyleSheet* sheet = styleSheet();
    return sheet ? StyleQuery(*sheet, *this).font(kFont) : nullptr;
}

const WidgetStyle* Widget::refreshWidgetStyle() {
    StyleSheet* sheet = styleSheet();
    StyleManager* manager = StyleManager::current();
    if (!sheet || !manager) {
        return nullptr;
    }
    return &manager->refreshWidgetStyle(*this, *sheet);
}

uint32_t Widget::styleSlotColour(int32_t slot, int32_t colourIndex, bool border) const {
    StyleSheet* sheet = styleSheet();
    StyleManager* manager = StyleManager::current();
    const WidgetStyle* style = manager ? manager->widgetStyle(*this) : nullptr;
    if (!sheet || !style) {
        return 0;
    }
    return style->resolveColour(slot, colourIndex, border, *sheet, *this);
}

}  // namespace Orv::Wisp
