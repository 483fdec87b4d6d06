#pragma once

#include "uia/dragdrop/DragData.h"
#include "uia/dragdrop/DragDropEvents.h"

#include <cstdint>
#include <memory>

namespace Orv::UIA {
class DragDrop;
class EventTarget;
}  // namespace Orv::UIA

namespace Orv::UIA::DETAIL {

class WindowImplCommon;

// One drag over one of our windows, as the window system's drop target follows it whatever its
// protocol: a hover asks the window (eDragHover, then the observers) and keeps the target it
// chose with the effect it accepted; that target hears eDragExit when the choice changes, when
// the drag leaves and after a drop, and the drop goes to it alone. Handlers may destroy the
// window or end the drag from inside: the window system then calls windowGone or end, holding the
// follower by a shared pointer it copies for each call, so the follower outlives the call that
// ended it; a follower that is over does nothing more.
class DropFollower {
public:
    DropFollower(DragDrop& dragDrop, WindowImplCommon& window, std::shared_ptr<DragData> data);
    DropFollower(const DropFollower&) = delete;
    DropFollower& operator=(const DropFollower&) = delete;

    // Asks the window whether it takes the drop at `hover` (its position and modifiers set) while
    // the source allows `allowedEffects` and asks for `requested`: the effect it accepted,
    // eDropNone when it takes none.
    uint32_t hover(tDragDropEventData hover, uint32_t allowedEffects, uint32_t requested);
    // Drops on the target the last hover chose: the effect it performed, eDropNone when there was
    // none or it did not take the drop. The drag is over after it.
    uint32_t drop();
    // The drag left or its source went away: the target hears eDragExit and the drag is over.
    void end();
    // The window is going: its targets hear nothing more and the drag is over.
    void windowGone();
    // The object is going: it hears nothing more.
    void forget(EventTarget& object);

    bool isOver() const { return m_window == nullptr; }
    WindowImplCommon* window() const { return m_window; }

private:
    void exitTarget();

    DragDrop& m_dragDrop;
    WindowImplCommon* m_window;
    std::shared_ptr<DragData> m_data;
    uint32_t m_allowedEffects = eDropNone;
    tDragDropEventData m_last;
    EventTarget* m_target = nullptr;
    uint32_t m_acceptedEffect = eDropNone;
};

}  // namespace Orv::UIA::DETAIL
