#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orv::UIA {
class EventTarget;
class Menu;
}  // namespace Orv::UIA

namespace Orv::Wisp {

class PopupMenuWindow;

// A menu popped up at a point of the screen, drawn by the widget library in windows of its own,
// one per open level. While it is open it holds the pointer and the keyboard: the item under the
// pointer is highlighted and an enabled submenu opens beside its item; Up and Down move through
// the enabled items, Right and Left go into and out of submenus, Return chooses. Choosing an
// enabled item closes the menu and its submenus and sends the item's command id (eCommand) to
// the target through the loop, once the menu is gone; a click outside every level, Escape or the
// loss of the grab close it without a command.
class PopupMenu {
public:
    // Opens `menu` with its top-left corner at a point of the screen (pixels), flipped left or up
    // where it would leave the work area of that screen, and returns at once. `menu` and `target`
    // must outlive the returned object; destroying it closes the menu and drops a command not yet
    // delivered. Null when no window could be made or the pointer and keyboard cannot be held.
    static std::unique_ptr<PopupMenu> open(const UIA::Menu& menu, GP::Point screenPixels, UIA::EventTarget& target);

    ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    bool isOpen() const { return !m_levels.empty(); }
    // Closes every level without a command.
    void close();

    // The open levels: the menu first, then each open submenu.
    size_t levelCount() const { return m_levels.size(); }
    const PopupMenuWindow& level(size_t index) const { return *m_levels.at(index); }

private:
    explicit PopupMenu(UIA::EventTarget& target);

    bool openLevel(const UIA::Menu& menu, const GP::Rect& anchor);
    // Closes the level of that index and every level after it.
    void closeLevelsFrom(size_t first);
    void handleInput(PopupMenuWindow& window, uint32_t type, void* data);
    void handleButton(GP::Point screenPixels, bool press);
    void handleKey(uint32_t keyWord);
    // The pointer is over a point of the screen: highlight and open what lies under it.
    void pointAt(GP::Point screenPixels);
    // The innermost level with an item under the point, and the item.
    std::optional<std::pair<size_t, size_t>> itemAt(GP::Point screenPixels) const;
    bool isInside(GP::Point screenPixels) const;
    bool isChoosable(size_t level, size_t item) const;
    bool isEnabledSubmenu(size_t level, size_t item) const;
    bool openSubmenu(size_t level, size_t item);
    // Opens a submenu from the keyboard, with its first enabled item highlighted.
    void enterSubmenu(size_t level, size_t item);
    // Highlights the next enabled item of the innermost level, forwards (1) or back (-1), round
    // the end.
    void moveHighlight(int step);
    void choose(int32_t commandId);

    UIA::EventTarget& m_target;
    GP::Rect m_workArea;
    std::vector<std::unique_ptr<PopupMenuWindow>> m_levels;
    // A release chooses only after a press inside the menu or a move of the pointer since it
    // opened, so that the release of the press that opened it chooses nothing where it stands.
    bool m_pressSeen = false;
    bool m_pointerMoved = false;
    std::optional<GP::Point> m_lastPointer;
    // Commands on their way through the loop are delivered only while this lives.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace Orv::Wisp
