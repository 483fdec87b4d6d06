#include "uia/app/EventTarget.h"

namespace Orv::UIA {

bool EventTarget::handleEvent(uint32_t, void*, void*) { return false; }

// Notifications are optional for a target: the base ignores them.
void EventTarget::handleNotification(uint32_t, void*) {}

}  // namespace Orv::UIA
