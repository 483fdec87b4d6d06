#pragma once

#include "gp/text/InternedName.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Orv::Wisp {

class StyleSheet;
class Widget;

// Hosts one widget tree and tracks the pointer over it: the hovered, pressed, focused and
// text-input widgets and the pointer buttons held. A pane may carry its own style sheet; without
// one its widgets use the style manager's sheet.
class Pane {
public:
    static constexpr size_t kPointerButtons = 8;

    Pane() = default;
    virtual ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // Detaches the previous root, attaches the new one under the element name and marks its
    // subtree for a style update.
    void setRoot(std::shared_ptr<Widget> root, GP::InternedName elementName);
    Widget* root() const { return m_root.get(); }

    void setStyleSheet(std::shared_ptr<StyleSheet> sheet);
    StyleSheet* ownStyleSheet() const { return m_styleSheet.get(); }
    // The sheet the pane's widgets use: its own, else the style manager's (null without either).
    StyleSheet* styleSheet() const;

    Widget* hoveredWidget() const { return m_hovered; }
    Widget* pressedWidget() const { return m_pressed; }
    Widget* focusedWidget() const { return m_focused; }
    Widget* textInputWidget() const { return m_textInput; }
    void setHoveredWidget(Widget* widget) { m_hovered = widget; }
    void setPressedWidget(Widget* widget) { m_pressed = widget; }
    void setFocusedWidget(Widget* widget) { m_focused = widget; }
    void setTextInputWidget(Widget* widget) { m_textInput = widget; }

    void setPointerButtonDown(size_t button, bool down);
    bool anyPointerButtonDown() const;

    // Clears every tracking slot that refers to the widget (it leaves the pane).
    void forgetWidget(const Widget* widget);

private:
    std::shared_ptr<StyleSheet> m_styleSheet;
    std::shared_ptr<Widget> m_root;
    Widget* m_hovered = nullptr;
    Widget* m_pressed = nullptr;
    Widget* m_focused = nullptr;
    Widget* m_textInput = nullptr;
    std::array<uint8_t, kPointerButtons> m_buttonsDown{};
};

}  // namespace Orv::Wisp
