#pragma once

// The wizard on a bare pane with the program's stylesheet, driven by the real upgrade logic against
// simulated controllers; shared by the wizard's suites.

#include "app/console/SimulatedControllers.h"
#include "app/description/LumoUpdaterDescription.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "app/logic/UpdateResult.h"
#include "app/logic/UpdateSleepLock.h"
#include "app/wizard/SpinningProgressWheel.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "app/workflow/UpdateWorkflow.h"
#include "gp/common/MessageBox.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceNotifications.h"
#include "keel2/DeviceCatalog.h"
#include "resources/ProgramResources.h"
#include "tests/keel2/SimulatedBusFixture.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/font/Font.h"
#include "uia/input/InputEvents.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "wisp/core/App.h"
#include "wisp/core/Pane.h"
#include "wisp/core/WidgetSearch.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/widgets/Button.h"
#include "wisp/widgets/Label.h"
#include "wisp/widgets/MultilineLabel.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <thread>

namespace Orv {
namespace {

using GP::InternedName;
using State = UpdateWizardMainWidget::eState;
using namespace std::chrono_literals;

// The wizard's size as the stylesheet gives it, and the main window's client size.
constexpr GP::Size kStyledSize{628, 336};
constexpr GP::Size kClientSize{627, 335};
// A bound on the ticks any one step may take, far above what it needs.
constexpr int kTickBound = 200000;
// The application's four-character code, for the notification registry.
constexpr uint32_t kAppCode = 0x4F4C554D;

class TestModule : public UIA::AppModule {
public:
    TestModule() : AppModule(programResources()) {}
    bool init() override { return attachApplication(std::make_unique<Wisp::App>()); }
    void exit(bool) override { releaseApplication(); }
};

using Wisp::findWidget;

inline std::string attributeOf(const Wisp::Widget& widget, std::string_view name) {
    const std::string* value = widget.attribute(InternedName(name));
    return value ? *value : "(none)";
}

// The description of this program with another application name.
inline std::unique_ptr<AppDescription> renamed(const AppDescription& base, std::string appName) {
    return std::make_unique<AppDescription>(
        base.deviceName(), base.productCode(), base.productCode2(), base.productName(), std::move(appName),
        base.copyright(), base.version(), base.contributorLines(), base.appId(), base.knowledgeBaseAddress(),
        base.webSiteAddress(), base.findDevice(), base.enterUpdateMode(), base.reenterUpdateMode(), base.startUpdate(),
        base.readFirmwareInfo(), base.isUpdateRunning(), base.onWindowCreated(), base.stopUpdate());
}

// The wizard on a bare pane with the program's stylesheet, driven by the real upgrade logic
// against simulated controllers at a high time scale. The test runs the pane's ticks itself.
class WizardTest : public Keel2::SimulatedBusFixture {
protected:
    void SetUp() override {
        SimulatedBusFixture::SetUp();
        ASSERT_TRUE(module.init());
        Wisp::ManagerContainer::createInstance(programResources())
            .styleManager()
            .loadStyleSheet("FirmwareUpdaterStyles.txt");
        GP::setMessageBoxHandler([this](std::string_view text, GP::eMessageBoxButtons buttons,
                                        GP::eMessageBoxResult defaultResult, GP::eMessageBoxIcon icon,
                                        const char* caption) {
            EXPECT_EQ(buttons, GP::eMessageBoxButtons::eYesNo);
            EXPECT_EQ(defaultResult, GP::eMessageBoxResult::eYes);
            EXPECT_EQ(icon, GP::eMessageBoxIcon::eNone);
            EXPECT_EQ(caption, nullptr);
            questions.emplace_back(text);
            searchesAtQuestion.push_back(searches);
            EXPECT_FALSE(answers.empty()) << "an unexpected question: " << text;
            GP::eMessageBoxResult answer = answers.empty() ? GP::eMessageBoxResult::eNo : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            return answer;
        });
        description = makeLumoUpdaterDescription(logic);
        findDevice = [this] {
            ++searches;
            return logic.findDevice();
        };
        startUpdate = description->startUpdate();
    }

    void TearDown() override {
        wizard.reset();
        pane.setRoot(nullptr, InternedName(""));
        GP::setMessageBoxHandler(nullptr);
        module.exit(true);
        SimulatedBusFixture::TearDown();
    }

