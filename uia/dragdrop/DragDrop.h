#pragma once

#include "uia/dragdrop/DragDropEvents.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orv::UIA {

class EventTarget;
class LocalDragData;
class Picture;
class WindowBase;

// Drag and drop of the running window system: drags started from our windows, and drops from
// this and other programs onto windows created with the accept-drops style. Events go to the
// windows and targets named in tDragDropEventData, and the same codes to the registered
// observers through notifyEvent. UI thread only.
class DragDrop {
public:
    // The running window system's drag and drop; null while none runs or it has none.
    static DragDrop* current();

    virtual ~DragDrop() = default;

    // Starts a drag of `data` from `window`, whose pointer button is held: the drag follows the
    // pointer until the button is released (a drop where a target accepts) or Escape is pressed.
    // `image`, when given, follows the pointer. `source` hears eDragFinished with the final effect
    // once the drag is over, from the loop. False when no drag could start: another one runs, the
    // window is not shown, or the pointer could not be held.
    virtual bool startDrag(WindowBase& window, EventTarget& source, std::shared_ptr<LocalDragData> data,
                           uint32_t allowedEffects, const Picture* image) = 0;
    virtual bool isDragging() const = 0;
    // An object that goes away while a drag may know it (as its source or as the target a hover
    // named) says so here: it hears nothing more, and a drag it started ends as cancelled.
    virtual void forget(EventTarget& object) = 0;

    void addObserver(EventTarget& observer);
    void removeObserver(EventTarget& observer);

    // For the window system's drag code: sends to `target` when it is not null, then tells the
    // observers; whether the target handled it.
    bool deliver(EventTarget* target, uint32_t type, tDragDropEventData& data, void* context);

    // Tells the observers alone, for an event the window system delivered itself.
    void notifyObservers(uint32_t type, tDragDropEventData& data);

private:
    std::vector<EventTarget*> m_observers;
};

}  // namespace Orv::UIA
