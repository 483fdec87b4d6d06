#include "wisp/core/Pane.h"

#include "wisp/core/Widget.h"
#include "wisp/style/StyleManager.h"

#include <algorithm>

namespace Orv::Wisp {

Pane::~Pane() {
    if (m_root) {
        m_root->attachToPane(nullptr);
    }
}

void Pane::setRoot(std::shared_ptr<Widget> root, GP::InternedName elementName) {
    if (m_root) {
        m_root->attachToPane(nullptr);
    }
    m_root = std::move(root);
    if (m_root) {
        m_root->m_elementName = elementName;
        m_root->attachToPane(this);
        m_root->markStyleUpdateDue(true);
    }
}

void Pane::setStyleSheet(std::shared_ptr<StyleSheet> sheet) { m_styleSheet = std::move(sheet); }

StyleSheet* Pane::styleSheet() const {
    if (m_styleSheet) {
        return m_styleSheet.get();
    }
    StyleManager* manager = StyleManager::current();
    return manager ? &manager->styleSheet() : nullptr;
}

void Pane::setPointerButtonDown(size_t button, bool down) {
    if (button < m_buttonsDown.size()) {
        m_buttonsDown[button] = down ? 1 : 0;
    }
}

bool Pane::anyPointerButtonDown() const {
    return std::any_of(m_buttonsDown.begin(), m_buttonsDown.end(), [](uint8_t down) { return down != 0; });
}

void Pane::forgetWidget(const Widget* widget) {
    for (Widget** slot : {&m_hovered, &m_pressed, &m_focused, &m_textInput}) {
        if (*slot == widget) {
            *slot = nullptr;
        }
    }
}

}  // namespace Orv::Wisp
