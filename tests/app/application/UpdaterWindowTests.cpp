// The updater as a user meets it: the module starts it with a simulated controller, its window is
// driven through the window system's own input path, and what the window shows is compared with
// the pictures the off-screen program saves for the README. Each suite links it with the driver of
// its window system.
#include "../../uia/window-shared/WindowTestDriver.h"

#include "app/application/FirmwareUpdaterApp.h"
#include "app/application/LumoUpdaterAppModule.h"
#include "app/console/SimulatedControllers.h"
#include "app/description/AppDescription.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "app/logic/WizardMessages.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "gp/common/MessageBox.h"
#include "gp/storage/FileStream.h"
#include "keel2/drivers/sim/SimArdenQ32.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/picture/PngDecoder.h"
#include "uia/window/StandaloneWindow.h"
#include "wisp/core/WidgetSearch.h"
#include "wisp/core/Window.h"
#include "wisp/widgets/Label.h"

#include "../PrivateRuntimeFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

namespace Orv {
namespace {

using namespace std::chrono_literals;
using UIA::Testing::WindowTestDriver;
using State = UpdateWizardMainWidget::eState;

constexpr uint32_t kLeftButton = 1;  // X's button numbering
constexpr double kTimeScale = 50;
// The simulated controller's pauses as long as a real one's.
constexpr double kRealTime = 1;
// Longest the simulated update may take in real time before a test gives up.
constexpr auto kPatience = 60s;
// The switch alone waits some 20 s for a controller that never comes back; a program told to close
// meanwhile ends at the wait's next look for the controller, well within this bound, which still
// leaves room for a loaded machine under a sanitizer.
constexpr auto kPromptEnd = 10s;
// A spot of the title panel, where the pointer rests without lighting up a button.
constexpr GP::Point kRestingSpot{5, 5};

using RuntimeFolder = Testing::PrivateRuntimeFolder;

[[maybe_unused]] testing::Environment* const g_runtimeFolder = testing::AddGlobalTestEnvironment(new RuntimeFolder);

Keel2::SimDeviceConfig controller(const std::string& description) {
    std::string error;
    std::optional<Keel2::SimDeviceConfig> config = Keel2::SimDeviceConfig::parse(description, error);
    EXPECT_TRUE(config) << error;
    return config.value_or(Keel2::SimDeviceConfig{});
}

using Wisp::findWidget;

class UpdaterWindowTest : public testing::Test {
protected:
    void TearDown() override {
        GP::setMessageBoxHandler(nullptr);
        if (moduleStarted) module->exit(true);
        module.reset();
        simulation.reset();
        if (driverStarted) driver->stop();
    }

    // Starts the window system, plugs in the controllers and starts the program as its entry does.
    void start(const std::vector<std::string>& controllers, double timeScale = kTimeScale,
               WizardRunOptions options = {}) {
        driver = UIA::Testing::makeDriver();
        if (!driver->start()) GTEST_SKIP() << "the window system cannot run here";
        driverStarted = true;
        std::vector<Keel2::SimDeviceConfig> configs;
        for (const std::string& description : controllers) configs.push_back(controller(description));
        simulation.emplace(configs, timeScale);
        module = std::make_unique<LumoUpdaterAppModule>(std::move(options));
        ASSERT_TRUE(module->init()) << "no other instance runs";
        moduleStarted = true;
        app = static_cast<FirmwareUpdaterApp*>(module->application());
        ASSERT_NE(app->window(), nullptr);
        driver->attach(*app->window());
        driver->moveTo(kRestingSpot.x, kRestingSpot.y);
    }

    UpdateWizardMainWidget& wizard() { return *app->wizard(); }

    // Runs the program's loop until the condition holds; false when it did not within the patience.
    bool runUntil(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            UIA::MessageLoop::current().runOnePass();
            driver->settle();
        }
        return true;
    }
    bool reachState(int32_t state) {
        return runUntil([&] { return wizard().wizardState() == state && !wizard().callRunning(); });
    }

