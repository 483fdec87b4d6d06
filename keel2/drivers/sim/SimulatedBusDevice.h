#pragma once

#include "keel2/drivers/UsbTransport.h"

#include <memory>

namespace Orv::Keel2 {

class SimArdenQ32;
class SimulatedBus;

// A handle on one attachment of a simulated controller. Once the controller has re-enumerated,
// every request of the handle fails with NoDevice, as a stale handle on a real bus does.
//
// Like the libusb transport it claims the interface it talks to at the first request addressed
// to an interface, and fails that request as busy when another program holds the interface.
class SimulatedBusDevice : public UsbTransportDevice {
public:
    SimulatedBusDevice(std::shared_ptr<SimulatedBus> bus, std::shared_ptr<SimArdenQ32> controller, uint64_t connection,
                       int interfaceToClaim);
    ~SimulatedBusDevice() override;
    SimulatedBusDevice(const SimulatedBusDevice&) = delete;
    SimulatedBusDevice& operator=(const SimulatedBusDevice&) = delete;

    UsbSubmitResult submitControl(const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) override;
    void cancel(uint64_t transferId) override;
    UsbTransferStatus resetDevice() override;

private:
    std::shared_ptr<SimulatedBus> m_bus;
    std::shared_ptr<SimArdenQ32> m_controller;
    uint64_t m_connection;
    int m_interfaceToClaim;  // < 0: none
};

}  // namespace Orv::Keel2
