/*
 * Checks what a user sees when the controller is connected but its device node may not be opened.
 * The controller is plugged in with a node of mode 0000, then the search for locked controllers,
 * the device listing and the whole console updater run against it. Their output is collected first
 * and examined afterwards: it must name the permission and the udev rule, and not ask for a
 * controller to be connected.
 */
#include "app/access/ControllerAccess.h"
#include "app/console/ConsoleUpdater.h"
#include "app/console/DeviceListing.h"
#include "app/console/IConsoleInput.h"
#include "app/console/TextConsoleOutput.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/text/WideText.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"
#include "tests/keel2/usb-emulation/WithoutFileModeOverride.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Orv::Keel2 {
namespace {

// A console without a terminal: nobody answers, nothing is interrupted.
class NoTerminal : public IConsoleInput {
public:
    // With no one to answer, a question takes its default and a retry is declined, so the console
    // run comes to an end by itself.
    bool isInteractive() const override { return false; }
    bool readYesNo(bool defaultAnswer) override { return defaultAnswer; }
    bool readRetry() override { return false; }
    void watchInterrupts(bool) override {}
    bool takeInterrupt() override { return false; }
};

using LibusbPermissions = UsbEmulationFixture;

TEST_F(LibusbPermissions, ANodeThisUserMayNotOpenGivesTheUdevRuleAsTheReason) {
    // The revision is given because the listing is searched for a path that contains rev_0044.
    plugIn(configOf("serial=AQ32-0001,revision=0x0044"), 0000);
    std::ostringstream listingOut, consoleOut;
    int consoleExit = 0;
    std::vector<std::wstring> locked;
    {
        // Linux lets root open a node whatever its mode, so the denials depend on this guard.
        // Calls that try the controller belong inside the block; the results are declared outside
        // to outlive it.
        WithoutFileModeOverride guard;
        locked = ControllerAccess::lockedControllers();
        // A controller that cannot be opened does not make the listing fail: it still returns 0.
        EXPECT_EQ(DeviceListing::run(listingOut), 0);
        NoTerminal input;
        TextConsoleOutput output(consoleOut, false);
        LumoUpdaterUpgradeLogic logic;
        consoleExit = ConsoleUpdater(logic, input, output, {}).run();
    }
    // Fatal, because locked[0] is read next. The controller has several interface paths but counts
    // once.
    ASSERT_EQ(locked.size(), 1u) << "one device node";
    EXPECT_NE(GP::WideText::toUtf8(locked[0]).find("vid_3a71&pid_0a30"), std::string::npos);

    const std::string listing = listingOut.str();
    // The interface is listed with its full path although the node cannot be opened.
    EXPECT_NE(listing.find("usb#vid_3a71&pid_0a30&rev_0044#bus001-port1-if1#"), std::string::npos) << listing;
    EXPECT_NE(listing.find("cannot open: permission denied (see below)"), std::string::npos) << listing;
    EXPECT_NE(listing.find("vendor 3a71, product 0a30"), std::string::npos) << "the numbers come from the path\n"
                                                                            << listing;
    EXPECT_EQ(listing.find("manufacturer \"Orv\""), std::string::npos) << "no strings without an open device\n"
                                                                       << listing;
    EXPECT_NE(listing.find("This user may not open the Arden Q32"), std::string::npos) << listing;
    EXPECT_NE(listing.find("70-lumo-updater.rules"), std::string::npos) << listing;

    const std::string console = consoleOut.str();
    // The exit code is that of a missing controller; only the text tells the user that it is there
    // but locked.
    EXPECT_EQ(consoleExit, ConsoleUpdater::kNoController) << console;
    EXPECT_NE(console.find("This user may not open the Arden Q32"), std::string::npos) << console;
    EXPECT_NE(console.find("70-lumo-updater.rules"), std::string::npos) << console;
    EXPECT_EQ(console.find("Please connect your Arden Q32"), std::string::npos) << "it is connected\n" << console;
}

}  // namespace
}  // namespace Orv::Keel2
