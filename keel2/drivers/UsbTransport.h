#pragma once

#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbSetupPacket.h"
#include "keel2/drivers/UsbTransferStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// The most data one control transfer carries on the host stacks the program runs on: Linux's
// usbfs refuses a larger data stage (libusb says so before it submits anything), and WinUSB does
// too. A device's wTransferSize may be larger; DFU 1.1 lets the host send shorter blocks.
constexpr uint16_t kHostControlDataLimit = 4096;

// A device present on a transport, as enumeration saw it.
struct UsbDeviceSummary {
    std::string location;  // where it sits; stays the same while it stays plugged in
    UsbDeviceDescriptor device;
    std::vector<UsbInterfaceSummary> interfaces;
};

// The result of submitting a transfer: either it completed at once, or it runs and its listener
// will be told; transferId names it for cancel().
struct UsbSubmitResult {
    bool completed = false;
    UsbTransferStatus status = UsbTransferStatus::eCompleted;
    uint32_t actualLength = 0;
    uint64_t transferId = 0;
};

// An open device on a transport. Transfers may run on several threads at once.
class UsbTransportDevice {
public:
    virtual ~UsbTransportDevice() = default;

    // Starts a control transfer. `data` holds setup.wLength bytes: read for a host-to-device
    // request, written for a device-to-host one; it must stay valid until the transfer has
    // ended. The listener is called on any thread, and never when the transfer completed at once.
    [[nodiscard]] virtual UsbSubmitResult submitControl(const UsbSetupPacket& setup, uint8_t* data,
                                                        UsbTransferListener* listener) = 0;

    // Cancels a running transfer. When this returns the listener has been told (with Cancelled,
    // or with how the transfer ended when it won the race), so its buffers may be reused.
    virtual void cancel(uint64_t transferId) = 0;

    // A USB bus reset of the device; blocks until the transport has done it.
    [[nodiscard]] virtual UsbTransferStatus resetDevice() = 0;
};

// Reaches USB devices: real ones through libusb, simulated ones on an in-process bus.
class UsbTransport {
public:
    virtual ~UsbTransport() = default;

    virtual std::vector<UsbDeviceSummary> devices() = 0;

    // The largest data stage of one control transfer that this transport carries; a longer one
    // fails without reaching the device.
    virtual uint16_t largestControlData() const = 0;

    // Opens the device at a location; `claimInterface` (>= 0) is the interface the handle talks to,
    // which the transport may claim for it. Returns a device-request result: 0,
    // ErrorCode::kFileNotFound, ErrorCode::kAccessDenied, ...
    [[nodiscard]] virtual ErrorCode open(const std::string& location, int claimInterface,
                                         std::unique_ptr<UsbTransportDevice>& device) = 0;
};

}  // namespace Orv::Keel2
