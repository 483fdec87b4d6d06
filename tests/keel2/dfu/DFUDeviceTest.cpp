#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DFUDevice.h"
#include "keel2/DeviceReturnWait.h"
#include "keel2/ProductIds.h"
#include "keel2/Trace.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

#include "gp/thread/WorkerThread.h"

#include <atomic>
#include <numeric>
#include <sstream>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;
using eResult = SimRequestLog::eResult;

class DFUDeviceTest : public SimulatedBusFixture {
protected:
    // Plugs in a controller and opens the device on its DFU interface.
    std::shared_ptr<SimArdenQ32> openController(std::string_view description) {
        auto controller = plugIn(description);
        auto paths = pathsOf(GP::kVendorDfuInterfaceClass);
        EXPECT_TRUE(m_device.openIfDfuCapable(paths.back()));
        controller->requestLog().clear();
        return controller;
    }

    static std::vector<uint8_t> imageOf(size_t size) {
        std::vector<uint8_t> image(size);
        std::iota(image.begin(), image.end(), uint8_t{7});
        return image;
    }

    // (block, length) of every DfuDownload in the log.
    static std::vector<std::pair<int, uint32_t>> downloads(const SimArdenQ32& controller) {
        std::vector<std::pair<int, uint32_t>> blocks;
        for (const auto& entry : const_cast<SimArdenQ32&>(controller).requestLog().entries()) {
            if (std::string_view(entry.request) == "DfuDownload") blocks.emplace_back(entry.block, entry.length);
        }
        return blocks;
    }

    DFUDevice m_device;
};

TEST_F(DFUDeviceTest, OpeningReadsTheDfuInfo) {
    openController("transfer=256,detach-timeout=12,tolerant=1");
    EXPECT_EQ(m_device.mode(), DFUDevice::kModeRuntime);
    EXPECT_EQ(m_device.wTransferSize(), 256);
    EXPECT_EQ(m_device.wDetachTimeOut(), 12);
    EXPECT_EQ(m_device.bmAttributes(), UsbDescriptors::kDfuCanDownload | UsbDescriptors::kDfuManifestationTolerant |
                                           UsbDescriptors::kDfuWillDetach);
}

