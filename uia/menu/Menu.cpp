/*
 * Builds a tree of menu items, each submenu owned by its item, and searches it recursively by
 * command id.
 */
#include "uia/menu/Menu.h"

namespace Orv::UIA {

void Menu::appendItem(std::string text, int32_t commandId) {
    tItem item;
    item.text = std::move(text);
    item.commandId = commandId;
    m_items.push_back(std::move(item));
}

void Menu::appendSeparator() {
    tItem item;
    item.separator = true;
    m_items.push_back(std::move(item));
}

Menu& Menu::appendSubmenu(std::string text) {
    tItem item;
    item.text = std::move(text);
    item.submenu = std::make_unique<Menu>();
    m_items.push_back(std::move(item));
    // The submenu lives on the heap, so this reference stays valid when m_items grows and moves
    // its items.
    return *m_items.back().submenu;
}

bool Menu::enableCommand(int32_t commandId, bool enabled) {
    bool found = false;
    for (tItem& item : m_items) {
        if (item.submenu) {
            // The recursive call stands before "|| found" so that short-circuiting cannot skip
            // later submenus after a match.
            found = item.submenu->enableCommand(commandId, enabled) || found;
        } else if (!item.separator && item.commandId == commandId) {
            item.enabled = enabled;
            found = true;
        }
    }
    return found;
}

std::optional<bool> Menu::isCommandEnabled(int32_t commandId) const {
    for (const tItem& item : m_items) {
        if (item.submenu) {
            // Tests whether a value is present, not the value itself: a disabled match also ends
            // the search.
            if (auto enabled = item.submenu->isCommandEnabled(commandId)) return enabled;
        } else if (!item.separator && item.commandId == commandId) {
            return item.enabled;
        }
    }
    return std::nullopt;
}

}  // namespace Orv::UIA
