/*
 * Runs a popup menu and its open submenus as a stack of windows, m_levels, with the first menu at
 * the front and the innermost submenu at the back. The windows report their events to handleInput,
 * which sends pointer positions, turned into screen pixels, to pointAt or handleButton, and keys
 * to handleKey. Pointing opens and closes submenus at any level, while keys act on the innermost
 * one. Choosing an item closes the whole stack first and then posts the command to the target
 * through the application.
 */
#include "wisp/menu/PopupMenu.h"

#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/input/InputEvents.h"
#include "uia/input/KeyCodes.h"
#include "uia/menu/Menu.h"
#include "uia/window/WindowSystem.h"
#include "wisp/menu/PopupMenuPlacement.h"
#include "wisp/menu/PopupMenuWindow.h"

namespace Orv::Wisp {

namespace {

// The work area of the screen showing a point; the primary screen's when none does.
GP::Rect workAreaAt(GP::Point screenPixels) {
    const UIA::WindowSystem* system = UIA::WindowSystem::current();
    if (system == nullptr) return {};
    for (const UIA::ScreenInfo& screen : system->screens().screens()) {
        if (screen.monitor.contains(screenPixels.x, screenPixels.y)) return screen.workArea;
    }
    return system->screens().primary().workArea;
}

}  // namespace

PopupMenu::PopupMenu(UIA::EventTarget& target) : m_target(target) {}

// The windows' callbacks capture this object and the windows are destroyed later by the loop, so
// their input has to be stopped before the object goes.
PopupMenu::~PopupMenu() { close(); }

std::unique_ptr<PopupMenu> PopupMenu::open(const UIA::Menu& menu, GP::Point screenPixels, UIA::EventTarget& target) {
    std::unique_ptr<PopupMenu> popup(new PopupMenu(target));
    popup->m_workArea = workAreaAt(screenPixels);
    // An anchor of no width or height: the first level is placed against a point, a submenu
    // against its parent's row.
    const GP::Rect anchor{screenPixels.x, screenPixels.y, screenPixels.x, screenPixels.y};
    // Only the first level takes the grab. If a step fails, the popup's destructor closes whatever
    // was opened.
    if (!popup->openLevel(menu, anchor) || !popup->m_levels.front()->grabInput(true)) return nullptr;
    return popup;
}

bool PopupMenu::openLevel(const UIA::Menu& menu, const GP::Rect& anchor) {
    auto window = std::make_unique<PopupMenuWindow>(
        menu, [this](PopupMenuWindow& from, uint32_t type, void* data) { handleInput(from, type, data); });
    const GP::Rect placed = PopupMenuPlacement::place(window->preferredSize(), anchor, m_workArea);
    // The window joins the stack only once it is open, so a failed submenu leaves the existing
    // levels as they were.
    if (!window->open(placed)) return false;
    m_levels.push_back(std::move(window));
    return true;
}

// Levels may close from inside their own events: each is hidden and silenced at once, and
// destroyed by the loop once the event is over.
void PopupMenu::closeLevelsFrom(size_t first) {
    while (m_levels.size() > first) {
        std::unique_ptr<PopupMenuWindow> window = std::move(m_levels.back());
        m_levels.pop_back();
        // Input stops first, so that giving up the grab or hiding the window does not lead back
        // into handleInput.
        window->stopInput();
        window->grabInput(false);
        window->show(false);
        UIA::MessageLoop::current().deleteLater(std::move(window));
    }
}

void PopupMenu::close() {
    // Repeated calls end here, for example when the destructor runs after a choice has already
    // closed the menu.
    if (m_levels.empty()) return;
    closeLevelsFrom(0);
    m_pressSeen = m_pointerMoved = false;
    m_lastPointer.reset();
}

// ---- input --------------------------------------------------------------------------------------

void PopupMenu::handleInput(PopupMenuWindow& window, uint32_t type, void* data) {
    switch (type) {
    case UIA::eMouseMove:
    case UIA::eMouseDrag:
    case UIA::eMouseButton: {
        const auto& mouse = *static_cast<const UIA::MouseEventData*>(data);
        // While the menu holds the pointer, its events come in the receiving window's pixels.
        const GP::Point screen{window.screenRect().left + mouse.x, window.screenRect().top + mouse.y};
        if (type == UIA::eMouseButton) {
            handleButton(screen, mouse.clickKind != UIA::MouseEventData::eRelease);
        } else {
            // A window mapped under the pointer reports it there without a move: only a change of
            // place counts.
            m_pointerMoved = m_pointerMoved || (m_lastPointer && *m_lastPointer != screen);
            m_lastPointer = screen;
            pointAt(screen);
        }
        break;
    }
    case UIA::eKeyDown: handleKey(static_cast<const UIA::tKeyEventData*>(data)->keyWord); break;
    case UIA::eCaptureLost:
    case UIA::eWindowDestroyed: close(); break;
    default: break;
    }
}

// A press outside all levels closes the menu; a release chooses the item under it. The release
// must follow a press inside the menu or a real pointer move, so letting go of the click that
// opened the menu, with the pointer still, chooses nothing.
void PopupMenu::handleButton(GP::Point screenPixels, bool press) {
    if (press) {
        if (!isInside(screenPixels)) {
            close();
            return;
        }
        m_pressSeen = true;
        pointAt(screenPixels);
        return;
    }
    std::optional<std::pair<size_t, size_t>> hit = itemAt(screenPixels);
    if (hit && (m_pressSeen || m_pointerMoved) && isChoosable(hit->first, hit->second)) {
        choose(m_levels[hit->first]->menu().itemAt(hit->second).commandId);
    }
}

void PopupMenu::handleKey(uint32_t keyWord) {
    const uint32_t key = keyWord & UIA::eKeyCodeMask;
    // Needs at least one open level, or the subtraction would wrap. Closed windows are silenced,
    // so no key should arrive after the last one has gone.
    const size_t innermost = m_levels.size() - 1;
    const std::optional<size_t> highlighted = m_levels.back()->highlighted();
    switch (key) {
    case UIA::eKeyEscape: close(); break;
    case UIA::eKeyArrowDown: moveHighlight(1); break;
    case UIA::eKeyArrowUp: moveHighlight(-1); break;
    case UIA::eKeyArrowLeft:
        // With only the first level open, innermost is 0 and the key does nothing.
        if (innermost > 0) closeLevelsFrom(innermost);
        break;
    case UIA::eKeyArrowRight:
        if (highlighted && isEnabledSubmenu(innermost, *highlighted)) enterSubmenu(innermost, *highlighted);
        break;
    case UIA::eKeyEnter:
    case UIA::eKeypadEnter:
        if (!highlighted) break;
        if (isEnabledSubmenu(innermost, *highlighted)) {
            enterSubmenu(innermost, *highlighted);
        } else if (isChoosable(innermost, *highlighted)) {
            choose(m_levels.back()->menu().itemAt(*highlighted).commandId);
        }
        break;
    default: break;
    }
}

// Highlights the item under the pointer, closes the levels deeper than its own and opens its
// submenu if it has one. Where there is no item nothing changes, so an open submenu survives the
// pointer crossing a separator or leaving the menu.
void PopupMenu::pointAt(GP::Point screenPixels) {
    std::optional<std::pair<size_t, size_t>> hit = itemAt(screenPixels);
    if (!hit) return;
    const auto [level, item] = *hit;
    PopupMenuWindow& window = *m_levels[level];
    const bool enabled = m_levels[level]->menu().itemAt(item).enabled;
    // Over the item whose submenu is open already, nothing changes.
    if (window.highlighted() == item && m_levels.size() > level + 1) return;
    // A disabled item clears the highlight of its level, and any submenu open beside it still
    // closes below.
    window.setHighlighted(enabled ? std::optional<size_t>(item) : std::nullopt);
    closeLevelsFrom(level + 1);
    if (isEnabledSubmenu(level, item)) openSubmenu(level, item);
}

std::optional<std::pair<size_t, size_t>> PopupMenu::itemAt(GP::Point screenPixels) const {
    // Goes from the innermost level outwards, since a submenu may overlap its parent. The test
    // comes before the decrement, so with 3 levels the loop visits 2, 1 and 0 without the unsigned
    // counter wrapping.
    for (size_t level = m_levels.size(); level-- > 0;) {
        if (!m_levels[level]->screenRect().contains(screenPixels.x, screenPixels.y)) continue;
        std::optional<size_t> item = m_levels[level]->itemAt(screenPixels);
        if (item) return std::make_pair(level, *item);
        // A separator or border of the level on top hides what lies under it.
        return std::nullopt;
    }
    return std::nullopt;
}

bool PopupMenu::isInside(GP::Point screenPixels) const {
    for (const std::unique_ptr<PopupMenuWindow>& window : m_levels) {
        if (window->screenRect().contains(screenPixels.x, screenPixels.y)) return true;
    }
    return false;
}

bool PopupMenu::isChoosable(size_t level, size_t item) const {
    const UIA::Menu::tItem& entry = m_levels[level]->menu().itemAt(item);
    return entry.enabled && !entry.separator && !entry.submenu;
}

bool PopupMenu::isEnabledSubmenu(size_t level, size_t item) const {
    const UIA::Menu::tItem& entry = m_levels[level]->menu().itemAt(item);
    return entry.enabled && entry.submenu != nullptr;
}

bool PopupMenu::openSubmenu(size_t level, size_t item) {
    // Deeper levels go first, so that the new submenu lands in the stack directly after its
    // parent.
    closeLevelsFrom(level + 1);
    m_levels[level]->setHighlighted(item);
    const GP::Rect parent = m_levels[level]->screenRect();
    const GP::Rect row = m_levels[level]->itemScreenRect(item);
    // Beside the parent level, level with the item.
    return openLevel(*m_levels[level]->menu().itemAt(item).submenu, {parent.left, row.top, parent.right, row.bottom});
}

void PopupMenu::enterSubmenu(size_t level, size_t item) {
    // After a successful open the submenu is the last level and normally has no highlight yet, so
    // the step lands on its first enabled item.
    if (openSubmenu(level, item)) moveHighlight(1);
}

void PopupMenu::moveHighlight(int step) {
    PopupMenuWindow& window = *m_levels.back();
    const UIA::Menu& menu = window.menu();
    const size_t count = menu.itemCount();
    if (count == 0) return;
    // Without a highlight the walk starts just outside the list, on the side it comes from.
    size_t at = window.highlighted().value_or(step > 0 ? count - 1 : 0);
    for (size_t tried = 0; tried < count; ++tried) {
        // Adding count keeps a step back from going below zero: with 5 items, from 0 with step -1,
        // the sum is 4 and the walk goes on at the last item. After count tries it has returned to
        // its start, so a list without an enabled item keeps its highlight.
        at = (at + count + static_cast<size_t>(step)) % count;
        const UIA::Menu::tItem& entry = menu.itemAt(at);
        if (entry.enabled && !entry.separator) {
            window.setHighlighted(at);
            return;
        }
    }
}

void PopupMenu::choose(int32_t commandId) {
    close();
    UIA::Application* application = UIA::currentApplication();
    if (application == nullptr) return;
    // The task runs later, when this object may be gone. The weak pointer tells it so, and the
    // command is then dropped without touching the target; the owner must therefore keep the popup
    // until the task has run.
    std::weak_ptr<bool> alive = m_alive;
    UIA::EventTarget* target = &m_target;
    application->postToUiThread([alive, target, commandId] {
        if (alive.expired()) return;
        UIA::tCommandEventData command{commandId};
        target->sendEvent(UIA::eCommand, &command, nullptr);
    });
}

}  // namespace Orv::Wisp
