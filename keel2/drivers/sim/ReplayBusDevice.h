#pragma once

#include "keel2/drivers/UsbTransport.h"

#include <memory>
#include <string>

namespace Orv::Keel2 {

class ReplayBus;

// A handle on one attachment of a replayed device; its requests are answered from the log.
class ReplayBusDevice : public UsbTransportDevice {
public:
    ReplayBusDevice(std::shared_ptr<ReplayBus> bus, std::string location, uint64_t attachment);
    ~ReplayBusDevice() override;
    ReplayBusDevice(const ReplayBusDevice&) = delete;
    ReplayBusDevice& operator=(const ReplayBusDevice&) = delete;

    UsbSubmitResult submitControl(const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) override;
    void cancel(uint64_t transferId) override;
    UsbTransferStatus resetDevice() override;

private:
    std::shared_ptr<ReplayBus> m_bus;
    const std::string m_location;
    const uint64_t m_attachment;
};

}  // namespace Orv::Keel2
