#pragma once

#include <cstdint>

namespace Orv::UIA {

class EventTarget;

// One periodic timer of the EventTimerManager, linked into its list in priority order.
struct EventTimer {
    EventTimer* previous = nullptr;
    EventTimer* next = nullptr;
    int32_t period = 0;     // ms, a positive multiple of the base interval
    int32_t countdown = 0;  // ms until the timer fires
    int32_t priority = 0;
    EventTarget* target = nullptr;  // not owned
    // Above zero while the timer's event runs; removal is then deferred to the end of the walk.
    int32_t busy = 0;
    bool removalPending = false;
};

}  // namespace Orv::UIA
