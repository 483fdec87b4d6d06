/*
 * Keeps one node of a widget tree: its children, style, geometry and repaint state. Setters store
 * a value and call requestLayout or requestRepaint, which flag the widget and mark the pane dirty;
 * positions and clips on the pane are worked out later, in updatePass, which goes from parent to
 * children and applies style, then geometry, then layout. collectDirty afterwards turns the
 * repaint requests into pane areas, and paintTree draws the shown widgets that meet them. Children
 * are owned through shared pointers, while m_parent and m_pane are plain back pointers that must
 * be cleared whenever a widget leaves its parent or pane.
 */
#include "wisp/core/Widget.h"

#include "uia/app/EventCodes.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/picture/Picture.h"
#include "wisp/core/Pane.h"
#include "wisp/draw/Canvas.h"
#include "wisp/draw/PaintContext.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/WidgetStyle.h"

#include <algorithm>

namespace Orv::Wisp {

Widget::~Widget() {
    // A drag that named this widget its target, or started from it, must not reach it any more.
    if (UIA::DragDrop* dragDrop = UIA::DragDrop::current()) dragDrop->forget(*this);
    // Children are shared and may outlive this widget, so both back pointers are cleared before
    // they would dangle.
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->attachToPane(nullptr);
        child->m_parent = nullptr;
    }
    // The pane keeps raw pointers to widgets in its pointer and focus slots and in its timer map,
    // so both are told to let go of this one.
    if (m_pane) {
        m_pane->forgetWidget(this);
        m_pane->setWidgetTimer(this, 0);
    }
    if (StyleManager* manager = StyleManager::current()) {
        manager->forgetWidget(*this);
    } else {
        StyleSheet::dropCachedCandidatesEverywhere(this);
    }
}

// ---------------------------------------------------------------------------------------------
// Tree

bool Widget::addChild(GP::InternedName elementName, std::shared_ptr<Widget> child) {
    // Adopting an ancestor would make the tree a loop that every walk follows for ever.
    if (!child || child.get() == this || child->isAncestorOf(this)) {
        return false;
    }
    // A widget has one parent at a time. The shared pointer held by the parameter keeps the child
    // alive while the old parent drops it. Adding a child again to the same parent moves it to the
    // end of the list.
    if (child->m_parent) {
        child->m_parent->removeChild(child.get());
    }
    child->m_elementName = elementName;
    child->m_parent = this;
    child->attachToPane(m_pane);
    child->markStyleUpdateDue(true);
    child->requestLayout();
    StyleSheet::dropCachedCandidatesEverywhere(this);
    m_children.push_back(std::move(child));
    // zOrderedChildren notices a change only by the count. Removing one child and adding another
    // leaves the count equal, so without this clear the old list would still be used.
    m_zOrdered.clear();
    requestLayout();
    return true;
}

// Does nothing for a widget that is not a direct child.
void Widget::removeChild(Widget* child) {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [child](const std::shared_ptr<Widget>& held) { return held.get() == child; });
    if (found == m_children.end()) {
        return;
    }
    // Takes over the list's reference before the entry is erased; otherwise the child could be
    // destroyed here, while the lines below still use it.
    std::shared_ptr<Widget> keepAlive = std::move(*found);
    m_children.erase(found);
    m_zOrdered.clear();
    // The child's last clip is queued for repainting so that what lay beneath it shows again.
    if (m_pane) {
        m_pane->addDirty(keepAlive->m_clip);
    }
    keepAlive->attachToPane(nullptr);
    keepAlive->m_parent = nullptr;
    requestLayout();
}

// Climbs from the widget's parent, so a widget does not count as its own ancestor; null gives
// false.
bool Widget::isAncestorOf(const Widget* widget) const {
    for (const Widget* above = widget ? widget->m_parent : nullptr; above; above = above->m_parent) {
        if (above == this) {
            return true;
        }
    }
    return false;
}

// Moves the whole subtree to another pane, or off any pane when null. The old pane must forget the
// widget and its timer before m_pane is overwritten. Clearing eShown makes the next update pass
// treat the widget as newly shown and call its show hooks.
void Widget::attachToPane(Pane* pane) {
    if (m_pane != pane) {
        if (m_pane) {
            m_pane->forgetWidget(this);
            m_pane->setWidgetTimer(this, 0);
        }
        m_pane = pane;
        StyleSheet::dropCachedCandidatesEverywhere(this);
        setFlags(eShown, false);
        setFlags(eStyleUpdateDue, true);
        m_layoutDue = true;
        if (pane) {
            pane->markDirty(Pane::eUpdateDue | Pane::eRepaintDue);
        }
    }
    // Runs even when this widget's own pane did not change; a child already on that pane passes
    // through without effect.
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->attachToPane(pane);
    }
}

