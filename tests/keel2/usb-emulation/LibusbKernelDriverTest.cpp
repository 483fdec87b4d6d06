#include "app/console/DeviceListing.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "keel2/ProductIds.h"
#include "keel2/drivers/sim/SimMidiFunction.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <libusb.h>

#include <sstream>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;

// The controller's MIDI interfaces belong to the desktop's audio driver, as snd-usb-audio binds
// them on a real bus: the updater lists them, and updates the controller, without claiming,
// disconnecting or resetting them.
class LibusbKernelDriver : public UsbEmulationFixture {
protected:
    // Whether a kernel driver is bound to the interface, as libusb asks the kernel; a plain claim
    // of the interface, which the kernel refuses while one is.
    std::pair<int, int> askTheKernel(uint8_t interface) {
        libusb_context* context = nullptr;
        EXPECT_EQ(libusb_init(&context), 0);
        libusb_device_handle* handle = libusb_open_device_with_vid_pid(context, kVendorId, kRuntimeProductId);
        EXPECT_NE(handle, nullptr);
        std::pair<int, int> answers{libusb_kernel_driver_active(handle, interface),
                                    libusb_claim_interface(handle, interface)};
        libusb_close(handle);
        libusb_exit(context);
        return answers;
    }
};

TEST_F(LibusbKernelDriver, TheMidiInterfacesAreListedAndLeftToTheAudioDriver) {
    plugIn("serial=AQ32-0100");
    for (uint8_t interface : {SimMidiFunction::kAudioControlInterface, SimMidiFunction::kMidiStreamingInterface}) {
        EXPECT_EQ(askTheKernel(interface), std::make_pair(1, int{LIBUSB_ERROR_BUSY}));
    }
    EXPECT_EQ(m_testbed->attachments(m_port).back()->kernelDriverInterferences(), 2u) << "both claims were seen";

    std::ostringstream listing;
    EXPECT_EQ(DeviceListing::run(listing), 0);
    EXPECT_NE(listing.str().find("interface 2: audio control\n    interface 3: MIDI streaming\n"), std::string::npos)
        << listing.str();
    EXPECT_EQ(listing.str().find("cannot open"), std::string::npos) << listing.str();

    GP::Clock::setSpeedUp(4);
    LumoUpdaterUpgradeLogic logic;
    ASSERT_TRUE(logic.findDevice());
    ASSERT_TRUE(logic.enterUpdateMode());
    UpdateResult result;
    ASSERT_TRUE(logic.startUpdate(result));
    const auto deadline = GP::Clock::now() + 10min;
    while (result == UpdateResultCode::kRunning && GP::Clock::now() < deadline) GP::Clock::sleepFor(40ms);
    EXPECT_EQ(result, UpdateResultCode::kDone);
    ASSERT_TRUE(logic.findDevice());

    const auto attachments = m_testbed->attachments(m_port);
    ASSERT_GE(attachments.size(), 3u) << "run-time, DFU mode, run-time again";
    size_t interferences = 0, resets = 0;
    for (const auto& attachment : attachments) {
        interferences += attachment->kernelDriverInterferences();
        resets += attachment->resetsUnderKernelDriver();
    }
    EXPECT_EQ(interferences, 2u) << "the updater claimed or disconnected a MIDI interface";
    EXPECT_EQ(resets, 0u) << "the updater reset the controller while its MIDI interfaces were bound";
}

}  // namespace
}  // namespace Orv::Keel2
