#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimulatedBus.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// Makes a fresh simulated bus the process's bus for one test (objects made with the default
// context use it), with program time running fast so that time-outs and reboots take
// milliseconds.
class SimulatedBusFixture : public testing::Test {
protected:
    static constexpr double kSpeedUp = 200.0;

    void SetUp() override {
        GP::Clock::setSpeedUp(kSpeedUp);
        useBus(SimulatedBus::create());
    }

    void TearDown() override {
        m_busInPlace.reset();
        m_bus.reset();
        GP::Clock::setSpeedUp(1.0);
    }

    // Plugs in a controller made from a `--simulate` description.
    std::shared_ptr<SimArdenQ32> plugIn(std::string_view description = "") {
        std::string error;
        auto config = SimDeviceConfig::parse(description, error);
        if (!config) ADD_FAILURE() << error;
        return m_bus->plugIn(config.value_or(SimDeviceConfig{}));
    }

    // The paths the driver lists for an interface class, in its order.
    static std::vector<std::wstring> pathsOf(const GP::Guid& interfaceClass) {
        std::vector<std::wstring> paths;
        UsbDfuDriver::listInterfaces(interfaceClass, [&](const std::wstring& path) { paths.push_back(path); });
        return paths;
    }

    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    // Another bus in the place of the test's first one.
    void useBus(std::shared_ptr<SimulatedBus> bus) {
        m_busInPlace.reset();
        m_bus = std::move(bus);
        m_busInPlace.emplace(m_bus);
    }

    std::shared_ptr<SimulatedBus> m_bus;
    std::optional<UsbDfuDriver::TransportGuard> m_busInPlace;
};

}  // namespace Orv::Keel2
