#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Region.h"
#include "gp/geometry/Size.h"
#include "gp/text/InternedName.h"
#include "uia/app/EventTarget.h"
#include "uia/input/InputEvents.h"
#include "wisp/core/DropHandlerSet.h"
#include "wisp/style/IStyleNode.h"
#include "wisp/style/Property.h"
#include "wisp/style/StyleQuery.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Wisp {

class Canvas;
class PaintContext;
class Pane;
class StyleSheet;
class WidgetStyle;

// The shared, tree-structured base of every visible element. Parents own their children by
// shared pointer; a widget knows its parent and its pane by plain pointer.
//
// A widget has a position relative to its parent's content origin (inside the parent's left and
// top margins), a size kept within its minimum and maximum, a margin box and an outer margin box
// that the parent's layout keeps around it. The pane's update pass computes its absolute
// position and clip rectangle, runs style updates and layouts, and collects what to repaint.
// Style lookups go to the pane's own style sheet, or to the style manager's when the pane has none.
//
// Widgets live on the UI thread; only the flags and the repaint bits may be touched from another
// thread, and they are atomic.
class Widget : public std::enable_shared_from_this<Widget>, public UIA::EventTarget, public IStyleNode {
public:
    enum eFlags : uint32_t {
        eVisible = 0x1,
        eShown = 0x2,
        eParentShown = 0x4,
        ePaints = 0x8,
        eEnabled = 0x10,
        eEnabledInEffect = 0x20,
        eSelected = 0x40,
        eRepaintWhenHovered = 0x80,
        eFocusable = 0x100,
        eHoverMovesWhilePressed = 0x200,
        eTextInput = 0x400,
        ePositioned = 0x800,
        eLayoutByParent = 0x1000,
        ePaintsBeforeChildren = 0x2000,
        ePaintsAfterChildren = 0x4000,
        eGeometryChanged = 0x8000,
        eDirtyWholeClip = 0x20000,
        eDirtyInsideMargins = 0x40000,
        eStyleUpdateDue = 0x80000,
    };
    static constexpr uint32_t kInitialFlags = eVisible | eParentShown | ePaints | eEnabled | eEnabledInEffect |
                                              eLayoutByParent | ePaintsBeforeChildren | eStyleUpdateDue;

    // Repaint bits of requestRepaint.
    enum eRepaint : uint32_t { eRepaintWhole = 0x1 };

    // Widget event codes of handleMouse; the button number (1 primary, 2 secondary, 4 middle) is
    // added to the first five.
    enum eMouseCode : uint32_t {
        eMousePressed = 100001,
        eMouseReleased = 100007,
        eMouseClicked = 100013,
        eMouseDoublePressed = 100019,
        eMouseDragged = 100025,
        eMouseEntered = 1004,
        eMouseLeft = 1005,
        eMouseMoved = 1002,
        eMouseRawMotion = 1006,
    };
    static constexpr uint32_t mouseCode(eMouseCode base, int32_t button) {
        return static_cast<uint32_t>(base) + static_cast<uint32_t>(button);
    }
    enum eWheelAxis : int32_t { eVerticalAxis = 0, eHorizontalAxis = 1 };

    // The size every widget starts with once its style is set.
    static constexpr int32_t kDefaultSize = 18;

    using Attributes = std::map<GP::InternedName, std::string>;
    using Box = StyleQuery::Box;
    using HitShape = std::function<bool(GP::Point local)>;

    Widget() = default;
    ~Widget() override;
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // --- Tree -----------------------------------------------------------------------------------

    // Adopts the child under the element name: it leaves its previous parent, joins this
    // widget's pane with its subtree and is due for a style update. A widget cannot adopt itself
    // or one of its ancestors; false then, and nothing changes.
    bool addChild(GP::InternedName elementName, std::shared_ptr<Widget> child);
    void removeChild(Widget* child);
    bool isAncestorOf(const Widget* widget) const;

    Widget* parent() const { return m_parent; }
    const std::vector<std::shared_ptr<Widget>>& children() const { return m_children; }
    Pane* pane() const { return m_pane; }

    // --- Names, attributes and flags ------------------------------------------------------------

    // The interned type name of the widget's class; every widget kind answers its own.
    GP::InternedName typeName() const override;
    GP::InternedName styleName() const override { return m_styleName; }
    GP::InternedName elementName() const override { return m_elementName; }

    // Sets the style name (the empty name keeps the current one) and marks the widget and its
    // descendants for a style update.
    void setStyle(GP::InternedName styleName);