TEST_F(DFUDeviceTest, BlockNumbering) {
    // k * T bytes: k blocks 0..k-1 and the empty block k; one byte more: a block k of one byte,
    // and the empty block has the same number k.
    constexpr uint32_t kTransfer = 64;
    constexpr int k = 3;
    struct Case {
        size_t size;
        std::vector<std::pair<int, uint32_t>> expected;
    };
    const Case cases[] = {
        {k * kTransfer, {{0, 64}, {1, 64}, {2, 64}, {3, 0}}},
        {k * kTransfer + 1, {{0, 64}, {1, 64}, {2, 64}, {3, 1}, {3, 0}}},
        {1, {{0, 1}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto controller = openController("mode=dfu,transfer=64,tolerant=1");
        auto image = imageOf(c.size);
        DfuStatus status;
        ASSERT_TRUE(m_device.download(image.data(), static_cast<uint32_t>(image.size()), status));
        EXPECT_EQ(downloads(*controller), c.expected);
        EXPECT_EQ(controller->receivedImage(), image);
        EXPECT_EQ(m_device.bytesDownloaded(), c.size);
    }
}

TEST_F(DFUDeviceTest, BlocksAreNoLongerThanTheTransportCarries) {
    // Blocks of min(wTransferSize, the bus's largest control transfer), numbered on as usual; the
    // empty block keeps the number of the last short one. The controller places each block after
    // the one before and refuses one out of turn, so its image shows a numbering fault too.
    struct Case {
        uint16_t busLimit;
        uint32_t transferSize;
        size_t size;
        std::vector<std::pair<int, uint32_t>> expected;
    };
    const Case cases[] = {
        {kHostControlDataLimit, 8191, 9000, {{0, 4096}, {1, 4096}, {2, 808}, {2, 0}}},
        {kHostControlDataLimit, 8191, 8192, {{0, 4096}, {1, 4096}, {2, 0}}},
        {100, 256, 250, {{0, 100}, {1, 100}, {2, 50}, {2, 0}}},
        {4096, 4095, 4096, {{0, 4095}, {1, 1}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.busLimit << " " << c.transferSize << " " << c.size);
        useBus(SimulatedBus::create(c.busLimit));
        auto controller = openController("mode=dfu,tolerant=1,transfer=" + std::to_string(c.transferSize));
        auto image = imageOf(c.size);
        DfuStatus status;
        ASSERT_TRUE(m_device.download(image.data(), static_cast<uint32_t>(image.size()), status));
        EXPECT_EQ(downloads(*controller), c.expected);
        EXPECT_EQ(controller->receivedImage(), image);
        m_device.close();
    }
}

TEST_F(DFUDeviceTest, TransferSizeLimits) {
    struct Case {
        uint32_t transferSize;
        bool accepted;
    };
    const Case cases[] = {{8191, true}, {8192, false}, {0, false}, {1, true}};
    std::ostringstream trace;
    Trace::attachStream(Trace::kDefaultLevel, &trace);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transferSize);
        auto controller = openController("mode=dfu,tolerant=1,transfer=" + std::to_string(c.transferSize));
        auto image = imageOf(9000);
        DfuStatus status;
        EXPECT_EQ(m_device.download(image.data(), static_cast<uint32_t>(image.size()), status), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(status.bStatus, DfuStatusCode::errUNKNOWN);
            EXPECT_EQ(m_device.hostCause(),
                      (DfuHostCause{DfuHostCause::eKind::eUnsupportedTransferSize, c.transferSize}));
            EXPECT_TRUE(downloads(*controller).empty());
            EXPECT_NE(
                trace.str().find("DFUDevice: Unsupported wTransferSize (" + std::to_string(c.transferSize) + ")\n"),
                std::string::npos);
        }
    }
    Trace::attachStream(Trace::kDefaultLevel, nullptr);
}

TEST_F(DFUDeviceTest, PollTimeoutIsHonouredUpToTheLongestWait) {
    // Slow enough that the host's own work is small against the waits measured.
    GP::Clock::setSpeedUp(10);
    struct Case {
        uint32_t pollMs;
        GP::Clock::Duration atLeast;
        GP::Clock::Duration below;
    };
    const Case cases[] = {{3000, 3000ms, 3500ms},
                          {5000, 5000ms, 5500ms},
                          {0xFFFFFF, DFUDevice::kLongestPollWait, DFUDevice::kLongestPollWait + 500ms},
                          {300, 300ms, 800ms},
                          {0, 0ms, 400ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pollMs);
        // One block with one dfuDNBUSY answer: the host waits between the block's first and second
        // poll (the status read before the first block comes first).
        auto controller = openController("mode=dfu,transfer=64,tolerant=1,busy=1,poll=" + std::to_string(c.pollMs));
        auto image = imageOf(64);
        DfuStatus status;
        ASSERT_TRUE(m_device.download(image.data(), 64, status));
        auto polls = controller->requestLog().timesOf("DfuGetStatus");
        ASSERT_GE(polls.size(), 3u);
        EXPECT_GE(polls[2] - polls[1], c.atLeast);
        EXPECT_LT(polls[2] - polls[1], c.below);
    }
}

TEST_F(DFUDeviceTest, EveryWaitOfABlockHasAnEndTheDeviceCannotMove) {
    // Slow enough that a loaded machine's pauses stay small against the slack of the bounds.
    GP::Clock::setSpeedUp(20);
    using eKind = DfuHostCause::eKind;
    struct Case {
        const char* description;
        bool succeeds;
        eKind cause;
        GP::Clock::Duration atLeast;
        GP::Clock::Duration below;
        size_t mostPolls;
    };
    constexpr auto kBusyBound = DFUDevice::kBlockBusyBound;
    // Half a second of real time at this speed, for a loaded machine under a sanitizer.
    constexpr auto kSlack = 10s;
    const Case cases[] = {
        // A status held back while the device erases is waited for.
        {"late-status@1:5000", true, eKind::eNone, 5000ms, 5000ms + kSlack, 20},
        // A device that polls no earlier than it asks, with a poll time-out above a second: once
        // after each of the four blocks, and once in manifestation.
        {"strict-poll,busy=1,poll=3000", true, eKind::eNone, 5 * 3000ms, 5 * 3000ms + kSlack, 20},
        // Busy for ever: given up after the bound, with polls at the pace the device asks for,
        // and without spinning when it asks for none.
        {"busy-forever,poll=100", false, eKind::eBusyTooLong, kBusyBound, kBusyBound + kSlack, kBusyBound / 100ms + 5},
        {"busy-forever,poll=0", false, eKind::eBusyTooLong, kBusyBound, kBusyBound + kSlack, 500},
        // Four of six bytes are no status, in particular not "OK, appIDLE": nothing is sent.
        {"short-status", false, eKind::eShortStatus, 0ms, kSlack, 1},
    };
    int port = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto controller = openController("serial=W" + std::to_string(++port) +
                                         ",mode=dfu,transfer=64,tolerant=1,fault=" + c.description);
        auto image = imageOf(200);
        DfuStatus status;
        const auto start = GP::Clock::now();
        EXPECT_EQ(m_device.download(image.data(), 200, status), c.succeeds);
        const auto took = GP::Clock::now() - start;
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.below);
        EXPECT_EQ(m_device.hostCause().kind, c.cause) << m_device.hostCause().describe();
        EXPECT_LE(controller->requestLog().count("DfuGetStatus"), c.mostPolls);
        if (c.succeeds) {
            EXPECT_EQ(controller->receivedImage(), image);
        }
        m_device.close();
    }
}

