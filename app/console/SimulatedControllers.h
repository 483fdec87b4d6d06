#pragma once

#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"
#include "keel2/drivers/sim/SimulatedBus.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace Orv {

// The simulated controllers of `--simulate`, plugged into a simulated bus that is the process's
// bus while this object lives, with program time sped up by the time scale; the bus and the speed
// before come back when it goes. The controllers keep running until this object goes, so it must
// outlive every device handle of the run.
class SimulatedControllers {
public:
    SimulatedControllers(const std::vector<Keel2::SimDeviceConfig>& configs, double timeScale);
    ~SimulatedControllers();
    SimulatedControllers(const SimulatedControllers&) = delete;
    SimulatedControllers& operator=(const SimulatedControllers&) = delete;

    const Keel2::SimulatedBus& bus() const { return *m_bus; }

    // The request log of every controller, one request per line, each line starting with the
    // controller's port.
    void writeRequestLog(std::ostream& out) const;

    // The revision a controller reports after a successful flash when its description does not
    // say: the newest one this program carries for its variant.
    static Keel2::SimDeviceConfig withDefaults(Keel2::SimDeviceConfig config);
    // The variant code a controller of this description carries (its four characters, the first
    // the most significant), whether or not it answers the request in full; 0 without a variant.
    static uint32_t variantCode(const Keel2::SimDeviceConfig& config);

private:
    std::shared_ptr<Keel2::SimulatedBus> m_bus;
    Keel2::UsbDfuDriver::TransportGuard m_busInPlace;
    double m_speedUpBefore;
};

}  // namespace Orv
