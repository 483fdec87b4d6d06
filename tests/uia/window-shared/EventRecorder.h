#pragma once

#include "uia/app/Application.h"
#include "uia/window/StandaloneWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {

// One line per event, so that a failing comparison shows the whole sequence readably:
// "KeyDown 0x10000041 phys 0x41 first 1", "MouseButton 10,20 mods 0x0 button 1 kind 1", ...
std::string describeEvent(uint32_t type, const void* data);

// An application that records the events forwarded to it and can refuse to quit.
class RecordingApplication : public Application {
public:
    bool handleEvent(uint32_t type, void* data, void* context) override;

    bool refuseQuit = false;
    std::vector<std::string> events;
};

// A standalone window that records every event it gets, handles those listed in `handled`, and
// runs `onEvent` (when set) before recording.
class RecordingWindow : public StandaloneWindow {
public:
    bool handleEvent(uint32_t type, void* data, void* context) override;

    // The recorded lines of one event type (by its name prefix, such as "KeyDown").
    std::vector<std::string> eventsNamed(const std::string& name) const;

    std::vector<std::string> events;
    std::vector<uint32_t> handled;
    std::function<void(uint32_t type, void* data)> onEvent;
};

}  // namespace Orv::UIA::Testing
