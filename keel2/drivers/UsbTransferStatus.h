#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// How a transfer on the bus ended.
enum class UsbTransferStatus {
    Completed,
    Stall,      // the device refused the request
    NoDevice,   // the device left the bus
    Cancelled,  // the host cancelled it
    TimedOut,   // the transport gave up waiting
    Error,      // any other bus error
};

// The device-request result the drivers report for a transfer status.
uint32_t errorCodeFor(UsbTransferStatus status);

// Told when a transfer that did not complete at submission ends.
class UsbTransferListener {
public:
    virtual void onTransferComplete(UsbTransferStatus status, uint32_t actualLength) = 0;

protected:
    ~UsbTransferListener() = default;
};

}  // namespace Orv::Keel2
