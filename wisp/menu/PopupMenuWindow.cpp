/*
 * Draws one level of a popup menu as a column of widget rows and hands its input to a handler. The
 * constructor applies a fixed stylesheet, then builds a row per menu item and fits the text
 * widths, so preferredSize can answer before open creates the native window. The rectangle given
 * to open is kept and serves as the origin for converting between screen points and rows.
 * Highlighting only changes the selected state of the row widgets; which row that is gets decided
 * outside, from the events handleEvent forwards.
 */
#include "wisp/menu/PopupMenuWindow.h"

#include "uia/app/EventCodes.h"
#include "uia/font/Font.h"
#include "uia/menu/Menu.h"
#include "uia/window/WindowCreationParams.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/widgets/Bar.h"
#include "wisp/widgets/Label.h"

#include <algorithm>

namespace Orv::Wisp {

namespace {

// The look of every popup menu, whatever the application's stylesheet says: a light panel with
// a grey border, dark text, the highlighted item in white on blue, disabled items greyed.
constexpr const char* kPopupMenuStyle = R"(
Bar.popupMenu { background-color: rgb(248, 248, 248); background-border-color: rgb(112, 112, 112); margin: 2px; }
Bar.popupItem { height: 22px; margin-left: 8px; margin-right: 4px;
                background-color: no; background-border-color: no; }
Bar.popupItem:selected { background-color: rgb(38, 92, 168); }
Label.popupText { font-size: 12; vertical-alignment: center; horizontal-alignment: left;
                  foreground-color: rgb(16, 16, 16); background-color: no; background-border-color: no; }
Label.popupMark { width: 14px; font-size: 12; vertical-alignment: center; horizontal-alignment: right;
                  foreground-color: rgb(16, 16, 16); background-color: no; background-border-color: no; }
Label.popupText:selected { foreground-color: rgb(255, 255, 255); }
Label.popupMark:selected { foreground-color: rgb(255, 255, 255); }
Label.popupText:!enabled { foreground-color: rgb(160, 160, 160); }
Label.popupMark:!enabled { foreground-color: rgb(160, 160, 160); }
Bar.popupSeparator { height: 7px; margin-top: 3px; margin-left: 4px; margin-right: 4px;
                     background-color: no; background-border-color: no; }
Bar.popupSeparatorLine { height: 1px; background-color: rgb(200, 200, 200); background-border-color: no; }
)";

// The mark after a submenu's text (a small right-pointing triangle).
constexpr const char* kSubmenuMark = "\xE2\x96\xB8";

// These names have to match the class selectors in kPopupMenuStyle; a name changed in one place
// only leaves its widgets without their rules.
const GP::InternedName kMenuStyle("popupMenu");
const GP::InternedName kItemStyle("popupItem");
const GP::InternedName kTextStyle("popupText");
const GP::InternedName kMarkStyle("popupMark");
const GP::InternedName kSeparatorStyle("popupSeparator");
const GP::InternedName kSeparatorLineStyle("popupSeparatorLine");

// The new sheet shares the resources of the application's stylesheet but takes none of its rules,
// so the menu looks the same under every skin.
std::shared_ptr<StyleSheet> popupMenuStyleSheet() {
    auto sheet = std::make_shared<StyleSheet>(ManagerContainer::instance().styleManager().styleSheet().resources());
    sheet->loadFromString(kPopupMenuStyle);
    return sheet;
}

}  // namespace

PopupMenuWindow::PopupMenuWindow(const UIA::Menu& menu, InputHandler handler)
    : m_menu(menu), m_handler(std::move(handler)) {
    // The sheet has to be in place before build, which measures texts with the fonts the styles
    // give them.
    setStyleSheet(popupMenuStyleSheet());
    build();
}

PopupMenuWindow::~PopupMenuWindow() = default;

void PopupMenuWindow::build() {
    m_column = std::make_shared<Bar>();
    m_column->setup(Bar::eTopToBottom, kMenuStyle);
    // Separators get a row too, so an index into m_rows is also the index of the item in the menu;
    // itemAt and setHighlighted rely on this.
    for (size_t index = 0; index < m_menu.itemCount(); ++index) {
        const UIA::Menu::tItem& item = m_menu.itemAt(index);
        tRow row;
        row.row = std::make_shared<Bar>();
        if (item.separator) {
            m_column->addChild(GP::InternedName("Separator"), row.row);
            row.row->setup(Bar::eTopToBottom, kSeparatorStyle);
            // The visible line is a bar of its own inside the row: 3 pixels of top margin, the 1
            // pixel line and 3 pixels left over make up the row's height of 7.
            auto line = std::make_shared<Bar>();
            row.row->addChild(GP::InternedName("Line"), line);
            line->setup(Bar::eTopToBottom, kSeparatorLineStyle);
        } else {
            m_column->addChild(GP::InternedName("Item"), row.row);
            row.row->setup(Bar::eLeftToRight, kItemStyle);
            row.text = std::make_shared<Label>();
            row.row->addChild(GP::InternedName("Text"), row.text);
            row.text->setup(item.text, kTextStyle);
            row.mark = std::make_shared<Label>();
            row.row->addChild(GP::InternedName("Mark"), row.mark);
            // Items without a submenu get an empty mark, so that text and mark are either both set
            // or both null in a row and the column of marks takes the same width everywhere.
            row.mark->setup(item.submenu ? kSubmenuMark : "", kMarkStyle);
            row.row->setEnabled(item.enabled);
        }
        m_rows.push_back(std::move(row));
    }
    setRoot(m_column, GP::InternedName("PopupMenu"));
    // With the styles applied the fonts are known: every text gets the width of the widest.
    int32_t textWidth = 0;
    for (const tRow& row : m_rows) {
        if (row.text && row.text->font())
            textWidth = std::max(textWidth, row.text->font()->textWidth(row.text->text()));
    }
    for (const tRow& row : m_rows) {
        if (row.text) row.text->setWidth(textWidth);
    }
    // The text widths were changed after the styles were applied, so the rows have to be laid out
    // again before their rectangles are used.
    relayout();
}

