#pragma once

#include "app/instance/SingleInstance.h"
#include "gp/resources/ResourceModule.h"
#include "tests/app/instance/ProbeProcess.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace Orv::Testing {

inline constexpr const char* kAppId = "LumoUpdaterTest";

struct Received {
    uint32_t event;
    std::string text;
};

// The running instance: it records what second starts hand over, and its main window records
// being brought to the front, which ends the loop.
class RunningApplication : public UIA::Application, public UIA::IMainWindow {
public:
    RunningApplication() { setMainWindow(this); }

    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type == UIA::eOpenFile || type == UIA::eOpenText) {
            received.push_back({type, std::string(static_cast<UIA::tTextEventData*>(data)->text)});
            return true;
        }
        return Application::handleEvent(type, data, context);
    }

    void deliverCommand(int32_t) override {}
    void destroyNativeWindow() override {}
    void bringToFront() override {
        ++raised;
        requestQuitSoon();
    }

    void requestQuitSoon() {
        setMainWindow(nullptr);
        requestQuit();
    }

    std::vector<Received> received;
    int raised = 0;
};

class RunningModule : public UIA::AppModule {
public:
    RunningModule() : AppModule(kNoResources) {}
    bool init() override { return false; }
    void exit(bool) override {}

private:
    static inline const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};
};

// This test process is the running instance of kAppId (in the private scope the suite's
// environment made); each test attaches a fresh application to it.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<RunningApplication>();
        app = owned.get();
        module.attachApplication(std::move(owned));
        ASSERT_EQ(checkSingleInstance(kAppId, 0), eInstanceCheck::eRunHere) << "this process is the running instance";
    }

    // Runs the loop until a second start has brought the main window to the front.
    void runUntilRaised() {
        using namespace std::chrono_literals;
        uint64_t failSafe = app->callLater(std::chrono::duration_cast<std::chrono::microseconds>(20s).count(), [this] {
            ADD_FAILURE() << "the second start never reached the running instance";
            app->requestQuitSoon();
        });
        app->run();
        app->cancelCallLater(failSafe);
    }

    // After messages that must be refused: nothing reached the application, and a real second
    // start still hands its text over.
    void expectNothingTakenAndASecondStartStillHandsOver() {
        EXPECT_TRUE(app->received.empty());
        EXPECT_EQ(app->raised, 0);
        ProbeProcess second({kAppId, "0", "https://example.com/after"});
        runUntilRaised();
        EXPECT_EQ(second.finish(), "other instance\n");
        ASSERT_EQ(app->received.size(), 1u);
        EXPECT_EQ(app->received[0].text, "https://example.com/after");
    }

    RunningModule module;
    RunningApplication* app = nullptr;
};

// A start beside a running instance that is closing (its loop has ended): the other either ends
// and lets the start run, or never does and the start gives up.
struct ClosingCase {
    const char* name;
    bool otherEnds;
    const char* speedUp;  // of the probe's pauses: its patience is 10 s of program time
    std::string printedAfterWaiting;
};
inline const ClosingCase kClosingCases[] = {
    {"OtherEnds", true, "5", "first instance\n"},
    {"OtherNeverEnds", false, "50", "no answer\n"},
};
inline std::string closingCaseName(const testing::TestParamInfo<ClosingCase>& info) { return info.param.name; }

}  // namespace Orv::Testing
