#pragma once

#include "gp/geometry/Point.h"
#include "gp/geometry/Rect.h"
#include "gp/geometry/Region.h"
#include "gp/geometry/Size.h"
#include "gp/text/InternedName.h"
#include "uia/dragdrop/DragDropEvents.h"
#include "uia/input/CursorTable.h"
#include "uia/input/InputEvents.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Orv::UIA {
class WindowBase;
}

namespace Orv::Wisp {

class Canvas;
class StyleSheet;
class Widget;

// Hosts one widget tree (a root and a stack of overlays, the last on top): routes pointer and key
// input into it, runs the update passes (style, layout, geometry), collects the area to repaint
// and paints it, and drives the widgets' one-shot timers. A pane may carry its own style sheet;
// without one its widgets use the style manager's sheet.
//
// A bare pane has no window: the cursor, pointer and focus operations do nothing. UI thread only,
// except markDirty.
class Pane {
public:
    static constexpr size_t kPointerButtons = 8;
    // Dirty bits.
    enum eDirty : uint32_t { eRepaintDue = 0x1, eUpdateDue = 0x2 };
    // An update runs the tree pass at most this often, so a widget that keeps asking for another
    // layout cannot hold the program.
    static constexpr int kMaxUpdatePasses = 5;
    // The timing values (ticks) that buttons read: the first auto-repeat after a press, and the
    // repeats after it.
    enum eTiming : size_t { eRepeatDelay = 0, eRepeatPeriod = 1 };
    static constexpr std::array<int32_t, 2> kTimings{5, 1};

    Pane() = default;
    virtual ~Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    // --- Tree -----------------------------------------------------------------------------------

    // Detaches the previous root, attaches the new one under the element name, sizes it to the
    // pane, marks its subtree for a style update and runs the update passes.
    void setRoot(std::shared_ptr<Widget> root, GP::InternedName elementName);
    Widget* root() const { return m_root.get(); }
    virtual void pushOverlay(std::shared_ptr<Widget> overlay);
    virtual void removeOverlay(Widget* overlay);
    const std::vector<std::shared_ptr<Widget>>& overlays() const { return m_overlays; }
    // Told 1 when the overlay stack becomes non-empty and 0 when it becomes empty.
    boost::signals2::signal<void(int32_t)>& overlaySignal() { return m_overlaySignal; }

    void setStyleSheet(std::shared_ptr<StyleSheet> sheet);
    StyleSheet* ownStyleSheet() const { return m_styleSheet.get(); }
    // The sheet the pane's widgets use: its own, else the style manager's (null without either).
    StyleSheet* styleSheet() const;

    GP::Size size() const { return m_size; }
    // Stores the size and resizes the root to it.
    void setSize(int32_t width, int32_t height);
    GP::Rect bounds() const { return {0, 0, m_size.width, m_size.height}; }
    float scale() const { return m_scale; }
    int32_t timing(eTiming which) const { return kTimings.at(which); }

    // --- Update and paint -----------------------------------------------------------------------

    // Any thread.
    void markDirty(uint32_t bits) { m_dirty.fetch_or(bits); }
    uint32_t dirtyBits() const { return m_dirty.load(); }
    // A part of the pane to repaint with the next collection (pane coordinates).
    void addDirty(const GP::Rect& rect);
    void addDirty(const GP::Region& region);
    // Runs the due update passes (at most kMaxUpdatePasses) and collects the area to repaint,
    // clipped to the pane.
    void update(GP::Region& dirty);
    // Runs the update passes now.
    virtual void relayout();
    // Paints the region (pane coordinates) into the canvas; an empty region paints everything.
    void paint(Canvas& canvas, const GP::Region& region);
    // One tick of the window's periodic timer: counts the widgets' timers down and fires those
    // that reach 0.
    void tickTimers();
    void setWidgetTimer(Widget* widget, int32_t ticks);
    // The ticks left of a widget's timer; 0 when none runs.
    int32_t widgetTimer(const Widget* widget) const;

