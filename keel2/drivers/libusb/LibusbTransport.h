#pragma once

#include "keel2/drivers/UsbTransport.h"

#include <atomic>
#include <memory>
#include <thread>

struct libusb_context;

namespace Orv::Keel2 {

// Real USB devices through libusb-1.0. Transfers use libusb's asynchronous interface, and one
// thread of the transport handles libusb's events, so a caller can wait with its own time-out and
// cancel a transfer that does not end.
class LibusbTransport : public UsbTransport, public std::enable_shared_from_this<LibusbTransport> {
public:
    // Null when libusb cannot start on this machine.
    static std::shared_ptr<LibusbTransport> create();

    ~LibusbTransport() override;
    LibusbTransport(const LibusbTransport&) = delete;
    LibusbTransport& operator=(const LibusbTransport&) = delete;

    std::vector<UsbDeviceSummary> devices() override;
    // libusb refuses a longer control transfer on Linux's usbfs and on WinUSB alike.
    uint16_t largestControlData() const override { return kHostControlDataLimit; }
    ErrorCode open(const std::string& location, int claimInterface,
                   std::unique_ptr<UsbTransportDevice>& device) override;

private:
    explicit LibusbTransport(libusb_context* context);
    void handleEvents();

    libusb_context* m_context;
    std::atomic<bool> m_running{true};
    std::thread m_eventThread;
};

}  // namespace Orv::Keel2
