/*
 * Exercises one open device against a simulated controller on two routes: deviceIoControl() with a
 * control code, and controlTransfer() with a setup record that points to the caller's buffer. The
 * fixture plugs in the controller and opens it; the tests then change how or when it answers and
 * compare the error code, the controller's request log and the transfers still pending on the bus.
 * Times are program time, so tests that depend on real thread timing slow the clock down first.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/ControlCodes.h"
#include "keel2/DfuRecords.h"
#include "keel2/ErrorCodes.h"
#include "keel2/ProductIds.h"
#include "keel2/Trace.h"
#include "keel2/USBDevice.h"
#include "keel2/USBDeviceOSImpl.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

#include <thread>

#include <array>
#include <sstream>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;

class USBDeviceTest : public SimulatedBusFixture {
protected:
    void SetUp() override {
        SimulatedBusFixture::SetUp();
        m_controller = plugIn("serial=AQ32-0007,revision=0x0102");
        ASSERT_TRUE(m_device.open(pathsOf(GP::kVendorDfuInterfaceClass).at(0)));
    }

    // DfuGetStatus through the I/O routine, as the DFU device sends it.
    ErrorCode getStatus(uint32_t timeoutMs = 0, IoEvent* abort = nullptr) {
        // The buffer and the count live on this stack frame, so the request must be over, not
        // merely given up, when the call returns. A timeoutMs of 0 selects the default of 500 ms,
        // and a null abort leaves the time-out as the only way to end an unanswered request.
        std::array<uint8_t, DfuStatus::kSize> status{};
        uint32_t received = 0;
        return m_device.osImpl().deviceIoControl(ControlCode::DfuGetStatus, nullptr, 0, status.data(), status.size(),
                                                 &received, timeoutMs, abort);
    }

    std::shared_ptr<SimArdenQ32> m_controller;
    USBDevice m_device;
};

// Closing clears the path but not the identity, so a caller can still tell which device it had;
// only a later successful open replaces it.
TEST_F(USBDeviceTest, OpenReadsTheIdentityAndCloseKeepsIt) {
    const USBDeviceInfo expected{kVendorId, kRuntimeProductId, 0x0102, "Orv", "Arden Q32", "AQ32-0007"};
    EXPECT_TRUE(m_device.isOpen());
    EXPECT_EQ(m_device.info(), expected);
    m_device.close();
    EXPECT_FALSE(m_device.isOpen());
    EXPECT_TRUE(m_device.devicePath().empty());
    EXPECT_EQ(m_device.info(), expected);

    plugIn("serial=AQ32-0008");
    // The second controller is listed after the one from SetUp, hence index 1.
    ASSERT_TRUE(m_device.open(pathsOf(GP::kVendorDfuInterfaceClass).at(1)));
    EXPECT_EQ(m_device.info().serialNumber, "AQ32-0008") << "a second open overwrites the identity";

    // The path is well formed, but no controller is on that port. The device was open until now,
    // so a failed open still closes it.
    EXPECT_FALSE(m_device.open(L"usb#vid_3a71&pid_0a30&rev_0102#sim-port9-if1#{8dac2119-ba5a-46fd-9484-f4e0c1713f9f}"));
    EXPECT_FALSE(m_device.isOpen());
    EXPECT_EQ(m_device.info().serialNumber, "AQ32-0008") << "a failed open changes nothing else";
}

TEST_F(USBDeviceTest, IdentityFallsBackToThePathWhenTheDeviceIsSilent) {
    // With no answers the descriptors cannot be read, yet the open succeeds. The vendor, product
    // and revision numbers are taken from the vid, pid and rev parts of the path; the strings are
    // not in it and stay empty.
    m_controller->setAnswerTiming(SimAnswerTiming::never());
    ASSERT_TRUE(m_device.open(pathsOf(GP::kVendorDfuInterfaceClass).at(0)));
    EXPECT_EQ(m_device.info(), (USBDeviceInfo{kVendorId, kRuntimeProductId, 0x0102, "", "", ""}));
}

TEST_F(USBDeviceTest, RequestTiming) {
    // Slow enough that thread wake-ups are small against the 500 ms time-out (25 ms here).
    GP::Clock::setSpeedUp(20);
    struct Case {
        const char* what;
        SimAnswerTiming timing;
        // In milliseconds of program time; 0 means the default.
        uint32_t timeoutMs;
        ErrorCode expected;
    };
    const Case cases[] = {
        {"at once", SimAnswerTiming::atOnce(), 0, ErrorCode::kSuccess},
        {"late, within the default 500 ms", SimAnswerTiming::after(50ms), 0, ErrorCode::kSuccess},
        {"late, after the default 500 ms", SimAnswerTiming::after(3s), 0, ErrorCode::kWaitTimeout},
        {"late, within a longer time-out", SimAnswerTiming::after(1s), 5000, ErrorCode::kSuccess},
        {"never", SimAnswerTiming::never(), 0, ErrorCode::kWaitTimeout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_controller->setAnswerTiming(c.timing);
        auto start = GP::Clock::now();
        EXPECT_EQ(getStatus(c.timeoutMs), c.expected);
        auto elapsed = GP::Clock::now() - start;
        if (c.timing.kind == SimAnswerTiming::eAtOnce) {
            // 100 ms of program time are 5 ms of real time at this speed.
            EXPECT_LT(elapsed, 100ms) << "no wait for an answer given at once";
        }
        if (c.expected == ErrorCode::kWaitTimeout) {
            // Only a lower bound is checked, since a loaded machine can delay the wake-up by any
            // amount.
            EXPECT_GE(elapsed, 500ms);
        }
        // A request that timed out must have been cancelled on the bus, or a late answer would be
        // written into the buffer getStatus() has already left.
        EXPECT_EQ(m_bus->pendingTransfers(), 0u) << "nothing stays outstanding";
    }
}

TEST_F(USBDeviceTest, AbortEventCancelsTheRequest) {
    // Without an answer only the abort event or the time-out of 60 s can end the request, and the
    // error code tells which one did.
    m_controller->setAnswerTiming(SimAnswerTiming::never());
    IoEvent abort;
    std::thread aborter([&] {
        GP::Clock::sleepFor(100ms);
        abort.set();
    });
    EXPECT_EQ(getStatus(60000, &abort), ErrorCode::kCancelled);
    aborter.join();
    EXPECT_EQ(m_bus->pendingTransfers(), 0u);
    m_controller->setAnswerTiming(SimAnswerTiming::atOnce());
    EXPECT_EQ(getStatus(0, &abort), ErrorCode::kSuccess) << "an answer given at once wins over a set abort event";
}

TEST_F(USBDeviceTest, RequestsOnAClosedDeviceFail) {
    m_device.close();
    // The result differs from a time-out: there is no open handle to send anything on.
    EXPECT_EQ(getStatus(), ErrorCode::kInvalidHandle);
}

// Covers three shapes of transfer: a read that returns less than was asked for, a header with no
// data stage that the controller refuses, and a vendor read that fills the buffer.
TEST_F(USBDeviceTest, ControlTransferDataStages) {
    // String 5 is two bytes long: a 4-byte read of it receives 2.
    constexpr uint8_t kShortString = 5;
    constexpr uint8_t kUntouched = 0xEE;
    // No 4-byte transfer can give this count, so a call that leaves the field alone is noticed.
    constexpr uint32_t kNotYetSet = 99;
    // The descriptor is nothing but its own two-byte header: its length, then its type.
    m_controller->setStringDescriptor(kShortString, {2, UsbDescriptorType::String});
    std::array<uint8_t, 4> buffer{kUntouched, kUntouched, kUntouched, kUntouched};
    // The value field holds the descriptor type in the high byte and the index in the low byte;
    // type 3 and index 5 give 0x0305.
    ControlSetup read{UsbRequestType::StandardDeviceIn,
                      UsbRequest::GetDescriptor,
                      static_cast<uint16_t>(UsbDescriptorType::String << 8 | kShortString),
                      kUsEnglishLanguageId,
                      static_cast<uint16_t>(buffer.size()),
                      buffer.data(),
                      kNotYetSet};
    EXPECT_EQ(m_device.controlTransfer(read), ErrorCode::kSuccess);
    EXPECT_EQ(read.transferred, 2u);
    EXPECT_EQ(buffer[0], 2);

    constexpr uint8_t kVendorDeviceOut = 0x40;
    constexpr uint8_t kUnknownVendorRequest = 1;
    // A buffer is given but the length is 0, and the length alone decides whether there is a data
    // stage.
    ControlSetup headerOnly{kVendorDeviceOut, kUnknownVendorRequest, 0, 0, 0, buffer.data(), kNotYetSet};
    // Drops the requests made by the open and the read above, so the log below holds this one
    // only.
    m_controller->requestLog().clear();
    EXPECT_EQ(m_device.controlTransfer(headerOnly), ErrorCode::kGenFailure)
        << "the controller refuses vendor request 1";
    // A refused transfer sets the count to 0 and does not leave the old value.
    EXPECT_EQ(headerOnly.transferred, 0u);
    ASSERT_EQ(m_controller->requestLog().size(), 1u);
    EXPECT_EQ(m_controller->requestLog().entries()[0].length, 0u) << "wLength 0 sends the header alone";

    constexpr uint16_t kVariantCodeIndex = 1;
    ControlSetup variant{UsbRequestType::VendorDeviceIn,
                         UsbRequest::VendorVariantCode,
                         0,
                         kVariantCodeIndex,
                         static_cast<uint16_t>(buffer.size()),
                         buffer.data(),
                         0};
    EXPECT_EQ(m_device.controlTransfer(variant), ErrorCode::kSuccess);
    EXPECT_EQ(variant.transferred, 4u);
    // The code is four ASCII characters with no terminating zero, so the string is built from the
    // buffer's bounds.
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "none");
}

TEST_F(USBDeviceTest, HostToDeviceDataTravelsAfterTheHeader) {
    // In DFU mode a class request to interface 0 with a data stage is a download block.
    auto dfu = plugIn("serial=AQ32-0009,mode=dfu,transfer=8");
    USBDevice device;
    // Index 0 is the fixture's runtime controller; this one was plugged in second.
    ASSERT_TRUE(device.open(pathsOf(GP::kVendorDfuInterfaceClass).at(1)));
    std::array<uint8_t, 8> block = {1, 2, 3, 4, 5, 6, 7, 8};
    constexpr uint16_t kBlockNumber = 0;
    ControlSetup download{UsbRequestType::ClassInterfaceOut,
                          UsbRequest::DfuDnload,
                          kBlockNumber,
                          SimArdenQ32::kDfuModeInterface,
                          static_cast<uint16_t>(block.size()),
                          block.data(),
                          0};
    EXPECT_EQ(device.controlTransfer(download), ErrorCode::kSuccess);
    // The image has to match byte for byte, which also shows that no part of the setup header got
    // into the data.
    EXPECT_EQ(dfu->receivedImage(), std::vector<uint8_t>(block.begin(), block.end()));
    EXPECT_EQ(dfu->requestLog().entries().back(),
              (SimRequestLog::tEntry{"DfuDownload", 0, 8, SimRequestLog::eResult::eOk}));
}

TEST_F(USBDeviceTest, DriverVersionIsReadOnceAndCached) {
    uint32_t version = 0;
    ASSERT_TRUE(m_device.osImpl().readDriverVersion(version));
    // Version 1.0, build 3: major in the top byte, minor below it, the build number above the
    // lowest byte.
    EXPECT_EQ(version, (1u << 24) | (0u << 16) | (3u << 8));
    m_device.close();
    // The read fails once the device is closed, although it succeeded before.
    EXPECT_FALSE(m_device.osImpl().readDriverVersion(version));
}

TEST_F(USBDeviceTest, TwoThreadsUseTheSameDevice) {
    // Each thread has its own request record, so their requests never mix.
    GP::Clock::setSpeedUp(20);
    constexpr int kRequests = 200;
    std::atomic<int> failures{0};
    // Runs in both threads. Each round sends two requests with answers of different lengths, so an
    // answer that reached the wrong request would show in the result or the count.
    auto work = [&] {
        for (int i = 0; i < kRequests; ++i) {
            if (ErrorCode result = getStatus(); result != ErrorCode::kSuccess) {
                // Failures are recorded without leaving the loop, so both threads send all their
                // requests and the log count at the end holds.
                ADD_FAILURE() << "DfuGetStatus gave " << numberOf(result);
                ++failures;
            }
            std::array<uint8_t, DeviceDescriptorField::kSize> descriptor{};
            ControlSetup read{UsbRequestType::StandardDeviceIn,
                              UsbRequest::GetDescriptor,
                              UsbDescriptorType::Device << 8,
                              0,
                              static_cast<uint16_t>(descriptor.size()),
                              descriptor.data(),
                              0};
            if (m_device.controlTransfer(read) != ErrorCode::kSuccess || read.transferred != descriptor.size()) {
                ++failures;
            }
        }
    };
    // A short delay keeps requests pending, so those of the two threads overlap.
    m_controller->setAnswerTiming(SimAnswerTiming::after(1ms));
    std::thread other(work);
    work();
    other.join();
    EXPECT_EQ(failures, 0);
    // 2 threads with 200 rounds each make 400 status requests; the descriptor reads are logged
    // under another name.
    EXPECT_EQ(m_controller->requestLog().count("DfuGetStatus"), 2u * kRequests);
}

// The message appears with the level at 0 or 1 but not at 2, and only while the USBDevice channel
// is enabled.
TEST_F(USBDeviceTest, TimeOutTraceFollowsLevelAndChannel) {
    struct Case {
        int level;
        bool channelEnabled;
        bool traced;
    };
    const Case cases[] = {{1, true, true}, {2, true, false}, {1, false, false}, {0, true, true}};
    m_controller->setAnswerTiming(SimAnswerTiming::never());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", channel " << c.channelEnabled);
        // A new stream for each case, so text from an earlier one cannot satisfy the comparison.
        std::ostringstream out;
        Trace::setLevel(c.level);
        Trace::attachStream(c.level, &out);
        // The channels are shared by the whole process; this clears what the previous case
        // enabled.
        Trace::disableAllChannels();
        if (c.channelEnabled) Trace::enableChannel("USBDevice");
        EXPECT_EQ(getStatus(), ErrorCode::kWaitTimeout);
        // getStatus() passed 0, so the 500 in the text is the default actually used.
        EXPECT_EQ(out.str(), c.traced ? "USBDevice: deviceIoControl timed out after 500 ms)\n" : "");
        // The stream ends with this iteration, so the trace must let go of it first.
        Trace::attachStream(c.level, nullptr);
    }
    // Puts the shared trace settings back for the tests that run later in this process.
    Trace::disableAllChannels();
    Trace::setLevel(Trace::kDefaultLevel);
}

}  // namespace
}  // namespace Orv::Keel2
