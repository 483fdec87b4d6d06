/*
 * Turns events into lines of text and keeps them in order of arrival, so that tests can compare
 * whole sequences. describeEvent chooses the structure behind the data pointer by the event type
 * alone, so the two must belong together. Both recorders store the line before they pass the event
 * to their base class, so an event that the base handler causes in turn is listed after its cause.
 */
#include "EventRecorder.h"

#include "uia/app/EventCodes.h"
#include "uia/input/InputEvents.h"
#include "uia/window/WindowEvents.h"

#include <fmt/format.h>

#include <algorithm>

namespace Orv::UIA::Testing {

namespace {

// Button and kind are added only when one of them is not zero: a move stays "MouseMove 10,20 mods
// 0x0", while a press ends in "button 1 kind 1".
std::string mouse(const char* name, const void* data) {
    const auto* mouse = static_cast<const MouseEventData*>(data);
    std::string line = fmt::format("{} {},{} mods {:#x}", name, mouse->x, mouse->y, mouse->modifiers);
    if (mouse->button != 0 || mouse->clickKind != 0) {
        line += fmt::format(" button {} kind {}", mouse->button, mouse->clickKind);
    }
    return line;
}

}  // namespace

// The tests compare these lines literally, so a changed format needs changed expectations. Types
// described by name or number alone do not touch the data.
std::string describeEvent(uint32_t type, const void* data) {
    switch (type) {
    case eMouseButton: return mouse("MouseButton", data);
    case eMouseMove: return mouse("MouseMove", data);
    case eMouseDrag: return mouse("MouseDrag", data);
    case eMouseEnter: return mouse("MouseEnter", data);
    case eMouseLeave: return mouse("MouseLeave", data);
    case eMouseWheel: {
        const auto* wheel = static_cast<const tMouseWheelEventData*>(data);
        return fmt::format("MouseWheel {},{} mods {:#x} delta {} vertical {}", wheel->x, wheel->y, wheel->modifiers,
                           wheel->delta, wheel->vertical);
    }
    case eRawMouseMotion: {
        const auto* raw = static_cast<const tRawMouseMotionEventData*>(data);
        return fmt::format("RawMouseMotion {},{} mods {:#x} d {},{}", raw->x, raw->y, raw->modifiers, raw->dx, raw->dy);
    }
    case eKeyDown: {
        const auto* key = static_cast<const tKeyEventData*>(data);
        return fmt::format("KeyDown {:#x} phys {:#x} first {}", key->keyWord, key->physicalKey, key->firstPress);
    }
    case eKeyUp: {
        const auto* key = static_cast<const tKeyEventData*>(data);
        return fmt::format("KeyUp {:#x} phys {:#x}", key->keyWord, key->physicalKey);
    }
    case eTextInput: return fmt::format("TextInput {}", static_cast<const tTextEventData*>(data)->text);
    case eDeadCharacter: return fmt::format("DeadCharacter {}", static_cast<const tTextEventData*>(data)->text);
    case eModifiersChanged:
        return fmt::format("ModifiersChanged {:#x}", static_cast<const tModifiersEventData*>(data)->modifiers);
    case eResized: return fmt::format("Resized {}", static_cast<const tResizedEventData*>(data)->state);
    case eCommand: return fmt::format("Command {}", static_cast<const tCommandEventData*>(data)->commandId);
    case eWindowCreated: return "WindowCreated";
    case eWindowDestroyed: return "WindowDestroyed";
    case ePaint: return "Paint";
    case eActivated: return "Activated";
    case eDeactivated: return "Deactivated";
    case eCaptureLost: return "CaptureLost";
    case eFocusGained: return "FocusGained";
    case eFocusLost: return "FocusLost";
    case eCloseRequest: return "CloseRequest";
    case eAboutToShow: return "AboutToShow";
    case eQuerySizeLimits: return "QuerySizeLimits";
    case eQueryQuit: return "QueryQuit";
    case eAppActivated: return "AppActivated";
    case eAppDeactivated: return "AppDeactivated";
    case eDisplaysChanged: return "DisplaysChanged";
    case eRaisedToTop: return "RaisedToTop";
    case eScaleChanged:
        return fmt::format("ScaleChanged {}", static_cast<const tScaleChangedEventData*>(data)->renderScale);
    // An event without a case of its own still leaves a line, so it shows up in a comparison.
    default: return fmt::format("Event {}", type);
    }
}

bool RecordingApplication::handleEvent(uint32_t type, void* data, void* context) {
    events.push_back(describeEvent(type, data));
    // The question is settled here and does not reach Application. Without refuseQuit the sender's
    // own value of allow stands.
    if (type == eQueryQuit) {
        if (refuseQuit) static_cast<tAllowEventData*>(data)->allow = 0;
        return true;
    }
    return Application::handleEvent(type, data, context);
}

bool RecordingWindow::handleEvent(uint32_t type, void* data, void* context) {
    // The hook may destroy the window; the lines below still use the object, so its deletion has
    // to wait until this call has returned.
    if (onEvent) onEvent(type, data);
    events.push_back(describeEvent(type, data));
    // Returning true reports the event as handled and keeps StandaloneWindow from seeing it.
    if (std::find(handled.begin(), handled.end(), type) != handled.end()) return true;
    return StandaloneWindow::handleEvent(type, data, context);
}

std::vector<std::string> RecordingWindow::eventsNamed(const std::string& name) const {
    std::vector<std::string> named;
    for (const std::string& line : events) {
        // The added space makes the name match as a whole word: "Mouse" does not find "MouseMove
        // 10,20 mods 0x0". Lines without fields, such as "Paint", match by equality.
        if (line.compare(0, name.size() + 1, name + " ") == 0 || line == name) named.push_back(line);
    }
    return named;
}

}  // namespace Orv::UIA::Testing
