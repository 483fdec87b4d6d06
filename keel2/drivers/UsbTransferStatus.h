#pragma once

#include "keel2/ErrorCodes.h"

#include <cstdint>

namespace Orv::Keel2 {

// How a transfer on the bus ended.
enum class UsbTransferStatus {
    eCompleted,
    eStall,      // the device refused the request
    eNoDevice,   // the device left the bus
    eCancelled,  // the host cancelled it
    eTimedOut,   // the transport gave up waiting
    eError,      // any other bus error
    // The interface the request is addressed to could not be claimed: another program (or a
    // kernel driver) holds it, or the system does not permit this program to take it. The
    // request never reached the device.
    eInterfaceBusy,
    eNotPermitted,
};

// The device-request result the drivers report for a transfer status.
ErrorCode errorCodeFor(UsbTransferStatus status);

// Told when a transfer that did not complete at submission ends.
class UsbTransferListener {
public:
    virtual void onTransferComplete(UsbTransferStatus status, uint32_t actualLength) = 0;

protected:
    ~UsbTransferListener() = default;
};

}  // namespace Orv::Keel2