// ---------------------------------------------------------------------------------------------
// Names, attributes and flags

GP::InternedName Widget::typeName() const {
    static const GP::InternedName kTypeName("Widget");
    return kTypeName;
}

void Widget::setStyle(GP::InternedName styleName) {
    // An empty name keeps the present style name, but the sizes below are reset and a style update
    // is asked for all the same.
    if (!styleName.empty()) {
        m_styleName = styleName;
        dropCachedStyleDeep();
    }
    m_minimumSize = {kDefaultSize, kDefaultSize};
    setSize(kDefaultSize, kDefaultSize);
    markStyleUpdateDue(true);
    requestLayout();
}

void Widget::dropCachedStyleDeep() {
    StyleSheet::dropCachedCandidatesEverywhere(this);
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->dropCachedStyleDeep();
    }
}

void Widget::setAttribute(GP::InternedName name, std::string value) {
    // A newly inserted attribute counts as a change even when its value is empty; only setting an
    // existing attribute to the value it already has returns early.
    auto [position, inserted] = m_attributes.try_emplace(name);
    if (!inserted && position->second == value) {
        return;
    }
    position->second = std::move(value);
    markStyleUpdateDue(true);
    requestLayout();
}

const std::string* Widget::attribute(GP::InternedName name) const {
    auto found = m_attributes.find(name);
    return found == m_attributes.end() ? nullptr : &found->second;
}

// Each change is one atomic step, so bits set or cleared at the same time by another thread are
// not lost. The relaxed order means a flag must not be used to publish other data between threads.
void Widget::setFlags(uint32_t flags, bool on) {
    if (on) {
        m_flags.fetch_or(flags, std::memory_order_relaxed);
    } else {
        m_flags.fetch_and(~flags, std::memory_order_relaxed);
    }
}

void Widget::setVisible(bool visible) {
    if (hasFlags(eVisible) == visible) {
        return;
    }
    setFlags(eVisible, visible);
    // Queues the area the widget last covered, since after hiding it no longer paints there.
    if (m_pane) {
        m_pane->addDirty(m_clip);
    }
    if (m_parent) {
        m_parent->requestLayout();
    }
    requestLayout();
    requestRepaint();
}

void Widget::setEnabled(bool enabled) {
    if (hasFlags(eEnabled) == enabled) {
        return;
    }
    setFlags(eEnabled, enabled);
    // A repaint request alone would not mark an update as due, and it is the update pass that
    // carries the new enabled state down to the descendants.
    requestLayout();
    requestRepaint();
}

void Widget::setSelected(bool selected) {
    if (hasFlags(eSelected) == selected) {
        return;
    }
    setFlags(eSelected, selected);
    requestRepaint();
}

// Sets flags only and does not wake the pane, which is why the callers here follow it with
// requestLayout.
void Widget::markStyleUpdateDue(bool includingDescendants) {
    setFlags(eStyleUpdateDue, true);
    if (includingDescendants) {
        for (const std::shared_ptr<Widget>& child : m_children) {
            child->markStyleUpdateDue(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Style

const IStyleNode* Widget::styleRoot() const { return m_pane ? m_pane->root() : nullptr; }

uint32_t Widget::styleStates() const {
    uint32_t states = 0;
    if (hasFlags(eEnabled | eEnabledInEffect)) {
        states |= StyleState::bit(StyleState::eEnabled);
    }
    if (hasFlags(eSelected)) {
        states |= StyleState::bit(StyleState::eSelected);
    }
    if (m_pane) {
        // Being the pressed widget is not enough: the down state also needs a pointer button held.
        if (m_pane->pressedWidget() == this && m_pane->anyPointerButtonDown()) {
            states |= StyleState::bit(StyleState::eDown);
        }
        if (m_pane->hoveredWidget() == this) {
            states |= StyleState::bit(StyleState::eOver);
        }
        if (m_pane->focusedWidget() == this) {
            states |= StyleState::bit(StyleState::eFocus);
        }
        if (m_pane->textInputWidget() == this) {
            states |= StyleState::bit(StyleState::eInput);
        }
    }
    if (isDormant()) {
        states |= StyleState::bit(StyleState::eDormant);
    }
    return states;
}

StyleSheet* Widget::styleSheet() const { return m_pane ? m_pane->styleSheet() : nullptr; }

namespace {

// Runs a getter against the widget's sheet; without a sheet the default stands, not found.
template <class T, class Getter>
T queryStyle(StyleSheet* sheet, const Widget& widget, T fallback, bool* found, Getter getter) {
    // The flag is written here too because callers such as updateStyle reuse one flag for several
    // lookups; a true left from an earlier lookup would be taken for this one.
    if (!sheet) {
        if (found) {
            *found = false;
        }
        return fallback;
    }
    return getter(StyleQuery(*sheet, widget));
}

}  // namespace

int32_t Widget::styleInteger(GP::InternedName name, int32_t fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.integer(name, fallback, found); });
}

uint32_t Widget::styleColour(GP::InternedName name, uint32_t fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.colour(name, fallback, found); });
}