TEST_F(DFUDeviceTest, PausesAndBoundsReadTheClockOfItsContext) {
    // The program clock, counting the pauses taken on it.
    class CountingClock final : public IClock {
    public:
        GP::Clock::TimePoint now() const override { return GP::Clock::now(); }
        void sleepUntil(GP::Clock::TimePoint deadline) const override {
            ++sleeps;
            GP::Clock::sleepUntil(deadline);
        }
        GP::Clock::Duration toRealDuration(GP::Clock::Duration duration) const override {
            return GP::Clock::toRealDuration(duration);
        }
        mutable std::atomic<int> sleeps{0};
    };
    auto clock = std::make_shared<CountingClock>();
    auto controller = plugIn("serial=C1,mode=dfu,transfer=64,tolerant=1,busy=1,poll=20");
    DFUDevice device(UsbContext{m_bus, clock});
    ASSERT_TRUE(device.openIfDfuCapable(pathsOf(GP::kVendorDfuInterfaceClass).back()));
    auto image = imageOf(200);
    DfuStatus status;
    ASSERT_TRUE(device.download(image.data(), 200, status));
    EXPECT_EQ(clock->sleeps, 5) << "one pause after each of the four busy blocks, one in manifestation";
}

TEST_F(DFUDeviceTest, StatusErrorFailsWithTheDevicesStatus) {
    auto controller = openController("mode=dfu,transfer=64,fault=status-error@2");
    auto image = imageOf(640);
    DfuStatus status;
    EXPECT_FALSE(m_device.download(image.data(), 640, status));
    EXPECT_EQ(status.bStatus, DfuStatusCode::errWRITE) << "as the device reported it";
    EXPECT_EQ(status.bState, DfuState::dfuERROR);
    EXPECT_EQ(downloads(*controller).size(), 3u) << "no block after the failing one";
}

TEST_F(DFUDeviceTest, DownloadRefusals) {
    auto image = imageOf(64);
    DfuStatus status;
    openController("mode=runtime");
    EXPECT_FALSE(m_device.download(image.data(), 64, status));
    EXPECT_EQ(status.bStatus, DfuStatusCode::errWRITE) << "not in DFU mode";
    EXPECT_EQ(m_bus->controllers()[0]->requestLog().size(), 0u) << "nothing is sent";
    EXPECT_FALSE(m_device.download(nullptr, 64, status));
    EXPECT_EQ(status.bStatus, DfuStatusCode::errTARGET);
    EXPECT_FALSE(m_device.download(image.data(), 0, status));
    EXPECT_EQ(status.bStatus, DfuStatusCode::errTARGET);
}

TEST_F(DFUDeviceTest, ResetInRuntimeModeSendsNothing) {
    auto controller = openController("mode=runtime");
    EXPECT_TRUE(m_device.reset());
    EXPECT_EQ(controller->requestLog().size(), 0u);
}

