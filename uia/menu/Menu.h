#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {

// A menu as the platform layer keeps it: items with their texts and command ids, separators and
// submenus. It stands for the system's menu objects; popup menus and menu bars are drawn from it.
class Menu {
public:
    struct tItem {
        std::string text;
        int32_t commandId = 0;  // 0 for separators and submenus
        bool enabled = true;
        bool separator = false;
        std::unique_ptr<Menu> submenu;
    };

    void appendItem(std::string text, int32_t commandId);
    void appendSeparator();
    // The new submenu, to be filled by the caller.
    Menu& appendSubmenu(std::string text);

    size_t itemCount() const { return m_items.size(); }
    const tItem& itemAt(size_t index) const { return m_items.at(index); }
    bool isSubmenu(size_t index) const { return index < m_items.size() && m_items[index].submenu != nullptr; }

    // Enables or disables every item with the command id, in this menu and all its submenus;
    // false when no item has it.
    bool enableCommand(int32_t commandId, bool enabled);
    // Whether the first item with the command id (depth first) is enabled; nothing without one.
    std::optional<bool> isCommandEnabled(int32_t commandId) const;

private:
    std::vector<tItem> m_items;
};

// A handle on a menu, owned elsewhere, as callers pass menus around.
class HMenu {
public:
    HMenu() = default;
    explicit HMenu(Menu* menu) : m_menu(menu) {}

    Menu* get() const { return m_menu; }
    explicit operator bool() const { return m_menu != nullptr; }
    // The utilities on the handle; a null handle has no items and enables nothing.
    size_t itemCount() const { return m_menu ? m_menu->itemCount() : 0; }
    bool enableCommand(int32_t commandId, bool enabled) const {
        return m_menu && m_menu->enableCommand(commandId, enabled);
    }

private:
    Menu* m_menu = nullptr;
};

// A window's menu bar: its top items are the menus' titles.
class HMenuBar : public HMenu {
public:
    using HMenu::HMenu;
};

}  // namespace Orv::UIA