std::string Widget::styleString(GP::InternedName name, const std::string& fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.string(name, fallback, found); });
}

bool Widget::styleBool(GP::InternedName name, bool fallback, bool* found) const {
    return queryStyle(styleSheet(), *this, fallback, found,
                      [&](const StyleQuery& query) { return query.boolean(name, fallback, found); });
}

StyleQuery::Box Widget::styleBox(StyleQuery::eBox which) const {
    StyleSheet* sheet = styleSheet();
    return sheet ? StyleQuery(*sheet, *this).box(which) : StyleQuery::Box{};
}

FontPtr Widget::font() const {
    static const GP::InternedName kFont("font");
    StyleSheet* sheet = styleSheet();
    return sheet ? StyleQuery(*sheet, *this).font(kFont) : nullptr;
}

const WidgetStyle* Widget::refreshWidgetStyle() {
    StyleSheet* sheet = styleSheet();
    StyleManager* manager = StyleManager::current();
    if (!sheet || !manager) {
        return nullptr;
    }
    return &manager->refreshWidgetStyle(*this, *sheet);
}

// Reads the style the manager holds without refreshing it, and gives 0 when there is no sheet or
// no style.
uint32_t Widget::styleSlotColour(int32_t slot, int32_t colourIndex, bool border) const {
    StyleSheet* sheet = styleSheet();
    StyleManager* manager = StyleManager::current();
    const WidgetStyle* style = manager ? manager->widgetStyle(*this) : nullptr;
    if (!sheet || !style) {
        return 0;
    }
    return style->resolveColour(slot, colourIndex, border, *sheet, *this);
}

// ---------------------------------------------------------------------------------------------
// Geometry

GP::Rect Widget::contentRect() const {
    return {m_margins.left, m_margins.top, m_size.width - m_margins.right, m_size.height - m_margins.bottom};
}

// m_position counts from the corner of the parent's content area, so the parent's margins are
// added: margins left 4 and top 2 with position (10, 5) put the widget at (14, 7) in the parent.
GP::Rect Widget::rectInParent() const {
    const GP::Point origin = m_parent ? GP::Point{m_parent->m_margins.left, m_parent->m_margins.top} : GP::Point{};
    return GP::Rect::fromSize(origin.x + m_position.x, origin.y + m_position.y, m_size.width, m_size.height);
}

void Widget::setPosition(int32_t x, int32_t y) {
    if (m_position == GP::Point{x, y}) {
        return;
    }
    if (m_pane) {
        m_pane->addDirty(m_clip);
    }
    m_position = {x, y};
    requestLayout();
}

// The request is kept apart from the size in effect, so it comes back when a limit is loosened: a
// request of 200 under a maximum of 150 gives 150, and 200 again once the maximum is 0.
void Widget::setSize(int32_t width, int32_t height) {
    m_requestedSize = {width, height};
    applySizeConstraints();
}

void Widget::setMinimumSize(GP::Size size) {
    m_minimumSize = size;
    applySizeConstraints();
}

void Widget::setMaximumSize(GP::Size size) {
    m_maximumSize = size;
    applySizeConstraints();
}

