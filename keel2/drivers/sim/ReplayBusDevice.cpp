/*
 * Hands each request of one opened device on to the shared bus, together with the location and
 * attachment number that tell this handle from one on an earlier arrival.
 */
#include "keel2/drivers/sim/ReplayBusDevice.h"

#include "keel2/drivers/sim/ReplayBus.h"

namespace Orv::Keel2 {

ReplayBusDevice::ReplayBusDevice(std::shared_ptr<ReplayBus> bus, std::string location, uint64_t attachment)
    : m_bus(std::move(bus)), m_location(std::move(location)), m_attachment(attachment) {}

// submit() was given this handle's address as the owner, so its transfers are cancelled before
// that address dies.
ReplayBusDevice::~ReplayBusDevice() { m_bus->cancelAllOf(this); }

UsbSubmitResult ReplayBusDevice::submitControl(const UsbSetupPacket& setup, uint8_t* data,
                                               UsbTransferListener* listener) {
    return m_bus->submit(this, m_location, m_attachment, setup, data, listener);
}

void ReplayBusDevice::cancel(uint64_t transferId) { m_bus->cancel(transferId); }

UsbTransferStatus ReplayBusDevice::resetDevice() { return m_bus->reset(m_location, m_attachment); }

}  // namespace Orv::Keel2
