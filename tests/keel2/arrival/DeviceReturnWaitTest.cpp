/*
 * Times the wait for a returning controller: next() blocks until a scan is due and returns false
 * once the bound has passed, and scanSettled() then reports the matching devices. The simulated
 * bus supplies the devices, and the notification registry started in SetUp carries the arrivals
 * that can cut a wait short.
 */
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceNotifications.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceReturnWait.h"
#include "keel2/ProductIds.h"
#include "tests/keel2/SimulatedBusFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace Orv::Keel2 {
namespace {

using namespace std::chrono_literals;

// The waits for a returning controller, on the real clock: their periods are the point here.
class DeviceReturnWaitTest : public SimulatedBusFixture {
protected:
    void SetUp() override {
        SimulatedBusFixture::SetUp();
        // Has to follow the base SetUp, which sets the fast clock; the arrival thread below sleeps
        // in real time and would not fit a sped-up wait.
        GP::Clock::setSpeedUp(1.0);
        GP::DeviceNotifications::startDeviceNotifications(0x4F4C554D, false);
    }

    void TearDown() override {
        GP::DeviceNotifications::stopDeviceNotifications();
        SimulatedBusFixture::TearDown();
    }

    static GP::DeviceChangeMessage arrivalOf(const std::wstring& path) {
        GP::DeviceChangeMessage message;
        message.payload = GP::DeviceInterfaceBroadcast{GP::kVendorDfuInterfaceClass, path};
        return message;
    }
};

TEST_F(DeviceReturnWaitTest, SettlesFirstThenScansPeriodicallyOrWhenSomethingArrives) {
    plugIn("serial=AQ32-0001");
    // The bound of 10 s is far above the waits measured here, so it cannot be what ends them.
    DeviceReturnWait wait(kArdenQDfuFilter, 10s);
    auto start = GP::Clock::now();
    ASSERT_TRUE(wait.next());
    EXPECT_GE(GP::Clock::now() - start, DeviceReturnWait::kSettleTime) << "a device just seen settles first";
    std::vector<std::wstring> found;
    wait.scanSettled([&](const USBDeviceOSHandle& handle, const USBDeviceFilter&) { found.push_back(handle.path); });
    EXPECT_EQ(found, pathsOf(GP::kVendorDfuInterfaceClass));

    start = GP::Clock::now();
    ASSERT_TRUE(wait.next());
    // The 10 ms allow for a wait that ends slightly early.
    EXPECT_GE(GP::Clock::now() - start, DeviceReturnWait::kScanPeriod - 10ms) << "then once per scan period";

    // An arrival of the vendor's interface wakes the wait long before the period is over.
    std::thread udev([path = found.at(0)] {
        // Gives the test thread time to be inside next() before the arrival comes.
        std::this_thread::sleep_for(20ms);
        GP::DeviceNotifications::deliver(arrivalOf(path));
    });
    start = GP::Clock::now();
    ASSERT_TRUE(wait.next());
    EXPECT_LT(GP::Clock::now() - start, DeviceReturnWait::kScanPeriod - 100ms);
    udev.join();
}

TEST_F(DeviceReturnWaitTest, GivesUpAtItsBound) {
    DeviceReturnWait wait(kArdenQDfuFilter, 300ms);
    auto start = GP::Clock::now();
    // The bus is empty and nothing is delivered, so only the bound can end this wait.
    EXPECT_FALSE(wait.next()) << "no controller";
    EXPECT_GE(GP::Clock::now() - start, 300ms);
}

}  // namespace
}  // namespace Orv::Keel2
