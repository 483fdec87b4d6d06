#pragma once

#include <cstdint>

namespace Orv::UIA {

// Base of everything that receives events: windows, widgets and the application. `type` is one of
// the event codes (EventCodes.h); `data` points to the sender's payload record, valid only during
// the call; `context` points to information about the sender (for window events, the window).
// Events are delivered on the UI thread only.
class EventTarget {
public:
    virtual ~EventTarget() = default;

    // Delivers an event to this one target and tells whether it was handled.
    virtual bool sendEvent(uint32_t type, void* data, void* context) { return handleEvent(type, data, context); }
    // Tells a further observer about an event its target has already seen; the result is ignored.
    virtual void notifyEvent(uint32_t type, void* data) { handleNotification(type, data); }

    // What a derived target does with an event; the base handles nothing.
    virtual bool handleEvent(uint32_t type, void* data, void* context);
    virtual void handleNotification(uint32_t type, void* data);
};

}  // namespace Orv::UIA
