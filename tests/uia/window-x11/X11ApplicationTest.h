#pragma once

#include "../window-shared/EventRecorder.h"

#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/platform/x11/X11WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Orv::UIA::Testing {

// The X11 window system and a recording application started for each test; skipped without an X
// server. Derived fixtures close their windows before TearDown runs.
class X11ApplicationTest : public testing::Test {
protected:
    class TestModule : public AppModule {
    public:
        TestModule() : AppModule(programResources()) {}
        bool init() override { return attachApplication(std::make_unique<RecordingApplication>()); }
        void exit(bool) override { releaseApplication(); }
    };

    void SetUp() override {
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0' || !WindowSystem::start(eWindowSystemKind::eNative)) {
            GTEST_SKIP() << "no X server";
        }
        started = true;
        system = DETAIL::X11WindowSystem::current();
        ASSERT_TRUE(module.init());
    }
    void TearDown() override {
        module.exit(true);
        if (started) WindowSystem::stop();
    }

    bool started = false;
    DETAIL::X11WindowSystem* system = nullptr;
    TestModule module;
};

}  // namespace Orv::UIA::Testing
