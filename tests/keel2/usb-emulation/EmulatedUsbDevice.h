#pragma once

#include "keel2/drivers/sim/SimArdenQ32.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace Orv::Keel2 {

// The kernel side of one /dev/bus/usb node: answers the usbdevfs ioctls that libusb sends for one
// attachment of a simulated controller, handing every control URB's setup packet to the model.
//
// A URB completes when the model answers: a URB answered at once is reapable right after its
// submission, a late one once its delay of program time has passed, one that is never answered
// stays until libusb discards it. All ioctls arrive on the test bed's GLib thread; the counters
// may be read from any thread.
class EmulatedUsbDevice {
public:
    EmulatedUsbDevice(std::shared_ptr<SimArdenQ32> controller, uint64_t connection);
    ~EmulatedUsbDevice();
    EmulatedUsbDevice(const EmulatedUsbDevice&) = delete;
    EmulatedUsbDevice& operator=(const EmulatedUsbDevice&) = delete;

    // The umockdev handler to attach to the device node.
    UMockdevIoctlBase* handler() const { return m_handler; }

    // URBs submitted but not reaped yet, and URBs that libusb discarded.
    size_t urbsInFlight() const;
    size_t discardedUrbs() const;

private:
    struct Urb {
        UMockdevIoctlData* urb;     // the client's struct usbdevfs_urb
        UMockdevIoctlData* buffer;  // setup packet and data stage
        int status;                 // 0 or a negative errno, as the kernel reports it
        uint32_t actualLength;
        bool answered;  // false: the model never answers it
        std::chrono::steady_clock::time_point due;
    };

    static int onIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    void handle(UMockdevIoctlClient* client);
    void submit(UMockdevIoctlClient* client);
    void reap(UMockdevIoctlClient* client);
    void discard(UMockdevIoctlClient* client);
    void reset(UMockdevIoctlClient* client);
    static void release(Urb& urb);

    std::shared_ptr<SimArdenQ32> m_controller;
    const uint64_t m_connection;
    UMockdevIoctlBase* m_handler;

    mutable std::mutex m_mutex;
    std::deque<Urb> m_urbs;  // in submission order
    size_t m_discarded = 0;
};

}  // namespace Orv::Keel2
