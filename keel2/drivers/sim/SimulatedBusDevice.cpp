/*
 * Binds one connection number to one controller and passes it along with each control request and
 * reset, so the model can tell which attachment the handle belongs to. The handle's own address is
 * the owner key under which the bus finds its pending transfers.
 */
#include "keel2/drivers/sim/SimulatedBusDevice.h"

#include "gp/time/Clock.h"
#include "keel2/drivers/sim/SimArdenQ32.h"
#include "keel2/drivers/sim/SimulatedBus.h"

namespace Orv::Keel2 {

SimulatedBusDevice::SimulatedBusDevice(std::shared_ptr<SimulatedBus> bus, std::shared_ptr<SimArdenQ32> controller,
                                       uint64_t connection, int interfaceToClaim)
    : m_bus(std::move(bus)),
      m_controller(std::move(controller)),
      m_connection(connection),
      m_interfaceToClaim(interfaceToClaim) {}

SimulatedBusDevice::~SimulatedBusDevice() { m_bus->cancelAllOf(this); }

UsbSubmitResult SimulatedBusDevice::submitControl(const UsbSetupPacket& setup, uint8_t* data,
                                                  UsbTransferListener* listener) {
    // Only the recipient bits count, so requests to the device itself, such as reading its
    // descriptor, go through even while another program holds the interface.
    const bool toInterface =
        (setup.bmRequestType & UsbRequestType::kRecipientMask) == UsbRequestType::kRecipientInterface;
    // The sign is tested before the cast, which would turn -1 into a huge interface number.
    if (toInterface && m_interfaceToClaim >= 0 &&
        m_controller->heldByAnotherProgram(static_cast<unsigned>(m_interfaceToClaim))) {
        return {true, UsbTransferStatus::eInterfaceBusy, 0, 0};
    }
    return m_bus->submit(this, *m_controller, m_connection, setup, data, listener);
}

void SimulatedBusDevice::cancel(uint64_t transferId) { m_bus->cancel(transferId); }

UsbTransferStatus SimulatedBusDevice::resetDevice() { return m_controller->busReset(m_connection, GP::Clock::now()); }

}  // namespace Orv::Keel2
