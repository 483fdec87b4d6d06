#pragma once

#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"
#include "wisp/core/App.h"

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

// The widget library's application over the program's resources.
class WidgetAppModule : public UIA::AppModule {
public:
    WidgetAppModule() : AppModule(programResources()) {}
    bool init() override { return attachApplication(std::make_unique<App>()); }
    void exit(bool) override { releaseApplication(); }
};

}  // namespace Orv::Wisp::Testing
