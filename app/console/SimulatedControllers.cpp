/*
 * Builds the simulated bus, plugs in one controller per description and then speeds up program
 * time. The destructor puts the earlier speed back first; after it the members go in reverse
 * order, so the guard is released before this object's share of the bus.
 */
#include "app/console/SimulatedControllers.h"

#include "app/firmware/FirmwareImages.h"
#include "gp/time/Clock.h"
#include "keel2/drivers/UsbDfuDriver.h"

namespace Orv {

SimulatedControllers::SimulatedControllers(const std::vector<Keel2::SimDeviceConfig>& configs, double timeScale)
    : m_bus(Keel2::SimulatedBus::create()), m_busInPlace(m_bus), m_speedUpBefore(GP::Clock::speedUp()) {
    for (const Keel2::SimDeviceConfig& config : configs) m_bus->plugIn(withDefaults(config));
    GP::Clock::setSpeedUp(timeScale);
}

SimulatedControllers::~SimulatedControllers() { GP::Clock::setSpeedUp(m_speedUpBefore); }

Keel2::SimDeviceConfig SimulatedControllers::withDefaults(Keel2::SimDeviceConfig config) {
    if (!config.afterRevision) config.afterRevision = newestRevisionFor(variantCode(config));
    return config;
}

uint32_t SimulatedControllers::variantCode(const Keel2::SimDeviceConfig& config) {
    uint32_t code = 0;
    if (config.variant) {
        // Each character shifts the earlier ones up by eight bits: "AB12" becomes 0x41423132. The
        // cast keeps a character above 0x7F from being sign-extended over the bits already
        // gathered.
        for (char c : *config.variant) code = (code << 8) | static_cast<uint8_t>(c);
    }
    return code;
}

void SimulatedControllers::writeRequestLog(std::ostream& out) const {
    auto controllers = m_bus->controllers();
    for (size_t i = 0; i < controllers.size(); ++i) {
        for (const auto& entry : controllers[i]->requestLog().entries()) {
            out << "sim-port" << (i + 1) << ' ' << Keel2::SimRequestLog::line(entry) << '\n';
        }
    }
}

}  // namespace Orv