namespace {

// A maximum of 0 or less means no maximum. When the limits conflict the maximum wins: requested
// 50, minimum 80 and maximum 60 gives 80 first and then 60.
int32_t constrained(int32_t requested, int32_t minimum, int32_t maximum) {
    const int32_t atLeast = std::max(requested, minimum);
    return maximum > 0 && maximum < atLeast ? maximum : atLeast;
}

}  // namespace

void Widget::applySizeConstraints() {
    const GP::Size size{constrained(m_requestedSize.width, m_minimumSize.width, m_maximumSize.width),
                        constrained(m_requestedSize.height, m_minimumSize.height, m_maximumSize.height)};
    if (size == m_size) {
        return;
    }
    if (m_pane) {
        m_pane->addDirty(m_clip);
    }
    m_size = size;
    // Only a parent that places this widget has to arrange its children again; one with a position
    // of its own does not disturb its siblings.
    if (m_parent && hasFlags(eLayoutByParent) && !hasFlags(ePositioned)) {
        m_parent->requestLayout();
    }
    requestLayout();
}

void Widget::setMargins(const Box& margins) {
    if (margins == m_margins) {
        return;
    }
    m_margins = margins;
    requestLayout();
    requestRepaint();
}

void Widget::setOuterMargins(const Box& margins) {
    if (margins == m_outerMargins) {
        return;
    }
    m_outerMargins = margins;
    // Only the parent is asked for a layout, because outer margins take no part in this widget's
    // own rectangles.
    if (m_parent) {
        m_parent->requestLayout();
    }
}

void Widget::setZIndex(int32_t zIndex) {
    if (zIndex == m_zIndex) {
        return;
    }
    m_zIndex = zIndex;
    if (m_parent) {
        // The number of children stays the same here, so the parent's cached order has to be
        // dropped by hand.
        m_parent->m_zOrdered.clear();
        m_parent->requestLayout();
    }
    requestRepaint();
}

// Rebuilds the cached order when its length differs from the child list, so a change that keeps
// the count must clear m_zOrdered itself. The sort is stable, so equal indexes keep their
// insertion order: A, B, C, D with indexes 0, 2, 0, 1 come out as A, C, D, B. Later entries paint
// over earlier ones.
const std::vector<std::shared_ptr<Widget>>& Widget::zOrderedChildren() {
    if (m_zOrdered.size() != m_children.size()) {
        m_zOrdered = m_children;
        std::stable_sort(m_zOrdered.begin(), m_zOrdered.end(),
                         [](const std::shared_ptr<Widget>& a, const std::shared_ptr<Widget>& b) {
                             return a->m_zIndex < b->m_zIndex;
                         });
    }
    return m_zOrdered;
}

// ---------------------------------------------------------------------------------------------
// Requests

void Widget::requestLayout() {
    m_layoutDue = true;
    if (m_pane) {
        m_pane->markDirty(Pane::eUpdateDue | Pane::eRepaintDue);
    }
}

// Bits gather until collectDirty takes them. Any non-zero bit repaints the whole clip, unless
// customDirtyArea answers with a region of its own.
void Widget::requestRepaint(uint32_t bits) {
    m_repaintBits.fetch_or(bits);
    if (Pane* pane = m_pane) {
        pane->markDirty(Pane::eRepaintDue);
    }
}

// Takes a rectangle in the widget's own coordinates; collectDirty moves it to the pane and clips
// it.
void Widget::invalidate(const GP::Rect& local) {
    m_invalid.add(local);
    if (m_pane) {
        m_pane->markDirty(Pane::eRepaintDue);
    }
}

void Widget::setTimer(int32_t ticks) {
    if (m_pane) {
        m_timerRequest = 0;
        m_pane->setWidgetTimer(this, ticks);
    } else {
        // Without a pane there is nothing to count the ticks, so the request waits until
        // updatePass hands it over once the widget is shown.
        m_timerRequest = ticks;
    }
}

// ---------------------------------------------------------------------------------------------
// Virtual operations: defaults

void Widget::onShownChanged(bool) {
    // Widgets that care about being shown override this.
}

void Widget::onShowing(bool) {
    // Widgets that care about being shown override this.
}

void Widget::paint(PaintContext&) {
    // A bare widget draws nothing; widget kinds install their painters.
}

bool Widget::interceptMouseHit(bool, uint32_t, const void*) { return false; }

