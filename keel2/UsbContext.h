#pragma once

#include "keel2/IClock.h"

#include <memory>

namespace Orv::Keel2 {

class UsbTransport;

// What device access works with: the bus it reaches devices on and the clock its waits read.
// Handed to USBDeviceFactory, DeviceIdentity, DFUDevice and the waits for a returning device,
// so that one process can hold several buses (a test's in-process bus beside libusb, say) without
// switching anything for the others. The default is the process's bus (libusb, unless a
// UsbDfuDriver::TransportGuard has put another in place) and the program clock.
struct UsbContext {
    std::shared_ptr<UsbTransport> transport;  // null: the process's bus
    std::shared_ptr<const IClock> clock = IClock::program();

    // The bus itself; null when libusb cannot start here.
    std::shared_ptr<UsbTransport> bus() const;
    // A pause on the context's clock: sleep until now + duration; nothing for none.
    void pause(GP::Clock::Duration duration) const;
};

}  // namespace Orv::Keel2
