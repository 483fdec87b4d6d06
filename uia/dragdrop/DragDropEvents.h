#pragma once

#include <cstdint>
#include <vector>

namespace Orv::UIA {

class DragData;
class EventTarget;

// What a drop does with the data, as a bit set of the effects a source allows and the one a
// target accepts; the last two are the final effects of a drag that dropped nothing.
enum eDropEffect : uint32_t {
    eDropNone = 0,
    eDropCopy = 1,
    eDropMove = 2,
    eDropLink = 4,
    eDragCancelled = 64,   // Escape ended the drag
    eDragNotDropped = 128  // released where no target accepted, or the target did not finish
};

// The payload of eDragHover, eDragDrop, eDragExit and eDragFinished.
//
// eDragHover asks the window under the pointer, on entry and at every move, whether it takes the
// drop: a handler that does sets `resultEffect` to one of `allowedEffects` and names in `target`
// the object that receives eDragDrop (or lists candidates, the first of which is then chosen).
// eDragDrop goes to that target when the button is released over it; eDragExit goes to it when
// the target changes, the pointer leaves, and after a drop. eDragFinished goes to the source with
// the final effect in `resultEffect`.
struct tDragDropEventData {
    // The pointer in the window's client area, in 96-DPI units.
    int32_t x = 0;
    int32_t y = 0;
    // Shift, Ctrl and Alt of the modifier word (Modifiers.h).
    uint32_t modifiers = 0;
    DragData* data = nullptr;
    uint32_t resultEffect = eDropNone;
    uint32_t allowedEffects = eDropNone;
    std::vector<EventTarget*> candidates;
    EventTarget* target = nullptr;
};

}  // namespace Orv::UIA
