/*
 * Joins one widget tree, with a stack of overlays above it, to the events, updates and painting
 * that drive it. dispatchEvent() sorts events by code; pointer events find their widget through
 * hitTest(), and the hovered, pressed, focused and text-input widgets held here decide who hears
 * what. Changes set flags and grow a pending dirty region, which update() turns into the region to
 * paint once the widgets have settled. Handlers may destroy widgets, change the overlays or move
 * the hover, so the code holds shared pointers, walks copies and checks its state again after
 * calling them.
 */
#include "wisp/core/Pane.h"

#include "uia/app/EventCodes.h"
#include "wisp/core/Widget.h"
#include "wisp/draw/Canvas.h"
#include "wisp/style/StyleManager.h"

#include <algorithm>
#include <cmath>

namespace Orv::Wisp {

namespace {

// Window events the pane takes besides pointer input.
constexpr uint32_t kCaptureLost = 1000007;
constexpr uint32_t kFocusGained = 1000008;
constexpr uint32_t kFocusLost = 1000009;
// Both ends belong to the key range, which dispatchEvent() tests before its switch.
constexpr uint32_t kKeyFirst = 1100;
constexpr uint32_t kKeyLast = 1199;

// Buttons count from 1, since 0 is firstButtonDown()'s answer for none. pointerButton() drops any
// other number before it is used as an index.
bool isButtonIndex(int32_t button) { return button > 0 && static_cast<size_t>(button) < Pane::kPointerButtons; }

// Holds a widget alive while one of its handlers runs; a handler may drop the last other owner.
std::shared_ptr<Widget> keepAlive(Widget* widget) { return widget ? widget->weak_from_this().lock() : nullptr; }

// The nearest of the widget and its ancestors that carries the flag and is enabled in effect.
Widget* nearestWith(Widget* widget, uint32_t flag) {
    // The search starts at the widget itself, and one that has the flag but is disabled is passed
    // over rather than ending it.
    for (; widget; widget = widget->parent()) {
        if (widget->hasFlags(flag) && widget->isEnabledInEffect()) {
            return widget;
        }
    }
    return nullptr;
}

}  // namespace

// The widgets are shared and may outlive the pane, so each tree is detached before the pane they
// point to is gone.
Pane::~Pane() {
    if (m_root) {
        m_root->attachToPane(nullptr);
    }
    for (const std::shared_ptr<Widget>& overlay : m_overlays) {
        overlay->attachToPane(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------
// Tree

void Pane::setRoot(std::shared_ptr<Widget> root, GP::InternedName elementName) {
    if (m_root) {
        m_root->attachToPane(nullptr);
    }
    m_root = std::move(root);
    if (m_root) {
        attachRoot(*m_root, elementName);
        m_root->setSize(m_size.width, m_size.height);
    }
    // This also runs for a null root, so that the area of the old tree gets cleared. The
    // relayout() below brings the layout up to date before the call returns.
    markDirty(eUpdateDue | eRepaintDue);
    addDirty(bounds());
    relayout();
}

void Pane::attachRoot(Widget& root, GP::InternedName elementName) {
    // A widget is either a root or somebody's child, so it leaves its old parent first. The
    // caller's shared pointer keeps it alive while that parent lets go.
    if (root.m_parent) {
        root.m_parent->removeChild(&root);
    }
    root.m_elementName = elementName;
    root.attachToPane(this);
    root.markStyleUpdateDue(true);
    root.requestLayout();
}

void Pane::pushOverlay(std::shared_ptr<Widget> overlay) {
    if (!overlay) {
        return;
    }
    // An overlay keeps the element name it already has, whereas setRoot() gives its widget a new
    // one.
    attachRoot(*overlay, overlay->elementName());
    m_overlays.push_back(std::move(overlay));
    // The signal tells only of the change between no overlay and some: 1 for the first one pushed,
    // 0 from removeOverlay() when the last has gone.
    if (m_overlays.size() == 1) {
        m_overlaySignal(1);
    }
}

void Pane::removeOverlay(Widget* overlay) {
    auto found = std::find_if(m_overlays.begin(), m_overlays.end(),
                              [overlay](const std::shared_ptr<Widget>& held) { return held.get() == overlay; });
    if (found == m_overlays.end()) {
        return;
    }
    // Taking the pointer out before the erase keeps the widget alive, so that its area can be
    // marked for repainting while it is still attached.
    std::shared_ptr<Widget> removed = std::move(*found);
    m_overlays.erase(found);
    addDirty(removed->clipRect());
    removed->attachToPane(nullptr);
    markDirty(eRepaintDue);
    if (m_overlays.empty()) {
        m_overlaySignal(0);
    }
}

void Pane::setStyleSheet(std::shared_ptr<StyleSheet> sheet) { m_styleSheet = std::move(sheet); }

// The pane's own sheet wins over the style manager's. The pointer is borrowed, and it is null when
// there is neither a sheet nor a manager.
StyleSheet* Pane::styleSheet() const {
    if (m_styleSheet) {
        return m_styleSheet.get();
    }
    StyleManager* manager = StyleManager::current();
    return manager ? &manager->styleSheet() : nullptr;
}

void Pane::setSize(int32_t width, int32_t height) {
    m_size = {width, height};
    // Only the root follows the pane's size; overlays keep theirs.
    if (m_root) {
        m_root->setSize(width, height);
    }
    addDirty(bounds());
    markDirty(eUpdateDue | eRepaintDue);
}

// ---------------------------------------------------------------------------------------------
// Update and paint

void Pane::addDirty(const GP::Rect& rect) {
    // An empty rectangle sets no flag, so it causes no repaint.
    if (!rect.isEmpty()) {
        m_pendingDirty.add(rect);
        markDirty(eRepaintDue);
    }
}

void Pane::addDirty(const GP::Region& region) {
    for (const GP::Rect& rect : region.rectangles()) {
        addDirty(rect);
    }
}

void Pane::update(GP::Region& dirty) {
    // Updating a widget may ask for another update. The flag is therefore cleared before each
    // pass, so that a request made during the pass starts the next one, and the limit on passes
    // ends a layout that never settles.
    for (int pass = 0; pass < kMaxUpdatePasses && (m_dirty.load() & eUpdateDue) != 0; ++pass) {
        m_dirty.fetch_and(~eUpdateDue);
        if (m_root) {
            m_root->updatePass(bounds(), false);
        }
        const std::vector<std::shared_ptr<Widget>> overlays = m_overlays;
        for (const std::shared_ptr<Widget>& overlay : overlays) {
            overlay->updatePass(bounds(), false);
        }
    }
    m_dirty.fetch_and(~eUpdateDue);

    GP::Region collected;
    // Testing and clearing happen in one step on the flag's old value, so a repaint asked for
    // after this point sets the flag again for the next update().
    if ((m_dirty.fetch_and(~eRepaintDue) & eRepaintDue) != 0) {
        for (auto overlay = m_overlays.rbegin(); overlay != m_overlays.rend(); ++overlay) {
            (*overlay)->collectDirty(collected);
        }
        if (m_root) {
            m_root->collectDirty(collected);
        }
        collected.add(m_pendingDirty);
        m_pendingDirty.clear();
    }
    const GP::Rect limits = bounds();
    // The result is added to what the caller's region already holds, cut to the pane: in a pane
    // 800 wide, a rectangle from 790 to 820 ends at 800.
    for (const GP::Rect& rect : collected.rectangles()) {
        dirty.add(rect.intersected(limits));
    }
}

// update() uses up the repaint flag and the pending region. Handing its result back to addDirty()
// restores both, so the next update() still reports these areas.
void Pane::relayout() {
    GP::Region dirty;
    update(dirty);
    addDirty(dirty);
}

void Pane::paint(Canvas& canvas, const GP::Region& region) {
    m_scale = canvas.scale();
    // An empty region means paint everything, which includes any part of the root that reaches
    // beyond the pane.
    const GP::Region whole(m_root ? m_root->clipRect().united(bounds()) : bounds());
    const GP::Region& target = region.isEmpty() ? whole : region;
    // What no widget covers stays clear instead of keeping the pixels of a widget that moved.
    canvas.resetClip();
    canvas.setOrigin({0, 0});
    for (const GP::Rect& rect : target.rectangles()) {
        canvas.storeRectangle(rect.intersected(bounds()), 0);
    }
    if (m_root) {
        m_root->paintTree(canvas, target);
    }
    // Overlays are painted after the root in the order they were pushed, so the newest ends on
    // top; hitTest() asks them in the reverse order. The copy keeps the walk valid if painting
    // changes the list.
    const std::vector<std::shared_ptr<Widget>> overlays = m_overlays;
    for (const std::shared_ptr<Widget>& overlay : overlays) {
        overlay->paintTree(canvas, target);
    }
    canvas.resetClip();
    canvas.resetOrigin();
}

// ---------------------------------------------------------------------------------------------
// Timers

void Pane::setWidgetTimer(Widget* widget, int32_t ticks) {
    // Setting a timer again restarts its count. Zero or less removes it, so a stored count is
    // above zero and widgetTimer() can answer 0 for no timer.
    if (ticks > 0) {
        m_timers[widget] = ticks;
    } else {
        m_timers.erase(widget);
    }
}

int32_t Pane::widgetTimer(const Widget* widget) const {
    auto found = m_timers.find(const_cast<Widget*>(widget));
    return found == m_timers.end() ? 0 : found->second;
}

void Pane::tickTimers() {
    // The due widgets are taken out of the table before any of them runs: a handler may run a
    // nested loop (a message box) whose ticks walk the table again, or set its timer anew.
    std::vector<std::weak_ptr<Widget>> due;
    for (auto entry = m_timers.begin(); entry != m_timers.end();) {
        // The test for showing comes first, so the count of a hidden widget stands still. A timer
        // set to 3 goes 2, 1, 0 and fires on the third tick, once, because its entry is erased.
        if (entry->first->isShowing() && --entry->second <= 0) {
            due.push_back(entry->first->weak_from_this());
            entry = m_timers.erase(entry);
        } else {
            ++entry;
        }
    }
    // Weak pointers let a widget that an earlier handler destroyed drop out here.
    for (const std::weak_ptr<Widget>& weak : due) {
        if (std::shared_ptr<Widget> widget = weak.lock()) {
            widget->onTimer();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Hit testing

namespace {

// Finds the topmost widget at a point, depth first. A widget that is hidden, disabled or lacks
// ePaints hides its whole subtree from the search. Interception is asked before the children, and
// also for points outside the widget, so an ancestor can claim the pointer ahead of its
// descendants.
Widget* hitWidget(Widget& widget, GP::Point point, uint32_t code, const void* data, bool& intercepted) {
    if (!widget.isShowing() || !widget.hasFlags(Widget::ePaints) || !widget.isEnabledInEffect()) {
        return nullptr;
    }
    const bool inside = widget.clipRect().contains(point.x, point.y);
    const bool isDrag = code >= UIA::eDragDropFirst && code <= UIA::eDragDropLast;
    if (isDrag ? widget.interceptDropHit(inside, code, data) : widget.interceptMouseHit(inside, code, data)) {
        intercepted = true;
        return &widget;
    }
    if (!inside) {
        return nullptr;
    }
    // The z-ordered list is ascending, equal indexes in insertion order: the top is at its end.
    std::vector<Widget*> ordered;
    for (const std::shared_ptr<Widget>& child : widget.children()) {
        ordered.push_back(child.get());
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Widget* a, const Widget* b) { return a->zIndex() < b->zIndex(); });
    // For children A, B, C, D with z-indexes 0, 1, 1, 0 the sorted order is A, D, B, C, so they
    // are asked as C, B, D, A.
    for (auto child = ordered.rbegin(); child != ordered.rend(); ++child) {
        if (Widget* target = hitWidget(**child, point, code, data, intercepted)) {
            return target;
        }
    }
    const GP::Point absolute = widget.absolutePosition();
    // The shape is tested in the widget's own coordinates and only after the children, so a child
    // can be hit where its parent's shape has a hole. A miss lets the search go on to what lies
    // below.
    if (widget.hitShape() && !widget.hitShape()({point.x - absolute.x, point.y - absolute.y})) {
        return nullptr;
    }
    return &widget;
}

}  // namespace

Widget* Pane::hitTest(GP::Point point, uint32_t code, const void* data, bool* intercepted) const {
    bool wasIntercepted = false;
    Widget* target = nullptr;
    // The newest overlay is asked first. A point that no overlay takes falls through to the root,
    // and an intercepting widget counts as found.
    for (auto overlay = m_overlays.rbegin(); overlay != m_overlays.rend() && !target; ++overlay) {
        target = hitWidget(**overlay, point, code, data, wasIntercepted);
    }
    if (!target && m_root) {
        target = hitWidget(*m_root, point, code, data, wasIntercepted);
    }
    if (intercepted) {
        *intercepted = wasIntercepted;
    }
    return target;
}

// ---------------------------------------------------------------------------------------------
// Pointer and keys

void Pane::sendMouse(Widget* widget, uint32_t code, const UIA::MouseEventData& event) {
    std::shared_ptr<Widget> held = keepAlive(widget);
    if (!held) {
        return;
    }
    // The handler gets a copy with the position relative to the widget: a pointer at (50, 35) over
    // a widget at (40, 30) arrives as (10, 5).
    UIA::MouseEventData local = event;
    local.x -= held->absolutePosition().x;
    local.y -= held->absolutePosition().y;
    held->handleMouse(code, local);
}

void Pane::setHoveredWidget(Widget* widget) {
    if (widget == m_hovered) {
        return;
    }
    Widget* old = m_hovered;
    // The new widget is stored before any handler runs, so the old widget's handler already sees
    // the new hover and can change it.
    m_hovered = widget;
    const UIA::MouseEventData at{m_lastPointer.x, m_lastPointer.y};
    for (Widget* changed : {old, widget}) {
        if (changed && changed->hasFlags(Widget::eRepaintWhenHovered)) {
            changed->requestRepaint();
        }
    }
    if (old) {
        sendMouse(old, Widget::eMouseLeft, at);
    }
    // The old widget's handler may have moved the hover again.
    if (widget && m_hovered == widget) {
        sendMouse(widget, Widget::eMouseEntered, at);
    }
}

void Pane::setFocusedWidget(Widget* widget) {
    if (widget == m_focused) {
        return;
    }
    for (Widget* changed : {m_focused, widget}) {
        if (changed) {
            changed->requestRepaint();
        }
    }
    // Remembering the old widget lets kFocusGained restore it after kFocusLost. A second loss in a
    // row returns early above and so does not overwrite it.
    m_previouslyFocused = m_focused;
    m_focused = widget;
}

void Pane::setPointerButtonDown(size_t button, bool down) {
    if (button < m_buttonsDown.size()) {
        m_buttonsDown[button] = down ? 1 : 0;
    }
}

bool Pane::anyPointerButtonDown() const {
    return std::any_of(m_buttonsDown.begin(), m_buttonsDown.end(), [](uint8_t down) { return down != 0; });
}

// The lowest number wins: with buttons 1 and 3 held, a drag is sent as eMouseDragged + 1.
size_t Pane::firstButtonDown() const {
    for (size_t button = 1; button < m_buttonsDown.size(); ++button) {
        if (m_buttonsDown[button] != 0) {
            return button;
        }
    }
    return 0;
}

// The code decides what type data is cast to, so the two must match. Button, drag, move, enter,
// wheel and raw motion events need data that is not null; keys and drag hovers answer false
// without it.
bool Pane::dispatchEvent(uint32_t code, void* data) {
    if (code >= kKeyFirst && code <= kKeyLast) {
        return data && dispatchKey(code, *static_cast<const UIA::tKeyEventData*>(data));
    }
    switch (code) {
    case UIA::eMouseButton: pointerButton(*static_cast<const UIA::MouseEventData*>(data)); return true;
    case UIA::eMouseDrag: pointerDrag(*static_cast<const UIA::MouseEventData*>(data)); return true;
    case UIA::eMouseMove: {
        const auto& event = *static_cast<const UIA::MouseEventData*>(data);
        m_lastPointer = {event.x, event.y};
        // A move with a button held is handled as a drag, so the pressed widget keeps hearing of
        // it wherever the pointer goes.
        if (m_pressed || anyPointerButtonDown()) {
            pointerDrag(event);
            return true;
        }
        bool intercepted = false;
        Widget* under = hitTest(m_lastPointer, code, data, &intercepted);
        // An intercepted point leaves no widget hovered, and the intercepting widget gets no move
        // event.
        setHoveredWidget(intercepted ? nullptr : under);
        if (under && !intercepted) {
            sendMouse(under, Widget::eMouseMoved, event);
        }
        return true;
    }
    case UIA::eMouseEnter: {
        const auto& event = *static_cast<const UIA::MouseEventData*>(data);
        m_lastPointer = {event.x, event.y};
        bool intercepted = false;
        Widget* under = hitTest(m_lastPointer, code, data, &intercepted);
        setHoveredWidget(intercepted ? nullptr : under);
        return true;
    }
    case UIA::eMouseLeave: setHoveredWidget(nullptr); return true;
    case UIA::eDragHover: return data && dragHover(*static_cast<UIA::tDragDropEventData*>(data));
    case UIA::eMouseWheel: pointerWheel(*static_cast<const UIA::tMouseWheelEventData*>(data)); return true;
    case UIA::eRawMouseMotion: {
        const auto& raw = *static_cast<const UIA::tRawMouseMotionEventData*>(data);
        if (m_hovered) {
            sendMouse(m_hovered, Widget::eMouseRawMotion, {raw.x, raw.y, raw.modifiers});
        }
        return m_hovered != nullptr;
    }
    case kFocusLost: setFocusedWidget(nullptr); return false;
    // A window that has the focus back (a message box answered) gives it to the widget that had it.
    case kFocusGained:
        // Focus given to another widget in the meantime is left alone.
        if (!m_focused && m_previouslyFocused) {
            setFocusedWidget(m_previouslyFocused);
        }
        return false;
    case kCaptureLost: pointerLost(); return false;
    default: return false;
    }
}

bool Pane::dragHover(UIA::tDragDropEventData& event) {
    const GP::Point at{event.x, event.y};
    // The widget under the pointer is asked first, then its ancestors, each at its own position.
    std::shared_ptr<Widget> asked = keepAlive(hitTest(at, UIA::eDragHover, &event));
    bool handled = false;
    while (asked && !handled) {
        // The event is rewritten for each widget asked, always from the saved pane position, and
        // that position is put back before returning to the caller.
        const GP::Point origin = asked->absolutePosition();
        event.x = at.x - origin.x;
        event.y = at.y - origin.y;
        handled = asked->sendEvent(UIA::eDragHover, &event, nullptr);
        asked = keepAlive(asked->parent());
    }
    event.x = at.x;
    event.y = at.y;
    return handled;
}

void Pane::pointerLost() {
    if (m_pressed) {
        m_pressed->requestRepaint();
        // The press is forgotten before onInputLost() runs, so the handler finds no widget
        // pressed. No release or click is sent for it.
        std::shared_ptr<Widget> held = keepAlive(m_pressed);
        m_pressed = nullptr;
        if (held) {
            held->onInputLost();
        }
    }
    m_buttonsDown.fill(0);
    setHoveredWidget(nullptr);
}

void Pane::pointerButton(const UIA::MouseEventData& event) {
    m_lastPointer = {event.x, event.y};
    if (!isButtonIndex(event.button)) {
        return;
    }
    if (event.clickKind == UIA::MouseEventData::eRelease) {
        pointerRelease(event);
    } else {
        pointerPress(event, event.clickKind == UIA::MouseEventData::eDoubleClick);
    }
}

void Pane::pointerPress(const UIA::MouseEventData& event, bool doublePress) {
    bool intercepted = false;
    Widget* target = hitTest(m_lastPointer, UIA::eMouseButton, &event, &intercepted);
    if (intercepted && !m_pressed) {
        // An intercepting widget takes the pointer out of the tree: as if it left the window.
        setHoveredWidget(nullptr);
        return;
    }
    if (!target) {
        return;
    }
    std::shared_ptr<Widget> held = keepAlive(target);
    // Only the first button of a press chooses the text input, focus and pressed widget; further
    // buttons leave them as they are. Pressing where there is no text input clears the old one.
    if (!m_pressed) {
        m_textInput = nearestWith(target, Widget::eTextInput);
        if (Widget* focus = nearestWith(target, Widget::eFocusable)) {
            setFocusedWidget(focus);
            focusMoved(focus);
        } else {
            focusNotFound();
        }
        m_pressed = target;
    }
    const auto button = static_cast<size_t>(event.button);
    m_buttonsDown[button] = 1;
    // The release looks this up to leave out the second click. A double click is thus heard as
    // pressed, released, clicked, pressed, double pressed, released.
    m_doublePressed[button] = doublePress ? 1 : 0;
    setHoveredWidget(target);
    target->requestRepaint();
    sendMouse(target, Widget::eMousePressed + button, event);
    if (doublePress) {
        sendMouse(target, Widget::eMouseDoublePressed + button, event);
    }
}

void Pane::pointerRelease(const UIA::MouseEventData& event) {
    Widget* target = m_pressed ? m_pressed : hitTest(m_lastPointer, UIA::eMouseButton, &event);
    std::shared_ptr<Widget> held = keepAlive(target);
    // A click needs the hover still on the pressed widget. This uses the hover as the last move
    // left it, and it is false when nothing was pressed.
    const bool overPressed = m_pressed && m_pressed == m_hovered;
    // The button state is copied and cleared before any handler runs, so a handler that starts a
    // nested loop finds no press going on.
    const auto buttons = m_buttonsDown;
    const auto doublePressed = m_doublePressed;
    m_pressed = nullptr;
    m_buttonsDown.fill(0);
    m_doublePressed.fill(0);
    if (!held) {
        return;
    }
    held->requestRepaint();
    // One release ends all the buttons held: with 1 and 3 down, letting go of either sends a
    // release for 1 and then for 3.
    for (size_t button = 1; button < buttons.size(); ++button) {
        if (buttons[button] == 0) {
            continue;
        }
        UIA::MouseEventData released = event;
        released.button = static_cast<int32_t>(button);
        sendMouse(held.get(), Widget::eMouseReleased + button, released);
        if (overPressed && doublePressed[button] == 0) {
            sendMouse(held.get(), Widget::eMouseClicked + button, released);
        }
    }
}

void Pane::pointerDrag(const UIA::MouseEventData& event) {
    m_lastPointer = {event.x, event.y};
    Widget* under = hitTest(m_lastPointer, UIA::eMouseDrag, &event);
    const size_t button = firstButtonDown();
    if (m_pressed) {
        // Without the flag the hover stays with the pressed widget while the pointer is over it
        // and is nobody's while it is elsewhere, so releasing off the widget is not a click.
        if (m_pressed->hasFlags(Widget::eHoverMovesWhilePressed)) {
            setHoveredWidget(under);
        } else {
            setHoveredWidget(under == m_pressed ? m_pressed : nullptr);
        }
        // The hover handlers just called may have ended the press, so it is checked again.
        if (m_pressed) {
            sendMouse(m_pressed, Widget::eMouseDragged + button, event);
        }
        return;
    }
    // A button can be down with no pressed widget, for example through setPointerButtonDown(). The
    // drag then goes to whatever is under the pointer.
    if (button != 0) {
        setHoveredWidget(under);
        if (under) {
            sendMouse(under, Widget::eMouseDragged + button, event);
        }
    }
}

void Pane::pointerWheel(const UIA::tMouseWheelEventData& event) {
    if (m_pressed) {
        return;
    }
    const size_t axis = event.vertical != 0 ? Widget::eVerticalAxis : Widget::eHorizontalAxis;
    const double steps = -static_cast<double>(event.delta) / UIA::tMouseWheelEventData::kNotch;
    double& remainder = m_wheelRemainders.at(axis);
    // Parts of a notch add up while the direction stays the same; turning the wheel back starts
    // afresh. Three moves of 0.4 steps give 0.4, 0.8 and 1.2: the third sends one step and keeps
    // 0.2.
    remainder = (remainder * steps > 0) ? remainder + steps : steps;
    if (std::fabs(remainder) < 1.0) {
        return;
    }
    const double whole = std::trunc(remainder);
    remainder -= whole;
    Widget* under = hitTest({event.x, event.y}, UIA::eMouseWheel, &event);
    std::shared_ptr<Widget> held = keepAlive(under);
    if (held) {
        held->handleWheel(static_cast<int32_t>(whole),
                          {event.x - held->absolutePosition().x, event.y - held->absolutePosition().y},
                          static_cast<int32_t>(axis));
    }
}

bool Pane::dispatchKey(uint32_t code, const UIA::tKeyEventData& data) {
    // Offers the key to the start widget and then its ancestors until one handles it. Those
    // without the flag or disabled are skipped, but the walk goes on above them.
    auto offer = [&](Widget* start, uint32_t flag) {
        for (Widget* widget = start; widget; widget = widget->parent()) {
            if (!widget->hasFlags(flag) || !widget->isEnabledInEffect()) {
                continue;
            }
            std::shared_ptr<Widget> held = keepAlive(widget);
            if (held && held->handleKey(code, data)) {
                return true;
            }
        }
        return false;
    };
    // The text input comes before the focus, so keys used for typing do not reach the focused
    // widget unless they were declined.
    return offer(m_textInput, Widget::eTextInput) || offer(m_focused, Widget::eFocusable);
}

// These slots are plain pointers that own nothing, so a widget must be taken out of them before it
// is destroyed. No leave or focus event is sent.
void Pane::forgetWidget(const Widget* widget) {
    for (Widget** slot : {&m_hovered, &m_pressed, &m_focused, &m_previouslyFocused, &m_textInput}) {
        if (*slot == widget) {
            *slot = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Window operations: a bare pane has no window, so these do nothing.

void Pane::setCursorHandle(UIA::CursorHandle) {}

void Pane::setCursor(int32_t standardCursor) { setCursorHandle(UIA::CursorTable::standardCursor(standardCursor)); }

void Pane::setCursorPosition(GP::Point) {}

void Pane::restoreCursor() {}

// Without a window there is no screen position to add, so the answer is in client coordinates.
GP::Point Pane::toScreen(GP::Point panePoint) const { return toClient(panePoint); }

void Pane::beginRelativeMouse() {}

void Pane::endRelativeMouse() {}

// pointerPress() calls this after setFocusedWidget(), so the new focus is already in place.
void Pane::focusMoved(Widget*) {}

// Called when a press finds no widget that can take the focus; the pane leaves the focus where it
// was.
void Pane::focusNotFound() {}

}  // namespace Orv::Wisp