// Takes the widest row and the sum of the row heights, then adds the column's margins. A row's
// margins count towards its width but not its height, which already contains them. With a text
// width of 60, an item row needs 8 + 60 + 14 + 4 = 86 pixels; two items and a separator are 22 + 7
// + 22 = 51 high, and the column's 2 pixels on each side make the result 90 by 55.
GP::Size PopupMenuWindow::preferredSize() const {
    const Widget::Box& outside = m_column->margins();
    int32_t width = 0;
    int32_t height = 0;
    for (const tRow& row : m_rows) {
        int32_t rowWidth = row.row->margins().left + row.row->margins().right;
        if (row.text) rowWidth += row.text->width() + row.mark->width();
        width = std::max(width, rowWidth);
        height += row.row->height();
    }
    return {outside.left + width + outside.right, outside.top + height + outside.bottom};
}

// The rectangle is the client area in screen pixels, so a size from preferredSize can be used
// unchanged. On failure nothing is shown and the stored rectangle keeps its old value.
bool PopupMenuWindow::open(const GP::Rect& screenRect) {
    UIA::WindowCreationParams params;
    params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                   UIA::WindowCreationParams::eSizeInPixels | UIA::WindowCreationParams::ePositionGiven |
                   UIA::WindowCreationParams::ePositionInPixels;
    params.styleFlags = UIA::WindowCreationParams::ePopupMenu;
    params.rect = screenRect;
    if (!create(params)) return false;
    // Stored before the window is shown, so that points are converted with the right origin once
    // the pointer can reach it.
    m_screenRect = screenRect;
    show();
    return true;
}

// Rows without a text are separators and are skipped, while disabled items are still found. With
// the window at (300, 200), the point (310, 230) becomes (10, 30); the first item covers y from 2
// up to 24, so a second item below it is the one hit.
std::optional<size_t> PopupMenuWindow::itemAt(GP::Point screenPixels) const {
    const int32_t x = screenPixels.x - m_screenRect.left;
    const int32_t y = screenPixels.y - m_screenRect.top;
    for (size_t index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].text && m_rows[index].row->paneRect().contains(x, y)) return index;
    }
    return std::nullopt;
}

GP::Rect PopupMenuWindow::itemScreenRect(size_t index) const {
    return m_rows.at(index).row->paneRect().offset(m_screenRect.left, m_screenRect.top);
}

// The stylesheet has separate :selected rules for the row, the text and the mark, so each widget
// has to be told.
void PopupMenuWindow::setRowSelected(size_t index, bool selected) {
    const tRow& row = m_rows.at(index);
    row.row->setSelected(selected);
    if (row.text) {
        row.text->setSelected(selected);
        row.mark->setSelected(selected);
    }
}

void PopupMenuWindow::setHighlighted(std::optional<size_t> index) {
    if (index == m_highlighted) return;
    if (m_highlighted) setRowSelected(*m_highlighted, false);
    m_highlighted = index;
    if (m_highlighted) setRowSelected(*m_highlighted, true);
}

// Afterwards handleEvent still consumes the same pointer and key events, but nobody receives them.
void PopupMenuWindow::stopInput() { m_handler = nullptr; }

void PopupMenuWindow::forwardInput(uint32_t type, void* data) {
    // A copy: the handler may close the menu and stop this window's input while it runs.
    if (m_handler) {
        InputHandler handler = m_handler;
        handler(*this, type, data);
    }
}

// Answering true keeps an event from the base class. Destruction is the one event that goes both
// to the handler and to the base class.
bool PopupMenuWindow::handleEvent(uint32_t type, void* data, void* context) {
    switch (type) {
    case UIA::eMouseButton:
    case UIA::eMouseDrag:
    case UIA::eMouseMove:
    case UIA::eKeyDown:
    case UIA::eCaptureLost: forwardInput(type, data); return true;
    case UIA::eWindowDestroyed:
        // Destroyed from outside the menu: the menu cannot go on without it.
        forwardInput(type, data);
        return Window<UIA::StandaloneWindow>::handleEvent(type, data, context);
    // The popup menu follows the pointer itself; the widgets only show what it decided.
    case UIA::eMouseWheel:
    case UIA::eMouseEnter:
    case UIA::eMouseLeave:
    case UIA::eKeyUp:
    case UIA::eTextInput: return true;
    default: return Window<UIA::StandaloneWindow>::handleEvent(type, data, context);
    }
}

}  // namespace Orv::Wisp
