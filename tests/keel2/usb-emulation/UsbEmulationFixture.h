#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/libusb/LibusbTransport.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"
#include "tools/usb-emulation/platform/linux/UsbEmulationTestbed.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// Puts the real libusb transport under the driver for one test, over an emulated USB bus that
// carries simulated controllers. Program time runs fast, though less than on the in-process bus:
// every request here takes several socket round trips between libusb and the emulated node, and
// the driver's time-outs must stay long against them on a loaded machine.
class UsbEmulationFixture : public testing::Test {
protected:
    static constexpr double kSpeedUp = 10.0;

    void SetUp() override {
        GP::Clock::setSpeedUp(kSpeedUp);
        m_testbed = std::make_unique<UsbEmulationTestbed>([](const std::string& problem) { ADD_FAILURE() << problem; });
        m_transport = LibusbTransport::create();
        ASSERT_TRUE(m_transport) << "libusb does not start under the test bed";
        m_transportInPlace.emplace(m_transport);
    }

    void TearDown() override {
        m_transportInPlace.reset();
        m_transport.reset();
        m_testbed.reset();
        GP::Clock::setSpeedUp(1.0);
    }

    static SimDeviceConfig configOf(std::string_view description) {
        std::string error;
        auto config = SimDeviceConfig::parse(description, error);
        if (!config) ADD_FAILURE() << error;
        return config.value_or(SimDeviceConfig{});
    }

    // Plugs in a controller and waits until libusb has seen it arrive.
    std::shared_ptr<SimArdenQ32> plugIn(const SimDeviceConfig& config, mode_t nodeMode = 0666) {
        auto controller = std::make_shared<SimArdenQ32>(config);
        m_port = m_testbed->plugIn(controller, nodeMode);
        EXPECT_TRUE(waitForDevices(static_cast<size_t>(m_port))) << "libusb never saw the controller arrive";
        return controller;
    }
    std::shared_ptr<SimArdenQ32> plugIn(std::string_view description = "") { return plugIn(configOf(description)); }

    // libusb learns of arrivals from uevents on its own thread.
    bool waitForDevices(size_t count) {
        auto deadline = GP::Clock::now() + std::chrono::minutes(1);
        while (m_transport->devices().size() < count) {
            if (GP::Clock::now() > deadline) return false;
            GP::Clock::sleepFor(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The paths the driver lists for an interface class, in its order.
    static std::vector<std::string> pathsOf(const GP::Guid& interfaceClass) {
        std::vector<std::string> paths;
        UsbDfuDriver::listInterfaces(interfaceClass,
                                     [&](const std::wstring& path) { paths.emplace_back(path.begin(), path.end()); });
        return paths;
    }

    std::unique_ptr<UsbEmulationTestbed> m_testbed;
    std::shared_ptr<LibusbTransport> m_transport;
    std::optional<UsbDfuDriver::TransportGuard> m_transportInPlace;
    int m_port = 0;
};

}  // namespace Orv::Keel2
