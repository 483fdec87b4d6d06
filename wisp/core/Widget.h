#pragma once

#include "gp/text/InternedName.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/Property.h"
#include "wisp/style/StyleQuery.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Wisp {

class Pane;
class StyleSheet;
class WidgetStyle;

// The shared, tree-structured base of every visible element. Parents own their children by
// shared pointer; a widget knows its parent and its pane by plain pointer.
//
// This part of the class carries what style resolution reads: the tree, the type, style and
// element names, the attributes, the state flags and the pane's pointer tracking. Style lookups
// go to the pane's own style sheet, or to the style manager's when the pane has none.
class Widget : public std::enable_shared_from_this<Widget>, public IStyleNode {
public:
    enum eFlags : uint32_t {
        eVisible = 0x1,
        eShown = 0x2,
        eParentShown = 0x4,
        ePaints = 0x8,
        eEnabled = 0x10,
        eEnabledInEffect = 0x20,
        eSelected = 0x40,
        eRepaintWhenHovered = 0x80,
        eFocusable = 0x100,
        eHoverMovesWhilePressed = 0x200,
        eTextInput = 0x400,
        ePositioned = 0x800,
        eLayoutByParent = 0x1000,
        ePaintsBeforeChildren = 0x2000,
        ePaintsAfterChildren = 0x4000,
        eGeometryChanged = 0x8000,
        eDirtyWholeClip = 0x20000,
        eDirtyInsideMargins = 0x40000,
        eStyleUpdateDue = 0x80000,
    };
    static constexpr uint32_t kInitialFlags = eVisible | eParentShown | ePaints | eEnabled | eEnabledInEffect |
                                              eLayoutByParent | ePaintsBeforeChildren | eStyleUpdateDue;

    using Attributes = std::map<GP::InternedName, std::string>;

    Widget() = default;
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // --- Tree -----------------------------------------------------------------------------------

    // Adopts the child under the element name: it leaves its previous parent, joins this
    // widget's pane with its subtree and is due for a style update.
    void addChild(GP::InternedName elementName, std::shared_ptr<Widget> child);
    void removeChild(Widget* child);

    Widget* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<Widget>>& children() const { return m_children; }
    Pane* pane() const { return m_pane; }

    // --- Names, attributes and flags ------------------------------------------------------------

    // The interned type name of the widget's class; every widget kind answers its own.
    GP::InternedName typeName() const override;
    GP::InternedName styleName() const override { return m_styleName; }
    GP::InternedName elementName() const override { return m_elementName; }

    // Sets the style name (the empty name keeps the current one) and marks the widget and its
    // descendants for a style update.
    void setStyle(GP::InternedName styleName);

    // Stores the attribute; a changed value marks the widget and its descendants for a style
    // update. Attribute conditions are tested at every lookup, so no cached match is dropped.
    void setAttribute(GP::InternedName name, std::string value);
    const std::string* attribute(GP::InternedName name) const override;
    const Attributes& attributes() const { return m_attributes; }

    uint32_t flags() const { return m_flags; }
    bool hasFlags(uint32_t flags) const { return (m_flags & flags) == flags; }
    void setFlags(uint32_t flags, bool on);
    void setVisible(bool visible) { setFlags(eVisible, visible); }
    void setEnabled(bool enabled) { setFlags(eEnabled, enabled); }
    void setSelected(bool selected) { setFlags(eSelected, selected); }
    bool styleUpdateDue() const { return hasFlags(eStyleUpdateDue); }
    void markStyleUpdateDue(bool includingDescendants);

    // Whether the widget counts as dormant for the "dormant" state; false unless a kind says so.
    virtual bool isDormant() const { return false; }

    // --- Style ----------------------------------------------------------------------------------

    const IStyleNode* styleParent() const override { return m_parent; }
    const IStyleNode* styleRoot() const override;
    uint32_t styleStates() const override;

    // The sheet the widget's lookups use, or null when it is not in a pane.
    StyleSheet* styleSheet() const;

    // Typed getters: each answers the default when the widget is not in a pane or no rule
    // applies, and can tell whether a value was found.
    int32_t styleInteger(GP::InternedName name, int32_t fallback = 0, bool* found = nullptr) const;
    uint32_t styleColour(GP::InternedName name, uint32_t fallback = 0, bool* found = nullptr) const;
    std::string styleString(GP::InternedName name, const std::string& fallback = {}, bool* found = nullptr) const;
    bool styleBool(GP::InternedName name, bool fallback = false, bool* found = nullptr) const;
    StyleQuery::Box styleBox(StyleQuery::eBox which) const;
    // The font that applies; the resource manager's default font when no rule gives one.
    FontPtr font() const;

    // Refreshes the widget's WidgetStyle against its sheet (the first step of a style update)
    // and answers it; null when the widget is not in a pane.
    const WidgetStyle* refreshWidgetStyle();
    // Colour slot `slot` through its palette, for the current states (0 when nothing applies).
    uint32_t styleSlotColour(int32_t slot, int32_t colourIndex, bool border) const;

protected:
    // Joins the widget and its subtree to a pane (or detaches them with null). A widget that
    // changes pane is due for a style update and its cached candidates are dropped.
    void attachToPane(Pane* pane);

private:
    friend class Pane;

    void dropCachedStyleDeep();

    GP::InternedName m_elementName;
    Widget* m_parent = nullptr;
    std::vector<std::shared_ptr<Widget>> m_children;
    Pane* m_pane = nullptr;
    GP::InternedName m_styleName;
    Attributes m_attributes;
    uint32_t m_flags = kInitialFlags;
};

}  // namespace Orv::Wisp
