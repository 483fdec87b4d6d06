#pragma once

#include "../window-shared/WidgetAppModule.h"

#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orv::Wisp::Testing {

// The target a popup menu is told to send its command to: it keeps every command id it hears.
class CommandRecorder : public UIA::EventTarget {
public:
    bool handleEvent(uint32_t type, void* data, void*) override {
        if (type != UIA::eCommand) return false;
        commands.push_back(static_cast<const UIA::tCommandEventData*>(data)->commandId);
        return true;
    }
    std::vector<int32_t> commands;
};

}  // namespace Orv::Wisp::Testing