    // Stores the attribute; a changed value marks the widget and its descendants for a style
    // update. Attribute conditions are tested at every lookup, so no cached match is dropped.
    void setAttribute(GP::InternedName name, std::string value);
    const std::string* attribute(GP::InternedName name) const override;
    const Attributes& attributes() const { return m_attributes; }

    uint32_t flags() const { return m_flags.load(std::memory_order_relaxed); }
    bool hasFlags(uint32_t flags) const { return (this->flags() & flags) == flags; }
    void setFlags(uint32_t flags, bool on);
    // Hiding, showing, enabling and disabling take effect in the next update pass: the parent is
    // laid out again and the widget's place repainted.
    void setVisible(bool visible);
    void setEnabled(bool enabled);
    void setSelected(bool selected);
    void setPositioned(bool positioned) { setFlags(ePositioned, positioned); }
    // Visible and every ancestor visible, as the last update pass saw it.
    bool isShowing() const { return hasFlags(eVisible | eParentShown); }
    bool isEnabledInEffect() const { return hasFlags(eEnabled | eEnabledInEffect); }
    bool styleUpdateDue() const { return hasFlags(eStyleUpdateDue); }
    void markStyleUpdateDue(bool includingDescendants);

    // Whether the widget counts as dormant for the "dormant" state; false unless a kind says so.
    virtual bool isDormant() const { return false; }

    // --- Geometry -------------------------------------------------------------------------------

    GP::Point position() const { return m_position; }
    GP::Point absolutePosition() const { return m_absolutePosition; }
    GP::Size size() const { return m_size; }
    int32_t width() const { return m_size.width; }
    int32_t height() const { return m_size.height; }
    GP::Size requestedSize() const { return m_requestedSize; }
    GP::Size minimumSize() const { return m_minimumSize; }
    GP::Size maximumSize() const { return m_maximumSize; }
    const Box& margins() const { return m_margins; }
    const Box& outerMargins() const { return m_outerMargins; }
    // The widget's rectangle in its own coordinates, and inside its margins.
    GP::Rect localRect() const { return {0, 0, m_size.width, m_size.height}; }
    GP::Rect contentRect() const;
    // The widget's rectangle and its visible part, in pane coordinates.
    GP::Rect paneRect() const { return localRect().offset(m_absolutePosition.x, m_absolutePosition.y); }
    const GP::Rect& clipRect() const { return m_clip; }
    int32_t zIndex() const { return m_zIndex; }

    void setPosition(int32_t x, int32_t y);
    // Asks for the size; the minimum and maximum decide what is kept.
    void setSize(int32_t width, int32_t height);
    void setMinimumSize(GP::Size size);
    // A maximum of 0 leaves that direction unlimited.
    void setMaximumSize(GP::Size size);
    virtual void setWidth(int32_t width) { setSize(width, m_requestedSize.height); }
    virtual void setHeight(int32_t height) { setSize(m_requestedSize.width, height); }
    void setMargins(const Box& margins);
    void setOuterMargins(const Box& margins);
    void setZIndex(int32_t zIndex);
    void setHitShape(HitShape shape) { m_hitShape = std::move(shape); }
    const HitShape& hitShape() const { return m_hitShape; }

    // --- Requests -------------------------------------------------------------------------------

    // The widget is laid out again in the next update pass (with its parent when the parent's
    // layout handles its size).
    void requestLayout();
    bool layoutDue() const { return m_layoutDue; }
    // Any thread.
    void requestRepaint(uint32_t bits = eRepaintWhole);
    // A part of the widget (its own coordinates) to repaint.
    void invalidate(const GP::Rect& local);
    // One-shot timer after `ticks` of the window's periodic timer; 0 or less cancels it.
    void setTimer(int32_t ticks);
    int32_t pendingTimerRequest() const { return m_timerRequest; }

    // --- Drag and drop --------------------------------------------------------------------------

    // Handlers for drags over the widget, for one kind of data or for any (DropHandler.h).
    void addDropHandler(std::shared_ptr<DropHandler> handler, DropHandler::eKind kind = DropHandler::eKind::eAny) {
        m_dropHandlers.add(std::move(handler), kind);
    }
    // A drag hover asks the handlers and names this widget the drop's target when one takes it; a
    // drop goes to that handler; a drag exit tells it and forgets it.
    bool handleEvent(uint32_t type, void* data, void* context) override;
    // A drag exit tells every handler.
    void handleNotification(uint32_t type, void* data) override;

    // --- Virtual operations ---------------------------------------------------------------------