bool Widget::interceptDropHit(bool, uint32_t, const void*) { return false; }

bool Widget::handleEvent(uint32_t type, void* data, void*) {
    // The cast is made for every event type, but the pointer is used only in the hover and drop
    // cases, after a null check. The exit case needs no data.
    auto* event = static_cast<UIA::tDragDropEventData*>(data);
    switch (type) {
    case UIA::eDragHover:
        // Returning false leaves the hover open for the pane to offer to an ancestor; the target
        // is set only by the widget that takes it.
        if (event == nullptr || !m_dropHandlers.hover(*this, *event)) return false;
        event->target = this;
        return true;
    case UIA::eDragDrop: return event != nullptr && m_dropHandlers.drop(*this, *event);
    case UIA::eDragExit: return m_dropHandlers.exit(*this);
    default: return false;
    }
}

void Widget::handleNotification(uint32_t type, void*) {
    if (type == UIA::eDragExit) m_dropHandlers.exitAll(*this);
}

void Widget::handleMouse(uint32_t, const UIA::MouseEventData&) {
    // A bare widget ignores the pointer.
}

// Passes the wheel up until an override takes it or the root is reached. The point is shifted at
// each step: (3, 4) in a widget placed at (14, 7) becomes (17, 11) in its parent.
void Widget::handleWheel(int32_t steps, GP::Point local, int32_t axis) {
    if (m_parent) {
        const GP::Rect here = rectInParent();
        m_parent->handleWheel(steps, {local.x + here.left, local.y + here.top}, axis);
    }
}

bool Widget::handleKey(uint32_t, const UIA::tKeyEventData&) { return false; }

// Gives an area in pane coordinates; the parent asks for it at the end of its update pass. The
// whole-clip flag takes precedence over the inside-margins flag.
bool Widget::dirtyArea(GP::Region& region) const {
    if (m_clip.isEmpty()) {
        return false;
    }
    if (hasFlags(eDirtyWholeClip)) {
        region.add(m_clip);
        return true;
    }
    if (hasFlags(eDirtyInsideMargins)) {
        const GP::Rect inside = m_clip.intersected(contentRect().offset(m_absolutePosition.x, m_absolutePosition.y));
        region.add(inside);
        return !inside.isEmpty();
    }
    return false;
}

int32_t Widget::customDirtyArea(GP::Region&, uint32_t) { return 0; }

// ---------------------------------------------------------------------------------------------
// Style update

namespace {

const GP::InternedName kMinWidth("min-width");
const GP::InternedName kMaxWidth("max-width");
const GP::InternedName kMinHeight("min-height");
const GP::InternedName kMaxHeight("max-height");
const GP::InternedName kWidth("width");
const GP::InternedName kHeight("height");
const GP::InternedName kDrawForeground("draw_foreground");
const GP::InternedName kX("x");
const GP::InternedName kY("y");
const GP::InternedName kZIndex("z-index");

}  // namespace

