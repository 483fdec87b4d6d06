// The wizard's course over the emulated kernel bus when the controller's device node is closed to
// this user: the connect screen gives way to one that says so and how to mend it.
#include "app/description/LumoUpdaterDescription.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "app/workflow/IWizardView.h"
#include "app/workflow/UpdateWorkflowRunner.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"
#include "tests/keel2/usb-emulation/WithoutFileModeOverride.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace Orv::Keel2 {
namespace {

// A bound on the ticks a search may take, far above what it needs.
constexpr int kTickBound = 200000;

// Writes down what the wizard is told to show.
class RecordingView : public IWizardView {
public:
    struct tShown {
        UpdateWorkflow::eScreen screen;
        std::string detail;
    };
    void showScreen(UpdateWorkflow::eScreen screen, int32_t, const std::string& detail) override {
        shown.push_back({screen, detail});
    }
    void showFirmware(const std::string&, const std::string&, const std::string&) override {}
    void showBusy(bool) override {}
    void turnWheel() override {}
    void showProgress(int32_t) override {}
    void scheduleTick(int32_t) override {}

    std::vector<tShown> shown;
};

using WizardNoAccess = UsbEmulationFixture;

TEST_F(WizardNoAccess, AControllerThisUserMayNotOpenIsNamedWithTheWayToMendIt) {
    plugIn(configOf("serial=AQ32-0001,revision=0x0044"), 0000);
    LumoUpdaterUpgradeLogic logic;
    auto description = makeLumoUpdaterDescription(logic);
    RecordingView view;
    WithoutFileModeOverride guard;
    UpdateWorkflowRunner runner(
        view, {description->findDevice(), description->enterUpdateMode(), description->reenterUpdateMode(),
               description->startUpdate(), description->readFirmwareInfo(), description->hasWorkerEnded(),
               description->downloadProgress(), description->noImageForController(), description->surveyControllers(),
               description->chooseController()});
    runner.start();
    for (int n = 0; n < kTickBound && runner.callRunning(); ++n) {
        std::this_thread::yield();
        runner.onTick();
    }
    ASSERT_FALSE(runner.callRunning());
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[0].screen, UpdateWorkflow::eConnectScreen);
    EXPECT_EQ(view.shown[1].screen, UpdateWorkflow::eNoAccessScreen);
    EXPECT_NE(view.shown[1].detail.find("This user may not open the Arden Q32"), std::string::npos)
        << view.shown[1].detail;
    EXPECT_NE(view.shown[1].detail.find("70-lumo-updater.rules"), std::string::npos) << view.shown[1].detail;
    EXPECT_EQ(runner.workflow().state(), UpdateWorkflow::eNoDevice) << "RESCAN stays";
}

}  // namespace
}  // namespace Orv::Keel2
