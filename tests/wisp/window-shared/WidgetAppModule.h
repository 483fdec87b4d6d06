#pragma once

#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "wisp/core/App.h"

#include <memory>

namespace Orv::Wisp::Testing {

// The widget library's application over the program's resources.
class WidgetAppModule : public UIA::AppModule {
public:
    WidgetAppModule() : AppModule(programResources()) {}
    bool init() override { return attachApplication(std::make_unique<App>()); }
    void exit(bool) override { releaseApplication(); }
};

}  // namespace Orv::Wisp::Testing
