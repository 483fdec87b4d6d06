#pragma once

#include "gp/geometry/Size.h"

#include <cstdint>

namespace Orv::UIA {

// Payloads of the window events. ePaint carries the window's DeviceContext itself as its data
// pointer; eCloseRequest carries a tAllowEventData (EventCodes.h); eWindowCreated,
// eWindowDestroyed, eRaisedToTop, eActivated, eDeactivated, eCaptureLost, eFocusGained,
// eFocusLost and eAboutToShow carry none.

// eResized.
struct tResizedEventData {
    enum eState : int32_t { eNormal = 0, eMaximized = 1, eMinimized = 2 };
    int32_t state = eNormal;
};

// eQuerySizeLimits: a handler fills the sizes (logical, client area) and sets the flags of those
// it gives.
struct tQuerySizeLimitsEventData {
    enum eFlag : uint32_t { eMinimumGiven = 1, eMaximumGiven = 2 };
    uint32_t flags = 0;
    GP::Size minimum;
    GP::Size maximum;
};

// eQueryZoomSize: a handler that answers sets the client size (logical) and reports the event
// handled.
struct tQueryZoomSizeEventData {
    GP::Size size;
};

// eScaleChanged.
struct tScaleChangedEventData {
    float renderScale = 1.0f;
};

}  // namespace Orv::UIA