TEST_F(DFUDeviceTest, VariantCode) {
    struct Case {
        const char* description;
        uint32_t expected;
    };
    const Case cases[] = {
        {"variant=none", 0x6E6F6E65},
        {"variant=non3", 0x6E6F6E33},
        {"variant=enon", 0x656E6F6E},  // the byte order matters
        {"variant=none,fault=variant-short", 0},
        {"variant=-", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        openController(c.description);
        EXPECT_EQ(m_device.readVariantCode(), c.expected);
    }
}

TEST_F(DFUDeviceTest, DetachAndReconnectInDfuMode) {
    // Slow enough that the host's own work is small against the waits measured.
    GP::Clock::setSpeedUp(10);
    constexpr auto kReboot = 1500ms;
    // The device is opened once it has been back for the settle time, and it is looked for at
    // least once per scan period: never before, and not much after.
    constexpr auto kLatest = kReboot + DeviceReturnWait::kScanPeriod + DeviceReturnWait::kSettleTime + 300ms;
    // A device that leaves before DETACH's status stage has detached all the same; one without
    // bitWillDetach gets the bus reset it waits for.
    int port = 0;
    for (const char* fault : {"", ",fault=detach-gone", ",fault=no-will-detach"}) {
        SCOPED_TRACE(fault);
        const std::string serial = "AQ32-000" + std::to_string(++port);
        auto controller = openController("serial=" + serial + ",revision=0x0044,reboot-ms=1500" + fault);
        auto start = GP::Clock::now();
        ASSERT_TRUE(m_device.detach());
        ASSERT_TRUE(m_device.reconnectInDfuMode());
        // The requests to the device after its return: the identity check and the open.
        auto asked = controller->requestLog().timesOf("GetDescriptor");
        ASSERT_FALSE(asked.empty());
        EXPECT_GE(asked.front() - start, kReboot + DeviceReturnWait::kSettleTime);
        EXPECT_LT(asked.back() - start, kLatest);
        EXPECT_EQ(m_device.mode(), DFUDevice::kModeDfu);
        EXPECT_EQ(m_device.info().productId, dfuModeProductIdOf(kRuntimeProductId));
        EXPECT_EQ(m_device.info().serialNumber, serial);
        EXPECT_TRUE(m_device.reconnectInDfuMode()) << "already there";
        m_device.close();
    }
}

TEST_F(DFUDeviceTest, ABusyInterfaceFailsTheDetachAtOnceAndASilentOneCountsAsLeaving) {
    // Another program holds the DFU interface: the claim fails, DETACH never reaches the device,
    // and the cause says so instead of a wait for a device that never left.
    auto held = openController("serial=H1,fault=interface-busy");
    EXPECT_FALSE(m_device.detach());
    EXPECT_TRUE(m_device.hostCause().interfaceBusy()) << m_device.hostCause().describe();
    EXPECT_EQ(held->requestLog().count("DfuDetach"), 0u);
    EXPECT_NE(m_device.hostCause().describe().find("another program holds the update interface (error 170)"),
              std::string::npos);
    m_device.close();

    // A device that reboots before it answers DETACH at all: the request runs out of time, and
    // the device is looked for in DFU mode as after any detach.
    auto silent = openController("serial=H2");
    silent->setAnswerTiming(SimAnswerTiming::never());
    EXPECT_TRUE(m_device.detach());
    EXPECT_EQ(m_device.hostCause(), DfuHostCause{});
    silent->setAnswerTiming({});
    EXPECT_TRUE(m_device.reconnectInDfuMode());
    EXPECT_EQ(m_device.mode(), DFUDevice::kModeDfu);
}

TEST_F(DFUDeviceTest, ReconnectGivesUpAfterFifteenScans) {
    openController("fault=no-dfu-return");
    ASSERT_TRUE(m_device.detach());
    auto start = GP::Clock::now();
    EXPECT_FALSE(m_device.reconnectInDfuMode());
    EXPECT_GE(GP::Clock::now() - start, 20s);
    EXPECT_FALSE(m_device.isOpen());
}

TEST_F(DFUDeviceTest, ReconnectFindsTheControllerBySerialElseByItsPort) {
    // A second controller already in DFU mode, without a serial number, stands on port 1: it is
    // never taken for the one that detached, which reports none (or another one) in DFU mode.
    auto other = plugIn("serial=OTHER,mode=dfu,fault=dfu-no-serial");
    for (const char* fault : {"dfu-no-serial", "dfu-new-serial"}) {
        SCOPED_TRACE(fault);
        auto controller = openController(std::string("serial=AQ32-0001,fault=") + fault);
        const std::string port = m_device.location();
        ASSERT_TRUE(m_device.detach());
        ASSERT_TRUE(m_device.reconnectInDfuMode());
        EXPECT_EQ(m_device.mode(), DFUDevice::kModeDfu);
        EXPECT_EQ(m_device.location(), port);
        auto image = imageOf(200);
        DfuStatus status;
        EXPECT_TRUE(m_device.download(image.data(), 200, status)) << "and after manifestation, the same again";
        EXPECT_EQ(controller->receivedImage(), image);
        m_device.close();
    }
    EXPECT_EQ(other->requestLog().count("DfuDownload") + other->requestLog().count("DfuGetStatus") +
                  other->requestLog().count("DfuDetach") + other->requestLog().count("DfuReset"),
              0u);
}

TEST_F(DFUDeviceTest, ManifestationReconnectsInRuntimeMode) {
    struct Case {
        const char* description;
        bool succeeds;
        uint8_t bState;
        bool openInRuntimeMode;
    };
    const Case cases[] = {
        {"serial=M1,mode=dfu,tolerant=0,after-revision=0x0045", true, DfuState::dfuMANIFEST_WAIT_RESET, true},
        {"serial=M2,mode=dfu,tolerant=1,after-revision=0x0045", true, DfuState::dfuIDLE, false},
        // A controller that comes back with another serial number on the same port is this one.
        {"serial=M3,mode=dfu,tolerant=0,fault=runtime-new-serial,after-revision=0x0045", true,
         DfuState::dfuMANIFEST_WAIT_RESET, true},
        {"serial=M4,mode=dfu,tolerant=0,fault=manifest-error", false, 0, false},
        {"serial=M5,mode=dfu,tolerant=1,fault=manifest-error", false, 0, false},
        // Manifested by the status after the empty block: finished, not failed.
        {"serial=M6,mode=dfu,fault=manifest-at-once,after-revision=0x0045", true, DfuState::dfuIDLE, false},
        // Waits in dfuMANIFEST-WAIT-RESET: the host resets it and it comes back.
        {"serial=M7,mode=dfu,tolerant=0,fault=no-will-detach,after-revision=0x0045", true,
         DfuState::dfuMANIFEST_WAIT_RESET, true},
        // Polled no earlier than its bwPollTimeout allows, in the blocks and in manifestation.
        {"serial=M8,mode=dfu,tolerant=1,busy=1,poll=20,fault=strict-poll", true, DfuState::dfuIDLE, false},
        {"serial=M9,mode=dfu,tolerant=0,busy=1,poll=20,fault=strict-poll,fault=no-will-detach,after-revision=0x0045",
         true, DfuState::dfuMANIFEST_WAIT_RESET, true},
        // Silent in dfuMANIFEST until it is reset: the host resets it and follows it back.
        {"serial=M10,mode=dfu,detach-timeout=1000,fault=manifest-silent,after-revision=0x0045", true,
         DfuState::dfuMANIFEST_WAIT_RESET, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto controller = openController(c.description);
        auto image = imageOf(200);
        DfuStatus status;
        EXPECT_EQ(m_device.download(image.data(), 200, status), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(status.bState, c.bState);
        }
        EXPECT_EQ(m_device.isOpen() && m_device.mode() == DFUDevice::kModeRuntime, c.openInRuntimeMode);
        if (c.openInRuntimeMode) {
            EXPECT_EQ(m_device.info().revision, 0x0045);
        }
        m_device.close();
    }
}

TEST_F(DFUDeviceTest, ManifestationBoundCountsWDetachTimeOutInMilliseconds) {
    // A controller that never comes back: the download gives up once wDetachTimeOut, read as
    // milliseconds, and the allowance have passed (1000 once gave about 17 minutes).
    constexpr auto kSlack = 2s;
    for (uint16_t detachTimeout : {uint16_t{10}, uint16_t{1000}, uint16_t{0xFFFF}}) {
        SCOPED_TRACE(detachTimeout);
        openController("mode=dfu,tolerant=0,fault=no-runtime-return,detach-timeout=" + std::to_string(detachTimeout));
        const auto bound = std::chrono::milliseconds(detachTimeout) + DFUDevice::kManifestationAllowance;
        EXPECT_EQ(m_device.manifestationBound(), bound);
        auto image = imageOf(64);
        DfuStatus status;
        const auto start = GP::Clock::now();
        EXPECT_FALSE(m_device.download(image.data(), 64, status));
        EXPECT_EQ(m_device.hostCause().kind, DfuHostCause::eKind::eManifestationBound);
        EXPECT_GE(GP::Clock::now() - start, bound);
        EXPECT_LT(GP::Clock::now() - start, bound + kSlack);
        m_device.close();
    }
}

// The requests before the first block bring the device to dfuIDLE from wherever it was left.
TEST_F(DFUDeviceTest, DownloadStartsFromDfuIdle) {
    struct Case {
        const char* description;
        std::vector<std::string> before;
    };
    const Case cases[] = {
        {"mode=dfu", {"DfuGetStatus"}},
        // A failed update left it in dfuERROR: the error is cleared, never aborted.
        {"mode=dfu-error", {"DfuGetStatus", "DfuClearStatus", "DfuGetStatus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        auto controller = openController(std::string("transfer=64,tolerant=1,") + c.description);
        auto image = imageOf(128);
        DfuStatus status;
        EXPECT_TRUE(m_device.download(image.data(), 128, status));
        std::vector<std::string> before;
        for (const auto& entry : controller->requestLog().entries()) {
            if (std::string_view(entry.request) == "DfuDownload") break;
            before.emplace_back(entry.request);
        }
        EXPECT_EQ(before, c.before);
        EXPECT_EQ(controller->receivedImage(), image);
    }
}

TEST_F(DFUDeviceTest, AbortClearsADeviceInDfuError) {
    auto controller = openController("mode=dfu,transfer=64,fault=status-error@0");
    auto image = imageOf(64);
    DfuStatus status;
    ASSERT_FALSE(m_device.download(image.data(), 64, status));
    ASSERT_EQ(status.bState, DfuState::dfuERROR);
    controller->requestLog().clear();
    EXPECT_TRUE(m_device.abort());
    EXPECT_EQ(controller->requestLog().count("DfuAbort"), 0u) << "DFU 1.1 forbids ABORT in dfuERROR";
    EXPECT_EQ(controller->requestLog().count("DfuClearStatus"), 1u);
    ASSERT_TRUE(m_device.getStatus(status));
    EXPECT_EQ(status.bState, DfuState::dfuIDLE);
}

TEST_F(DFUDeviceTest, AStopRequestEndsTheDownloadAtABlockBoundary) {
    auto controller = openController("mode=dfu,transfer=64,busy=1,poll=100");
    auto image = imageOf(64 * 500);
    bool result = true;
    DfuStatus status;
    GP::WorkerThread worker;
    ASSERT_TRUE(
        worker.start([&] { result = m_device.download(image.data(), static_cast<uint32_t>(image.size()), status); }));
    while (m_device.bytesDownloaded() < 64 * 5) std::this_thread::yield();
    worker.requestStop();
    ASSERT_TRUE(worker.waitForEnd(std::chrono::seconds(60)));
    EXPECT_FALSE(result);
    EXPECT_EQ(status.bStatus, DfuStatusCode::errUNKNOWN);
    EXPECT_EQ(m_device.hostCause().kind, DfuHostCause::eKind::eStopRequested);
    EXPECT_LT(downloads(*controller).size(), 100u);

    // The next download finds the device in the middle of the broken one and aborts that first.
    controller->requestLog().clear();
    auto small = imageOf(64);
    EXPECT_TRUE(m_device.download(small.data(), 64, status));
    ASSERT_GE(controller->requestLog().size(), 2u);
    EXPECT_EQ(std::string_view(controller->requestLog().entries()[1].request), "DfuAbort");
}

}  // namespace
}  // namespace Orv::Keel2
