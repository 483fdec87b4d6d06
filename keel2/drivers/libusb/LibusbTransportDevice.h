#pragma once

#include "keel2/drivers/UsbTransport.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

struct libusb_device_handle;
struct libusb_transfer;

namespace Orv::Keel2 {

class LibusbTransport;

// One device opened through libusb. Its transfers complete on the transport's event thread.
//
// The interface it talks to is claimed on the first request addressed to an interface, not when
// the device opens: a second handle that only probes the device (its DFU info comes from the
// descriptors) then does not find the interface busy.
class LibusbTransportDevice : public UsbTransportDevice {
public:
    LibusbTransportDevice(std::shared_ptr<LibusbTransport> transport, libusb_device_handle* handle,
                          int interfaceToClaim);
    ~LibusbTransportDevice() override;
    LibusbTransportDevice(const LibusbTransportDevice&) = delete;
    LibusbTransportDevice& operator=(const LibusbTransportDevice&) = delete;

    UsbSubmitResult submitControl(const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) override;
    void cancel(uint64_t transferId) override;
    UsbTransferStatus resetDevice() override;

private:
    struct Transfer;
    static void onTransferDone(libusb_transfer* transfer);
    // eCompleted once the interface is ours (or the request needs no interface), else why not.
    UsbTransferStatus claimOnFirstUse(const UsbSetupPacket& setup);

    std::shared_ptr<LibusbTransport> m_transport;  // keeps the event thread alive for our transfers
    libusb_device_handle* m_handle;
    int m_interfaceToClaim;
    bool m_claimed = false;
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::map<uint64_t, Transfer*> m_running;
    uint64_t m_nextId = 1;
};

}  // namespace Orv::Keel2