    void clickWidget(std::string_view elementName) {
        Wisp::Widget* widget = findWidget(wizard(), elementName);
        ASSERT_NE(widget, nullptr) << elementName;
        const GP::Rect rect = widget->paneRect();
        driver->moveTo((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        driver->click(kLeftButton);
        driver->settle();
        driver->moveTo(kRestingSpot.x, kRestingSpot.y);
    }

    // What the window shows, compared pixel for pixel with the picture of the same screen that
    // the off-screen program saved.
    void expectScreenAsSaved(const std::string& screen) {
        // A change made in the pass that reached the screen (a button enabled again) is painted
        // by a later one.
        ASSERT_TRUE(runUntil([&] { return wizard().pane()->dirtyBits() == 0; })) << "the window keeps repainting";
        driver->settle();
        std::unique_ptr<UIA::Picture> shown = driver->screenshot();
        ASSERT_TRUE(shown);
        const std::filesystem::path file = std::filesystem::path(LUMO_SCREENSHOTS) / (screen + ".png");
        GP::FileStream in;
        ASSERT_TRUE(in.open(file, GP::IStorage::eModeRead)) << file;
        UIA::Picture saved;
        ASSERT_TRUE(UIA::PngDecoder::decode(in, saved, false)) << file;
        ASSERT_EQ(shown->width(), saved.width());
        ASSERT_EQ(shown->height(), saved.height());
        int differing = 0;
        for (int32_t y = 0; y < saved.height(); ++y) {
            for (int32_t x = 0; x < saved.width(); ++x) {
                differing += (shown->pixelAt(x, y) & 0xFFFFFF) != (saved.pixelAt(x, y) & 0xFFFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << "pixels of the " << screen << " screen differ from " << file;
    }

    std::unique_ptr<WindowTestDriver> driver;
    bool driverStarted = false;
    std::optional<SimulatedControllers> simulation;
    std::unique_ptr<LumoUpdaterAppModule> module;
    bool moduleStarted = false;
    FirmwareUpdaterApp* app = nullptr;
};

TEST_F(UpdaterWindowTest, WithoutAControllerTheConnectScreenShowsAsSaved) {
    start({});
    ASSERT_TRUE(reachState(State::eNoDevice));
    expectScreenAsSaved("connect");
}

TEST_F(UpdaterWindowTest, AnOldControllerIsUpdatedThroughItsScreensAsTheSavedPicturesShowThem) {
    start({"revision=0x0044"});
    ASSERT_TRUE(reachState(State::eUpdateAvailable));
    const GP::Size client = static_cast<UIA::WindowBase&>(*app->window()).size();
    EXPECT_EQ(client.width, FirmwareUpdaterApp::kClientWidth);
    EXPECT_EQ(client.height, FirmwareUpdaterApp::kClientHeight);
    expectScreenAsSaved("update-available");

    clickWidget("FirmwareUpdaterButtonAction");
    ASSERT_TRUE(runUntil([&] { return wizard().wizardState() == State::eUpdating; }));
    ASSERT_TRUE(reachState(State::eFinished));
    expectScreenAsSaved("finished");

    clickWidget("FirmwareUpdaterButtonQuit");
    EXPECT_TRUE(runUntil([&] { return app->isQuitting(); })) << "FINISH ends the program";
}

// With several controllers plugged in, the wizard takes the first that needs an update and, after
// FINISH, offers the next one that does, until none is left.
TEST_F(UpdaterWindowTest, SeveralControllersAreUpdatedOneAfterTheOther) {
    start({"revision=0x0045,serial=AQ32-0001", "revision=0x0044,serial=AQ32-0002", "revision=0x0044,serial=AQ32-0003"});
    auto serialShown = [&] {
        Wisp::Widget* revisions = findWidget(wizard(), "FirmwareUpdaterFirmwarePanelRevisions");
        return dynamic_cast<Wisp::Label&>(*revisions->children().at(2)->children().at(0)).text();
    };
    for (const char* serial : {"AQ32-0002", "AQ32-0003"}) {
        SCOPED_TRACE(serial);
        ASSERT_TRUE(reachState(State::eUpdateAvailable));
        EXPECT_EQ(serialShown(), serial);
        if (serial != std::string("AQ32-0002")) expectScreenAsSaved("next-controller");
        clickWidget("FirmwareUpdaterButtonAction");
        ASSERT_TRUE(runUntil([&] { return wizard().wizardState() == State::eUpdating; }));
        ASSERT_TRUE(reachState(State::eFinished));
        EXPECT_EQ(serialShown(), serial);
        clickWidget("FirmwareUpdaterButtonQuit");
    }
    EXPECT_TRUE(runUntil([&] { return app->isQuitting(); })) << "FINISH ends the program once all are updated";
    const auto controllers = simulation->bus().controllers();
    ASSERT_EQ(controllers.size(), 3u);
    EXPECT_TRUE(controllers[0]->receivedImage().empty()) << "the current one is left alone";
    EXPECT_FALSE(controllers[1]->receivedImage().empty());
    EXPECT_FALSE(controllers[2]->receivedImage().empty());
}

// At scale 2, as on a high-resolution screen, the window has twice the size and is drawn with the
// 2x pictures and the fonts at twice their size.
TEST_F(UpdaterWindowTest, AtScale2TheWindowShowsAsSavedAtTwiceTheSize) {
    WizardRunOptions options;
    options.scale = 2;
    start({"revision=0x0044"}, kTimeScale, options);
    ASSERT_TRUE(reachState(State::eUpdateAvailable));
    expectScreenAsSaved("update-available@2x");
}

TEST_F(UpdaterWindowTest, AWholeUpdateRunsFromTheKeyboardAlone) {
    start({"revision=0x0044"});
    ASSERT_TRUE(reachState(State::eUpdateAvailable));
    auto marked = [&](std::string_view button) {
        const std::string* value = findWidget(wizard(), button)->attribute(GP::InternedName("hasFocus"));
        return value != nullptr && *value == "true";
    };
    ASSERT_TRUE(marked("FirmwareUpdaterButtonAction"));
    driver->tap(UIA::Testing::kKeyTab);
    EXPECT_TRUE(runUntil([&] { return marked("FirmwareUpdaterButtonQuit"); })) << "Tab moves the mark to Quit";
    driver->key(UIA::Testing::kKeyLeftShift, true);
    driver->tap(UIA::Testing::kKeyTab);
    driver->key(UIA::Testing::kKeyLeftShift, false);
    EXPECT_TRUE(runUntil([&] { return marked("FirmwareUpdaterButtonAction"); })) << "Shift+Tab moves it back";

    driver->tap(UIA::Testing::kKeyEnter);
    ASSERT_TRUE(runUntil([&] { return wizard().wizardState() == State::eUpdating; })) << "Enter pressed UPDATE";
    ASSERT_TRUE(reachState(State::eFinished));
    EXPECT_TRUE(marked("FirmwareUpdaterButtonQuit"));
    driver->tap(UIA::Testing::kKeySpace);
    EXPECT_TRUE(runUntil([&] { return app->isQuitting(); })) << "Space pressed FINISH";
}

TEST_F(UpdaterWindowTest, ClosingTheWindowDuringTheDownloadAsksAndOnlyYesEndsIt) {
    // Small blocks and long polls keep the download going while the window is closed.
    start({"revision=0x0044,transfer=64,busy=1,poll=2000"});
    ASSERT_TRUE(reachState(State::eUpdateAvailable));
    std::vector<GP::eMessageBoxResult> answers{GP::eMessageBoxResult::eNo, GP::eMessageBoxResult::eYes};
    std::vector<std::string> questions;
    GP::setMessageBoxHandler([&](std::string_view text, GP::eMessageBoxButtons buttons,
                                 GP::eMessageBoxResult defaultResult, GP::eMessageBoxIcon icon, const char*) {
        EXPECT_EQ(buttons, GP::eMessageBoxButtons::eYesNo);
        EXPECT_EQ(defaultResult, GP::eMessageBoxResult::eNo);
        EXPECT_EQ(icon, GP::eMessageBoxIcon::eQuestion);
        questions.emplace_back(text);
        GP::eMessageBoxResult answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    });
    clickWidget("FirmwareUpdaterButtonAction");
    ASSERT_TRUE(runUntil([&] { return module->logic()->bytesDownloaded() > 0; }));

    driver->closeButton();
    ASSERT_TRUE(runUntil([&] { return questions.size() == 1; }));
    EXPECT_EQ(questions[0], WizardMessages::kQuitDuringUpdate);
    EXPECT_FALSE(app->isQuitting()) << "No keeps the program running";
    EXPECT_EQ(wizard().wizardState(), State::eUpdating);

    driver->closeButton();
    ASSERT_TRUE(runUntil([&] { return questions.size() == 2; }));
    EXPECT_TRUE(runUntil([&] { return app->isQuitting(); })) << "Yes quits";
    EXPECT_FALSE(module->logic()->wholeImageAccepted()) << "the download was still under way";
    // Ending the module waits for the worker, which stops at its next block, before the device goes.
    module->exit(true);
    moduleStarted = false;
}

TEST_F(UpdaterWindowTest, ClosingTheWindowWithoutAnUpdateRunningQuitsWithoutAQuestion) {
    start({"revision=0x0045"});
    ASSERT_TRUE(reachState(State::eUpToDate));
    bool asked = false;
    GP::setMessageBoxHandler([&](auto...) {
        asked = true;
        return GP::eMessageBoxResult::eNo;
    });
    driver->closeButton();
    EXPECT_TRUE(runUntil([&] { return app->isQuitting(); }));
    EXPECT_FALSE(asked);
}

// A controller that never comes back in update mode keeps the switch waiting some 20 s; closing the
// window meanwhile stops the wait at once instead of waiting it out.
TEST_F(UpdaterWindowTest, ClosingTheWindowDuringTheSwitchEndsTheProgramPromptly) {
    start({"revision=0x0044,fault=no-dfu-return"}, kRealTime);
    ASSERT_TRUE(reachState(State::eUpdateAvailable));
    clickWidget("FirmwareUpdaterButtonAction");
    ASSERT_TRUE(runUntil([&] { return wizard().screen() == UpdateWorkflow::eSwitchingScreen; }));
    ASSERT_TRUE(wizard().callRunning());

    driver->closeButton();
    ASSERT_TRUE(runUntil([&] { return app->isQuitting(); }));
    const auto closed = std::chrono::steady_clock::now();
    module->exit(true);
    moduleStarted = false;
    EXPECT_LT(std::chrono::steady_clock::now() - closed, kPromptEnd) << "the switch ran on after the close";
}

#if !defined(_WIN32)
// The About panel's links run the help commands, which hand the maker's addresses to the desktop's opener, here a
// script that writes down what it was given.
// Linux only: there the opener is a program found on PATH (xdg-open), which a script can stand for.
TEST_F(UpdaterWindowTest, TheAboutLinksOpenTheMakersAddresses) {
    const std::filesystem::path folder = RuntimeFolder::path;
    const std::filesystem::path opened = folder / "opened.txt";
    {
        std::ofstream opener(folder / "xdg-open");
        opener << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    }
    std::filesystem::permissions(folder / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = folder.string() + ":" + std::getenv("PATH");
    ::setenv("PATH", path.c_str(), 1);

    start({"revision=0x0045"});
    ASSERT_TRUE(reachState(State::eUpToDate));
    const AppDescription& description = *module->description();
    UIA::tCommandEventData about{FirmwareUpdaterApp::eShowAboutCommand};
    EXPECT_TRUE(app->handleEvent(UIA::eCommand, &about, nullptr));
    EXPECT_TRUE(wizard().aboutShown());
    // The About panel's support links run the help commands; the overlay stays meanwhile.
    for (const char* link : {"FirmwareUpdaterAboutKnowledgeBaseLink", "FirmwareUpdaterAboutWebSiteLink"}) {
        // Its place is known once an update pass has laid the overlay out over the panel.
        ASSERT_TRUE(runUntil([&] { return findWidget(wizard(), link)->paneRect().top > 0; }));
        clickWidget(link);
        EXPECT_TRUE(wizard().aboutShown()) << link;
    }
    // Each address goes to an opener process of its own; which one writes first is not promised.
    std::vector<std::string> expected = {description.knowledgeBaseAddress(), description.webSiteAddress()};
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> received;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (received.size() < expected.size() && std::chrono::steady_clock::now() < deadline) {
        UIA::MessageLoop::current().runOnePass();
        std::this_thread::sleep_for(10ms);
        std::ifstream in(opened);
        received.clear();
        for (std::string line; std::getline(in, line);) received.push_back(line);
    }
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, expected);
    EXPECT_EQ(wizard().wizardState(), State::eUpToDate) << "opening an address changes nothing else";
    clickWidget("FirmwareUpdaterAboutTitle");
    EXPECT_TRUE(runUntil([&] { return !wizard().aboutShown(); })) << "the rest of the overlay still hides it";
}
#endif

}  // namespace
}  // namespace Orv
