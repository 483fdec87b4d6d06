#pragma once

#include "keel2/drivers/sim/SimArdenQ32.h"
#include "tools/usb-emulation/UsbEmulationReport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>

typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

namespace Orv::Keel2 {

// The kernel side of one /dev/bus/usb node: answers the usbdevfs ioctls that libusb sends for one
// attachment of a simulated controller as the kernel would, handing every setup packet to the
// model, those the kernel sends on the program's behalf (SET_INTERFACE, SET_CONFIGURATION,
// CLEAR_FEATURE) included. A request it does not know is refused with ENOTTY and reported.
//
// A URB completes when the model answers: a URB answered at once is reapable right after its
// submission, a late one once its delay of program time has passed, one that is never answered
// (and an interrupt URB, which the controller never has data for) stays until libusb discards
// it. The interfaces the model's kernel drivers hold are reported bound to them and refused to a
// plain claim; a claim or disconnect that takes one from its driver is reported as a problem. All ioctls arrive on the
// test bed's GLib thread; the counters may be read from any thread.
class EmulatedUsbDevice {
public:
    EmulatedUsbDevice(std::shared_ptr<SimArdenQ32> controller, uint64_t connection, int deviceNumber,
                      UsbEmulationReport report);
    ~EmulatedUsbDevice();
    EmulatedUsbDevice(const EmulatedUsbDevice&) = delete;
    EmulatedUsbDevice& operator=(const EmulatedUsbDevice&) = delete;

    // The umockdev handler to attach to the device node.
    UMockdevIoctlBase* handler() const { return m_handler; }

    // URBs submitted but not reaped yet, and URBs that libusb discarded.
    size_t urbsInFlight() const;
    size_t discardedUrbs() const;
    // Claims and disconnects of an interface that a kernel driver holds (those that took it from
    // the driver are also reported), and resets of the device while one is bound.
    size_t kernelDriverInterferences() const;
    size_t resetsUnderKernelDriver() const;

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
    void submitControl(UMockdevIoctlClient* client, UMockdevIoctlData* urbData);
    void reap(UMockdevIoctlClient* client);
    void discard(UMockdevIoctlClient* client);
    void reset(UMockdevIoctlClient* client);
    void control(UMockdevIoctlClient* client);
    void getDriver(UMockdevIoctlClient* client);
    // `disconnectDriver`: the claim takes the interface from a kernel driver that holds it.
    void claim(UMockdevIoctlClient* client, unsigned interface, bool disconnectDriver);
    // Counts a claim or disconnect of an interface a kernel driver holds; one that takes it from
    // the driver is reported as well.
    void takeFromKernelDriver(unsigned interface, bool taken);
    void releaseInterface(UMockdevIoctlClient* client);
    void setInterface(UMockdevIoctlClient* client);
    void setConfiguration(UMockdevIoctlClient* client);
    void clearHalt(UMockdevIoctlClient* client);
    void driverIoctl(UMockdevIoctlClient* client);
    void connectInfo(UMockdevIoctlClient* client);
    void unknown(UMockdevIoctlClient* client);
    static void releaseData(Urb& urb);

    // How many alternate settings the interface has in the present configuration (0: none such).
    int alternateSettings(unsigned interface) const;
    bool hasEndpoint(unsigned address) const;
    // A request the kernel sends by itself and waits for; the errno of its failure, or 0.
    int sendFromKernel(const UsbSetupPacket& setup, uint8_t* data, uint32_t& actualLength);

    std::shared_ptr<SimArdenQ32> m_controller;
    const uint64_t m_connection;
    const int m_deviceNumber;
    const UsbEmulationReport m_report;
    UMockdevIoctlBase* m_handler;
    std::set<unsigned> m_claimed;  // interfaces this node's program claimed (GLib thread only)

    mutable std::mutex m_mutex;
    std::deque<Urb> m_urbs;  // in submission order
    size_t m_discarded = 0;
    std::atomic<size_t> m_driverInterferences{0};
    std::atomic<size_t> m_resetsUnderKernelDriver{0};
};

}  // namespace Orv::Keel2