    // --- Input ----------------------------------------------------------------------------------

    // Pointer events (1000-1006, positions in pane coordinates), window focus and capture loss;
    // false for events nobody took.
    virtual bool dispatchEvent(uint32_t code, void* data);
    virtual bool dispatchKey(uint32_t code, const UIA::tKeyEventData& data);
    // The widget the pointer hits at a pane point: overlays from the top, then the root.
    Widget* hitTest(GP::Point point, uint32_t code, const void* data, bool* intercepted = nullptr) const;

    Widget* hoveredWidget() const { return m_hovered; }
    Widget* pressedWidget() const { return m_pressed; }
    Widget* focusedWidget() const { return m_focused; }
    Widget* previouslyFocusedWidget() const { return m_previouslyFocused; }
    Widget* textInputWidget() const { return m_textInput; }
    void setHoveredWidget(Widget* widget);
    void setPressedWidget(Widget* widget) { m_pressed = widget; }
    // Moves the keyboard focus, repainting the old and the new widget.
    void setFocusedWidget(Widget* widget);
    void setTextInputWidget(Widget* widget) { m_textInput = widget; }

    void setPointerButtonDown(size_t button, bool down);
    bool anyPointerButtonDown() const;

    // Clears every pointer and focus slot that refers to the widget (hidden or leaving the pane).
    void forgetWidget(const Widget* widget);

    // --- Window operations (nothing on a bare pane) --------------------------------------------

    virtual UIA::WindowBase* window() const { return nullptr; }
    virtual void setCursorHandle(UIA::CursorHandle cursor);
    // An index of the standard cursor table.
    void setCursor(int32_t standardCursor);
    // Moves the system pointer to a screen point (pixels).
    virtual void setCursorPosition(GP::Point screenPixels);
    virtual void restoreCursor();
    virtual GP::Point toScreen(GP::Point panePoint) const;
    GP::Point toClient(GP::Point panePoint) const { return panePoint; }
    virtual void beginRelativeMouse();
    virtual void endRelativeMouse();

protected:
    // The focus moved to a widget / a press found no widget that takes the focus.
    virtual void focusMoved(Widget* widget);
    virtual void focusNotFound();

private:
    void attachRoot(Widget& root, GP::InternedName elementName);
    void pointerButton(const UIA::MouseEventData& event);
    void pointerPress(const UIA::MouseEventData& event, bool doublePress);
    void pointerRelease(const UIA::MouseEventData& event);
    void pointerDrag(const UIA::MouseEventData& event);
    // Offers a drag hover to the widget under the pointer and then to its ancestors, until one
    // takes it; the event's position is the pane's again afterwards.
    bool dragHover(UIA::tDragDropEventData& event);
    void pointerWheel(const UIA::tMouseWheelEventData& event);
    // Sends a widget event code with the position made local to the widget.
    void sendMouse(Widget* widget, uint32_t code, const UIA::MouseEventData& event);
    void pointerLost();
    size_t firstButtonDown() const;

    std::shared_ptr<StyleSheet> m_styleSheet;
    std::shared_ptr<Widget> m_root;
    std::vector<std::shared_ptr<Widget>> m_overlays;
    boost::signals2::signal<void(int32_t)> m_overlaySignal;
    GP::Size m_size;
    float m_scale = 1.0f;

    Widget* m_hovered = nullptr;
    Widget* m_pressed = nullptr;
    Widget* m_focused = nullptr;
    Widget* m_previouslyFocused = nullptr;
    Widget* m_textInput = nullptr;
    GP::Point m_lastPointer;
    std::array<uint8_t, kPointerButtons> m_buttonsDown{};
    std::array<uint8_t, kPointerButtons> m_doublePressed{};
    std::array<double, 2> m_wheelRemainders{};

    std::atomic<uint32_t> m_dirty{0};
    GP::Region m_pendingDirty;
    std::map<Widget*, int32_t> m_timers;
};

}  // namespace Orv::Wisp