    virtual void onShownChanged(bool shown);
    virtual void onShowing(bool shown);
    virtual void layoutChildren() {}
    virtual void paint(PaintContext& context);
    virtual bool interceptMouseHit(bool inside, uint32_t code, const void* data);
    // The same question for a drag over the widget (`data` is the drag event).
    virtual bool interceptDropHit(bool inside, uint32_t code, const void* data);
    // `data` is the pointer event in the widget's own coordinates.
    virtual void handleMouse(uint32_t code, const UIA::MouseEventData& data);
    // Whole wheel steps at a point in the widget's coordinates; the default hands them to the parent.
    virtual void handleWheel(int32_t steps, GP::Point local, int32_t axis);
    virtual bool handleKey(uint32_t code, const UIA::tKeyEventData& data);
    virtual void onTimer() {}
    virtual void onInputLost() {}
    virtual void updateStyle();
    virtual void afterUpdate() {}
    // The part of the widget to repaint besides what it asked for, in pane coordinates; false
    // when there is none.
    virtual bool dirtyArea(GP::Region& region) const;
    // eCustomWhole: the whole widget; eCustomRegion: the region (widget coordinates) returned in
    // `region`; eCustomNone: nothing of its own.
    enum eCustomDirty : int32_t { eCustomNone = 0, eCustomWhole = 1, eCustomRegion = 2 };
    virtual int32_t customDirtyArea(GP::Region& region, uint32_t repaintBits);

    // --- Style ----------------------------------------------------------------------------------

    const IStyleNode* styleParent() const override { return m_parent; }
    const IStyleNode* styleRoot() const override;
    uint32_t styleStates() const override;

    // The sheet the widget's lookups use, or null when it is not in a pane.
    StyleSheet* styleSheet() const;

    // Typed getters: each answers the default when the widget is not in a pane or no rule
    // applies, and can tell whether a value was found.
    int32_t styleInteger(GP::InternedName name, int32_t fallback = 0, bool* found = nullptr) const;
    uint32_t styleColour(GP::InternedName name, uint32_t fallback = 0, bool* found = nullptr) const;
    std::string styleString(GP::InternedName name, const std::string& fallback = {}, bool* found = nullptr) const;
    bool styleBool(GP::InternedName name, bool fallback = false, bool* found = nullptr) const;
    StyleQuery::Box styleBox(StyleQuery::eBox which) const;
    // The font that applies; the resource manager's default font when no rule gives one.
    FontPtr font() const;

    // Refreshes the widget's WidgetStyle against its sheet (the first step of a style update)
    // and answers it; null when the widget is not in a pane.
    const WidgetStyle* refreshWidgetStyle();
    // Colour slot `slot` through its palette, for the current states (0 when nothing applies).
    uint32_t styleSlotColour(int32_t slot, int32_t colourIndex, bool border) const;

protected:
    // Joins the widget and its subtree to a pane (or detaches them with null). A widget that
    // changes pane is due for a style update and its cached candidates are dropped.
    void attachToPane(Pane* pane);

private:
    friend class Pane;

    void dropCachedStyleDeep();
    // Applies the minimum and maximum to the requested size and asks for the layouts a change
    // needs.
    void applySizeConstraints();
    // The widget's rectangle in its parent's coordinates.
    GP::Rect rectInParent() const;
    GP::Rect paneRectAt(GP::Point absolute) const;
    // The tree pass of Pane::update: shown and enabled flags, style, geometry, layout, children.
    void updatePass(const GP::Rect& parentClip, bool parentGeometryChanged);
    void hideFromPane();
    void clearParentShownDeep();
    const std::vector<std::shared_ptr<Widget>>& zOrderedChildren();
    // Moves the repaint requests of the subtree into `region` (pane coordinates).
    void collectDirty(GP::Region& region);
    void clearDirtyDeep();
    void paintTree(Canvas& canvas, const GP::Region& region);

    GP::InternedName m_elementName;
    Widget* m_parent = nullptr;
    std::vector<std::shared_ptr<Widget>> m_children;
    Pane* m_pane = nullptr;
    GP::InternedName m_styleName;
    Attributes m_attributes;
    std::atomic<uint32_t> m_flags{kInitialFlags};

    GP::Point m_position;
    GP::Point m_absolutePosition;
    int32_t m_zIndex = 0;
    std::vector<std::shared_ptr<Widget>> m_zOrdered;
    GP::Size m_requestedSize;
    GP::Size m_size;
    GP::Size m_minimumSize;
    GP::Size m_maximumSize;
    Box m_margins;
    Box m_outerMargins;
    GP::Rect m_clip;
    int32_t m_timerRequest = 0;
    bool m_layoutDue = true;
    std::atomic<uint32_t> m_repaintBits{0};
    GP::Region m_invalid;
    HitShape m_hitShape;
    DropHandlerSet m_dropHandlers;
};

}  // namespace Orv::Wisp