    // Builds the wizard as the application does: the workflow first, then the window's root.
    void start(GP::Size size = kClientSize, const AppDescription* names = nullptr) {
        wizard = std::make_shared<UpdateWizardMainWidget>(names ? *names : *description);
        wizard->setWorkflow(findDevice, description->enterUpdateMode(), description->reenterUpdateMode(), startUpdate,
                            description->readFirmwareInfo());
        pane.setSize(size.width, size.height);
        pane.setRoot(wizard, InternedName("FirmwareUpdaterMainWidget"));
        settle();
    }

    // One tick of the main window's periodic timer, then the update pass.
    void tick() {
        pane.tickTimers();
        GP::Region dirty;
        pane.update(dirty);
    }

    // Ticks until a call on the helper thread has answered and been taken.
    void settle() {
        for (int n = 0; n < kTickBound && wizard->callRunning(); ++n) {
            std::this_thread::yield();
            tick();
        }
        ASSERT_FALSE(wizard->callRunning());
        tick();
    }

    // Ticks until the wizard is in the state (or the bound runs out).
    void runUntilState(int32_t state) {
        for (int n = 0; n < kTickBound && wizard->wizardState() != state; ++n) {
            if (wizard->callRunning()) {
                std::this_thread::yield();
            }
            tick();
        }
        ASSERT_EQ(wizard->wizardState(), state);
    }

    void click(std::string_view elementName) {
        Wisp::Widget* target = widget(elementName);
        const GP::Rect rect = target->paneRect();
        for (int32_t kind : {UIA::MouseEventData::ePress, UIA::MouseEventData::eRelease}) {
            UIA::MouseEventData event{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2, 0,
                                      UIA::MouseEventData::eLeft, kind};
            pane.dispatchEvent(UIA::eMouseButton, &event);
        }
        tick();
    }

    Wisp::Widget* widget(std::string_view elementName) {
        Wisp::Widget* found = findWidget(*wizard, elementName);
        EXPECT_NE(found, nullptr) << elementName;
        return found;
    }
    std::string text(std::string_view elementName) {
        if (auto* label = dynamic_cast<Wisp::Label*>(widget(elementName))) {
            return label->text();
        }
        if (auto* button = dynamic_cast<Wisp::Button*>(widget(elementName))) {
            return button->text();
        }
        return dynamic_cast<Wisp::MultilineLabel&>(*widget(elementName)).text();
    }
    // The value label of a revision row (0 newest, 1 installed, 2 serial number).
    Wisp::Label& value(int row) {
        auto* revisions = widget("FirmwareUpdaterFirmwarePanelRevisions");
        return dynamic_cast<Wisp::Label&>(*revisions->children().at(row)->children().at(0));
    }
    std::string message() { return text("FirmwareUpdaterInfoPanelLabel"); }
    bool showing(std::string_view elementName) { return widget(elementName)->isShowing(); }
    SpinningProgressWheel& wheel() {
        return dynamic_cast<SpinningProgressWheel&>(*widget("FirmwareUpdaterSpinningProgressWheel"));
    }
    bool quitting() { return UIA::currentApplication()->isQuitting(); }
    // Runs what other threads posted to the UI thread; the function posted here last makes sure
    // the pass has something to run.
    static void runPostedFunctions() {
        UIA::currentApplication()->postToUiThread([] {});
        UIA::MessageLoop::current().runOnePass();
    }

    // Plugs in a controller with the default revision after a flash.
    std::shared_ptr<Keel2::SimArdenQ32> plugInController(std::string_view description = "") {
        std::string error;
        auto config = Keel2::SimDeviceConfig::parse(description, error);
        EXPECT_TRUE(config) << error;
        return m_bus->plugIn(SimulatedControllers::withDefaults(config.value_or(Keel2::SimDeviceConfig{})));
    }

    TestModule module;
    LumoUpdaterUpgradeLogic logic;
    std::unique_ptr<AppDescription> description;
    AppDescription::Check findDevice;
    AppDescription::StartUpdate startUpdate;
    int searches = 0;
    Wisp::Pane pane;
    std::shared_ptr<UpdateWizardMainWidget> wizard;
    std::deque<GP::eMessageBoxResult> answers;
    std::vector<std::string> questions;
    std::vector<int> searchesAtQuestion;
};

}  // namespace
}  // namespace Orv