// Later sources override earlier ones: the min and max properties, then a fixed width or height,
// then the size of a picture that does not stretch. The limits are written straight to the fields
// and applied once, so a half-changed set never reaches the size.
void Widget::updateStyle() {
    const WidgetStyle* style = refreshWidgetStyle();
    m_margins = styleBox(StyleQuery::eMargin);
    m_outerMargins = styleBox(StyleQuery::eOuterMargin);

    // The present limits serve as fallbacks, so a property the style does not name keeps its
    // value.
    m_minimumSize = {styleInteger(kMinWidth, m_minimumSize.width), styleInteger(kMinHeight, m_minimumSize.height)};
    m_maximumSize = {styleInteger(kMaxWidth, m_maximumSize.width), styleInteger(kMaxHeight, m_maximumSize.height)};
    bool found = false;
    const int32_t width = styleInteger(kWidth, 0, &found);
    if (found) {
        // Equal limits pin the size whatever was requested: with a width of 120, requests of 50
        // and 300 both give 120.
        m_minimumSize.width = m_maximumSize.width = width;
    }
    const int32_t height = styleInteger(kHeight, 0, &found);
    if (found) {
        m_minimumSize.height = m_maximumSize.height = height;
    }

    const bool foreground = styleBool(kDrawForeground, false, &found);
    if (found) {
        setFlags(ePaintsAfterChildren, foreground);
        setFlags(ePaintsBeforeChildren, !foreground);
    }

    // A picture that does not stretch in a direction fixes the widget's size in it.
    const uint32_t states = styleStates();
    const LazyPicture* picture = style ? style->picture(states) : nullptr;
    if (LazyPicture::PicturePtr loaded = picture ? picture->get(1.0f) : nullptr) {
        const bool* includesMargin = style->pictureIncludesMargin(states);
        // A picture that already includes the margins must not have them added again. A 24 high
        // frame with margins 3 and 3 gives a height of 30, or 24 when they are included.
        const Box margins = includesMargin && *includesMargin ? Box{} : m_margins;
        if (!loaded->hasVerticalMargins()) {
            m_minimumSize.height = m_maximumSize.height = loaded->frameHeight() + margins.top + margins.bottom;
        }
        if (!loaded->hasHorizontalMargins()) {
            m_minimumSize.width = m_maximumSize.width = loaded->frameWidth() + margins.left + margins.right;
        }
    }
    applySizeConstraints();

    bool foundX = false;
    bool foundY = false;
    const int32_t x = styleInteger(kX, 0, &foundX);
    const int32_t y = styleInteger(kY, 0, &foundY);
    // One coordinate is enough to position the widget; the other is then 0.
    if (foundX || foundY) {
        setPosition(x, y);
        setFlags(ePositioned, true);
    }
    const int32_t zIndex = styleInteger(kZIndex, 0, &found);
    if (found) {
        setZIndex(zIndex);
    }
    // Sets m_layoutDue before updatePass reads it, so the new margins and size take effect in the
    // same pass.
    requestLayout();
    // New style values (an attribute or state change) show at the next paint.
    requestRepaint();
    setFlags(eStyleUpdateDue, false);
}

// ---------------------------------------------------------------------------------------------
// Update pass, dirty collection and painting (run by the pane)

void Widget::updatePass(const GP::Rect& parentClip, bool parentGeometryChanged) {
    if (!isShowing()) {
        // The hide work runs once, on the change from shown to hidden. The children are not
        // visited after that, so hideFromPane has to deal with them.
        if (hasFlags(eShown)) {
            hideFromPane();
        }
        return;
    }
    if (!hasFlags(eShown)) {
        setFlags(eShown, true);
        onShowing(true);
        onShownChanged(true);
    }
    // Records the parent's side only; the widget's own eEnabled is a separate flag.
    setFlags(eEnabledInEffect, !m_parent || m_parent->isEnabledInEffect());

    if (styleUpdateDue()) {
        updateStyle();
    }
    // Called for its effect on the cache; the returned list is not needed here.
    zOrderedChildren();

    const bool layoutWasDue = m_layoutDue;
    bool geometryChanged = false;
    if (layoutWasDue || parentGeometryChanged) {
        const GP::Rect inParent = rectInParent();
        const GP::Point parentOrigin = m_parent ? m_parent->m_absolutePosition : GP::Point{};
        // A parent at (100, 50) and a place of (14, 7) in it give (114, 57). With a size of 30 by
        // 20 and a parent clip ending at x 130, the clip is (114, 57) to (130, 77).
        const GP::Point absolute{parentOrigin.x + inParent.left, parentOrigin.y + inParent.top};
        const GP::Rect clip = paneRectAt(absolute).intersected(parentClip);
        // The position is compared as well as the clip: a widget larger than its parent's clip can
        // move while the visible rectangle stays the same, yet its content shifts. Both the old
        // and the new area need painting.
        if (absolute != m_absolutePosition || clip != m_clip) {
            m_pane->addDirty(m_clip);
            m_pane->addDirty(clip);
        }
        m_absolutePosition = absolute;
        m_clip = clip;
        // Set even when the numbers came out unchanged, so the children recompute theirs too.
        geometryChanged = true;
        setFlags(eGeometryChanged, true);
    }
    if (m_timerRequest > 0) {
        m_pane->setWidgetTimer(this, m_timerRequest);
        m_timerRequest = 0;
    }
    // Cleared before layoutChildren, so that a layout asked for during it, or by a child's pass
    // below, stays due for the next pass instead of being wiped out.
    m_layoutDue = false;
    if (layoutWasDue) {
        layoutChildren();
    }

    // Children are clipped to the content area, which keeps them out of the margins.
    const GP::Rect contentClip = m_clip.intersected(contentRect().offset(m_absolutePosition.x, m_absolutePosition.y));
    // A child's handlers may change the tree; the walk goes over the children as they were.
    const std::vector<std::shared_ptr<Widget>> children = m_children;
    for (const std::shared_ptr<Widget>& child : children) {
        // Must come before the child's pass, which begins by testing whether the child is showing.
        child->setFlags(eParentShown, true);
        child->updatePass(contentClip, geometryChanged);
    }
    afterUpdate();
    setFlags(eGeometryChanged, false);
    // Asked only after the children's passes and afterUpdate, so the areas come from the final
    // geometry.
    for (const std::shared_ptr<Widget>& child : children) {
        GP::Region area;
        if (child->dirtyArea(area)) {
            m_pane->addDirty(area);
        }
    }
}

