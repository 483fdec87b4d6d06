/*
 * Follows single requests from the updater's device classes through libusb to the simulated
 * controller. One test reads the variant code and compares both the value and the controller's
 * request log. The other changes when the controller answers and checks the error code, the
 * program time spent and the node's URB counters. Between them they cover answered, stalled, late
 * and unanswered requests.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/ControlCodes.h"
#include "keel2/DFUDevice.h"
#include "keel2/DfuRecords.h"
#include "keel2/ErrorCodes.h"
#include "keel2/USBDevice.h"
#include "keel2/USBDeviceOSImpl.h"
#include "tests/keel2/usb-emulation/UsbEmulationFixture.h"

#include <gtest/gtest.h>

#include <array>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;

class LibusbRequests : public UsbEmulationFixture {
protected:
    // The DFU interface of the controller plugged in last.
    std::wstring dfuPathOfLastPort() {
        // The trailing dash keeps "port1-" from matching port10 and up.
        const std::string port = "port" + std::to_string(m_port) + "-";
        for (const std::string& path : pathsOf(GP::kVendorDfuInterfaceClass)) {
            if (path.find(port) != std::string::npos) return {path.begin(), path.end()};
        }
        // This does not stop the test by itself; the empty path then makes the caller's assertion
        // on opening fail.
        ADD_FAILURE() << "no DFU interface on " << port;
        return {};
    }
};

TEST_F(LibusbRequests, VariantCodeThroughTheVendorRequest) {
    struct Case {
        const char* description;
        uint32_t expected;
        SimRequestLog::tEntry logged;
    };
    // The code is the variant's four characters with the first in the top byte: "none" is 6E 6F 6E
    // 65. The last two rows both read 0, and only the logged result tells the answered request
    // from the stalled one.
    const Case cases[] = {
        {"variant=none", 0x6E6F6E65, {"ControlTransfer", SimRequestLog::kNoBlock, 4, SimRequestLog::eResult::eOk}},
        {"variant=non3", 0x6E6F6E33, {"ControlTransfer", SimRequestLog::kNoBlock, 4, SimRequestLog::eResult::eOk}},
        {"variant=enon", 0x656E6F6E, {"ControlTransfer", SimRequestLog::kNoBlock, 4, SimRequestLog::eResult::eOk}},
        {"variant=none,fault=variant-short",
         0,
         {"ControlTransfer", SimRequestLog::kNoBlock, 4, SimRequestLog::eResult::eOk}},
        {"variant=-", 0, {"ControlTransfer", SimRequestLog::kNoBlock, 4, SimRequestLog::eResult::eStall}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Controllers of earlier rows are not unplugged here, so each row looks up its path by the
        // newest port.
        auto controller = plugIn(c.description);
        DFUDevice device;
        ASSERT_TRUE(device.openIfDfuCapable(dfuPathOfLastPort()));
        // Cleared after opening, so that requests made by the opening do not count. The log must
        // then hold exactly one entry, which also shows that a stall is not retried.
        controller->requestLog().clear();
        EXPECT_EQ(device.readVariantCode(), c.expected);
        EXPECT_EQ(controller->requestLog().entries(), std::vector{c.logged});
    }
}

TEST_F(LibusbRequests, RequestTimingAndTheDiscardOfAnUnansweredUrb) {
    auto controller = plugIn("serial=AQ32-0007");
    USBDevice device;
    ASSERT_TRUE(device.open(dfuPathOfLastPort()));
    auto node = m_testbed->attachments(m_port).back();
    // Slow enough that round trips to the emulated node are small against the 500 ms time-out
    // (100 ms here).
    GP::Clock::setSpeedUp(5);
    struct Case {
        const char* what;
        SimAnswerTiming timing;
        ErrorCode expected;
        size_t discarded;
    };
    // Delays are in program time, like the 500 ms limit: 50 ms falls well inside it and 3 s well
    // outside.
    const Case cases[] = {
        {"at once", SimAnswerTiming::atOnce(), ErrorCode::kSuccess, 0},
        {"late, within the default 500 ms", SimAnswerTiming::after(50ms), ErrorCode::kSuccess, 0},
        {"late, after the default 500 ms", SimAnswerTiming::after(3s), ErrorCode::kWaitTimeout, 1},
        {"never", SimAnswerTiming::never(), ErrorCode::kWaitTimeout, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        controller->setAnswerTiming(c.timing);
        // The node's counter runs on across the rows, so each row checks the difference: the last
        // one starts at 1 and ends at 2.
        size_t discardedBefore = node->discardedUrbs();
        std::array<uint8_t, DfuStatus::kSize> status{};
        uint32_t received = 0;
        auto start = GP::Clock::now();
        EXPECT_EQ(device.osImpl().deviceIoControl(ControlCode::DfuGetStatus, nullptr, 0, status.data(), status.size(),
                                                  &received, 0, nullptr),
                  c.expected);
        auto elapsed = GP::Clock::now() - start;
        if (c.expected == ErrorCode::kWaitTimeout) {
            // The lower bound shows that the limit was waited out; the upper one shows that the
            // call did not sit until the answer due after 3 s.
            EXPECT_GE(elapsed, 500ms);
            EXPECT_LT(elapsed, 3s) << "the time-out holds over libusb";
        } else {
            EXPECT_EQ(received, DfuStatus::kSize);
        }
        EXPECT_EQ(node->discardedUrbs() - discardedBefore, c.discarded) << "libusb discarded the URB it gave up on";
        // A discarded URB still has to be reaped, so this holds for the timed-out rows as well.
        EXPECT_EQ(node->urbsInFlight(), 0u) << "every URB was reaped";
    }
}

}  // namespace
}  // namespace Orv::Keel2
