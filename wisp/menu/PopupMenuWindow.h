#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Size.h"
#include "uia/window/StandaloneWindow.h"
#include "wisp/core/Window.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Orv::UIA {
class Menu;
}

namespace Orv::Wisp {

class Bar;
class Label;
class Widget;

// One level of an open popup menu: the items of one menu drawn with the library's widgets in
// their built-in look (texts, separators, disabled items greyed, a mark on submenus, the
// highlighted item), in a popup-menu window. It knows where its items lie on the screen; what
// the pointer and the keys do is decided by the popup menu, which receives every input event.
class PopupMenuWindow : public Window<UIA::StandaloneWindow> {
public:
    // Pointer, key and grab events of the window, and its destruction, with the window they came to.
    using InputHandler = std::function<void(PopupMenuWindow& window, uint32_t type, void* data)>;

    // Builds the widgets of `menu`, which must outlive the window.
    PopupMenuWindow(const UIA::Menu& menu, InputHandler handler);
    ~PopupMenuWindow() override;

    // The size the items need, in pixels.
    GP::Size preferredSize() const;
    // Creates the native window at a rectangle of the screen (pixels) and shows it.
    bool open(const GP::Rect& screenRect);

    const UIA::Menu& menu() const { return m_menu; }
    const GP::Rect& screenRect() const { return m_screenRect; }
    // The item under a point of the screen; nothing over a separator, a border or elsewhere.
    std::optional<size_t> itemAt(GP::Point screenPixels) const;
    // The screen rectangle of an item's row.
    GP::Rect itemScreenRect(size_t index) const;
    std::optional<size_t> highlighted() const { return m_highlighted; }
    void setHighlighted(std::optional<size_t> index);
    // The menu is done with this window: its input goes nowhere from now on.
    void stopInput();

    bool handleEvent(uint32_t type, void* data, void* context) override;

private:
    // The widgets of one item: the row, and for a real item its text and its submenu mark.
    struct tRow {
        std::shared_ptr<Bar> row;
        std::shared_ptr<Label> text;
        std::shared_ptr<Label> mark;
    };

    void build();
    void setRowSelected(size_t index, bool selected);
    void forwardInput(uint32_t type, void* data);

    const UIA::Menu& m_menu;
    InputHandler m_handler;
    std::shared_ptr<Bar> m_column;
    std::vector<tRow> m_rows;
    GP::Rect m_screenRect;
    std::optional<size_t> m_highlighted;
};

}  // namespace Orv::Wisp