GP::Rect Widget::paneRectAt(GP::Point absolute) const {
    return GP::Rect::fromSize(absolute.x, absolute.y, m_size.width, m_size.height);
}

// The flag is cleared before the hooks run, so they already find the widget not shown.
void Widget::hideFromPane() {
    setFlags(eShown, false);
    onShowing(false);
    onShownChanged(false);
    m_pane->addDirty(m_clip);
    m_pane->forgetWidget(this);
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->clearParentShownDeep();
    }
}

// Clears the flags of a whole hidden subtree, which updatePass no longer enters, and frees the
// pane's slots. The show hooks are not called for these descendants.
void Widget::clearParentShownDeep() {
    setFlags(eParentShown | eShown, false);
    if (m_pane) {
        m_pane->forgetWidget(this);
    }
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->clearParentShownDeep();
    }
}

void Widget::collectDirty(GP::Region& region) {
    // Reads and clears in one step, so a request arriving meanwhile is kept for the next
    // collection.
    const uint32_t bits = m_repaintBits.exchange(0);
    GP::Region custom;
    const int32_t kind = customDirtyArea(custom, bits);
    bool whole = false;
    // A custom region is used even when bits are set. Otherwise any bit repaints the whole clip,
    // and with no bits only the invalidated rectangles count.
    if (kind == eCustomWhole || (kind != eCustomRegion && bits != 0)) {
        region.add(m_clip);
        whole = true;
    } else {
        GP::Region& local = kind == eCustomRegion ? custom : m_invalid;
        for (const GP::Rect& rect : local.rectangles()) {
            // A local rectangle (5, 5) to (15, 15) in a widget at (114, 57) becomes (119, 62) to
            // (129, 72) before clipping.
            region.add(rect.offset(m_absolutePosition.x, m_absolutePosition.y).intersected(m_clip));
        }
    }
    m_invalid.clear();
    for (const std::shared_ptr<Widget>& child : m_children) {
        if (whole) {
            // Descendants' clips lie inside this one, so their own requests are already covered
            // and can be dropped.
            child->clearDirtyDeep();
        } else if (child->hasFlags(eShown)) {
            child->collectDirty(region);
        }
    }
}

void Widget::clearDirtyDeep() {
    m_repaintBits.store(0);
    m_invalid.clear();
    for (const std::shared_ptr<Widget>& child : m_children) {
        child->clearDirtyDeep();
    }
}

void Widget::paintTree(Canvas& canvas, const GP::Region& region) {
    // Any of these conditions skips the descendants as well, not just this widget.
    if (m_clip.isEmpty() || !isShowing() || !hasFlags(ePaints)) {
        return;
    }
    if (hasFlags(ePaintsBeforeChildren)) {
        canvas.setOrigin(m_absolutePosition);
        PaintContext context(canvas, region, m_clip, m_absolutePosition, false);
        paint(context);
    }
    // Painting does not change the tree; the z-ordered list is walked as it stands.
    const std::vector<std::shared_ptr<Widget>> ordered = zOrderedChildren();
    for (const std::shared_ptr<Widget>& child : ordered) {
        if (region.intersects(child->m_clip)) {
            child->paintTree(canvas, region);
        }
    }
    if (hasFlags(ePaintsAfterChildren)) {
        // The origin is set again because the children painted in between have moved it to their
        // own positions.
        canvas.setOrigin(m_absolutePosition);
        PaintContext context(canvas, region, m_clip, m_absolutePosition, true);
        paint(context);
    }
}

}  // namespace Orv::Wisp
