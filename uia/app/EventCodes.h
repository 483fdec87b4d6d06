#pragma once

#include <cstdint>
#include <string_view>

namespace Orv::UIA {

struct EventTimer;

// One numbering of event codes for the whole UI layer. Payloads are plain records; the window
// events' payloads belong to the window layer.
enum eEventCode : uint32_t {
    eTimer = 2,

    eMouseButton = 1000,
    eMouseDrag = 1001,
    eMouseMove = 1002,
    eMouseWheel = 1003,
    eMouseEnter = 1004,
    eMouseLeave = 1005,
    eRawMouseMotion = 1006,

    eKeyDown = 1100,
    eKeyUp = 1101,
    eTextInput = 1102,
    eModifiersChanged = 1103,
    eDeadCharacter = 1104,

    eCommand = 1200,
    eUpdateMenuItem = 1201,
    eInitMenuPopup = 1202,

    eDragDropFirst = 1300,
    eDragHover = 1300,
    eDragDrop = 1301,
    eDragExit = 1303,
    eDragFinished = 1304,
    eDragDropLast = 1399,

    eAppActivated = 10000,
    eAppDeactivated = 10001,
    eQueryQuit = 10002,
    eOpenFile = 10003,
    eDisplaysChanged = 10005,
    eOpenText = 10006,

    eWindowCreated = 1000000,
    eWindowDestroyed = 1000001,
    ePaint = 1000002,
    eResized = 1000003,
    eRaisedToTop = 1000004,
    eActivated = 1000005,
    eDeactivated = 1000006,
    eCaptureLost = 1000007,
    eFocusGained = 1000008,
    eFocusLost = 1000009,
    eQuerySizeLimits = 1000010,
    eQueryZoomSize = 1000011,
    eCloseRequest = 1000012,
    eAboutToShow = 1000013,
    eScaleChanged = 1000015,
};

// Command ids the layer itself uses.
enum eCommandId : int32_t {
    eQuitCommand = 30002,
    eZoomWindowCommand = 30301,
    eShowToolbarCommand = 30311,
};

// eTimer: the timer that fired and its period in ms; the elapsed base interval (int32_t) is the
// context argument.
struct tTimerEventData {
    EventTimer* timer;
    int32_t period;
};

// eCommand.
struct tCommandEventData {
    int32_t commandId;
};

// eQueryQuit and eCloseRequest: preset to 1; a handler clears it to refuse.
struct tAllowEventData {
    uint8_t allow = 1;
};

// eOpenFile (an absolute path) and eOpenText (a URI), both UTF-8, handed over by a second start
// of the program.
struct tTextEventData {
    std::string_view text;
};

}  // namespace Orv::UIA
