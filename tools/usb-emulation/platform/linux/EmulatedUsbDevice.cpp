/*
 * Plays the kernel's side of a usbdevfs device node: umockdev passes in each ioctl of the client,
 * and the simulated controller supplies the device's answers. Requests enter through onIoctl and
 * are dispatched by handle. Control transfers and standard requests run to their end within the
 * ioctl, whereas submitted URBs are queued in m_urbs until reap hands them back, once answered and
 * due, or once discarded. m_mutex guards that queue and the count of discarded URBs. Memory of the
 * client is worked on as local copies, which umockdev carries back when the ioctl is completed, so
 * results have to be written before that.
 */
#include "tools/usb-emulation/platform/linux/EmulatedUsbDevice.h"

#include "gp/time/Clock.h"
#include "keel2/drivers/sim/UsbStandardRequests.h"

#include <umockdev.h>

#include <fmt/format.h>

#include <linux/usb/ch9.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <map>

namespace Orv::Keel2 {

namespace {

// A control URB's buffer starts with the setup packet; the data stage follows at this offset.
constexpr size_t kSetupSize = 8;
constexpr uint8_t kDescriptorLength = 0;  // bLength, the first byte of every descriptor
constexpr uint8_t kDescriptorType = 1;
constexpr uint8_t kInterfaceNumber = 2;  // in an interface descriptor
constexpr uint8_t kEndpointAddress = 2;  // in an endpoint descriptor
constexpr uint8_t kEndpointDescriptorType = 5;
constexpr uint8_t kEndpointDirectionIn = 0x80;
// Endpoint 0 has no descriptor of its own, so hasEndpoint accepts it without a search.
constexpr unsigned kDefaultControlEndpoint = 0;
constexpr int kUnconfigure = -1;  // SETCONFIGURATION's value that leaves the device unconfigured
constexpr unsigned kLastInterface = 255;

// The kernel's URB status for how the model ended a request.
int urbStatusOf(UsbTransferStatus status) {
    // URB statuses are negative errno values, while an ioctl fails with the positive one;
    // sendFromKernel turns the sign round.
    switch (status) {
    case UsbTransferStatus::eCompleted: return 0;
    case UsbTransferStatus::eStall: return -EPIPE;
    case UsbTransferStatus::eNoDevice: return -ENODEV;
    case UsbTransferStatus::eCancelled: return -ENOENT;
    case UsbTransferStatus::eTimedOut: return -ETIMEDOUT;
    case UsbTransferStatus::eInterfaceBusy: return -EBUSY;
    case UsbTransferStatus::eNotPermitted: return -EACCES;
    case UsbTransferStatus::eError: break;
    }
    return -EPROTO;
}

// Needs kSetupSize readable bytes. The 16-bit fields are little-endian: 80 06 00 01 00 00 12 00
// gives wValue 0x0100, wIndex 0 and wLength 18.
UsbSetupPacket setupOf(const uint8_t* bytes) {
    auto le16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
    return {bytes[0], bytes[1], le16(2), le16(4), le16(6)};
}

// Takes a positive errno value; the client's ioctl returns -1 with it.
void fail(UMockdevIoctlClient* client, int error) { umockdev_ioctl_client_complete(client, -1, error); }
void succeed(UMockdevIoctlClient* client) { umockdev_ioctl_client_complete(client, 0, 0); }
void failOrSucceed(UMockdevIoctlClient* client, int error) {
    if (error != 0) {
        fail(client, error);
    } else {
        succeed(client);
    }
}

// The ioctl's argument as the memory it points to in the client.
UMockdevIoctlData* pointee(UMockdevIoctlClient* client, size_t size) {
    // The caller owns the returned reference and has to drop it.
    return umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, nullptr);
}

// The ioctl's argument read as a value of type T from the memory it points to.
template <typename T>
T argumentOf(UMockdevIoctlClient* client) {
    // The result is a detached copy, so changes to it don't reach the client. Handlers that answer
    // through their argument use pointee instead.
    T value{};
    UMockdevIoctlData* data = pointee(client, sizeof value);
    std::memcpy(&value, data->data, sizeof value);
    umockdev_ioctl_data_unref(data);
    return value;
}

// The argument of an ioctl that passes a number rather than a pointer.
unsigned long plainArgumentOf(UMockdevIoctlClient* client) {
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    unsigned long value = 0;
    // The number lies in the argument itself, so no pointer is followed. The smaller size bounds
    // the copy, and bytes the argument lacks stay zero.
    std::memcpy(&value, arg->data, std::min(sizeof value, static_cast<size_t>(arg->data_len)));
    return value;
}

}  // namespace

EmulatedUsbDevice::EmulatedUsbDevice(std::shared_ptr<SimArdenQ32> controller, uint64_t connection, int deviceNumber,
                                     UsbEmulationReport report)
    : m_controller(std::move(controller)),
      m_connection(connection),
      m_deviceNumber(deviceNumber),
      m_report(std::move(report)),
      m_handler(umockdev_ioctl_base_new()) {
    // The handler keeps this pointer as its user data, so the object has to stay at its address
    // until the destructor disconnects it.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::onIoctl), this);
}

EmulatedUsbDevice::~EmulatedUsbDevice() {
    // Disconnecting comes first, so that no new ioctl is routed to a device being torn down. URBs
    // the client never reaped still hold their references and are released last.
    g_signal_handlers_disconnect_by_data(m_handler, this);
    g_object_unref(m_handler);
    for (Urb& urb : m_urbs) releaseData(urb);
}

size_t EmulatedUsbDevice::urbsInFlight() const {
    std::lock_guard lock(m_mutex);
    // Includes URBs that are answered or discarded but not yet reaped.
    return m_urbs.size();
}

size_t EmulatedUsbDevice::kernelDriverInterferences() const { return m_driverInterferences.load(); }

size_t EmulatedUsbDevice::resetsUnderKernelDriver() const { return m_resetsUnderKernelDriver.load(); }

size_t EmulatedUsbDevice::discardedUrbs() const {
    std::lock_guard lock(m_mutex);
    return m_discarded;
}

// TRUE tells umockdev that the request was dealt with, even an unknown one, so handle has to
// complete the client exactly once on every path.
int EmulatedUsbDevice::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    static_cast<EmulatedUsbDevice*>(self)->handle(client);
    return TRUE;
}

void EmulatedUsbDevice::handle(UMockdevIoctlClient* client) {
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* capabilities = pointee(client, sizeof(uint32_t));
        // With this capability libusb need not split large transfers into small URBs.
        const uint32_t value = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        std::memcpy(capabilities->data, &value, sizeof value);
        umockdev_ioctl_data_unref(capabilities);
        succeed(client);
        break;
    }
    case USBDEVFS_GETDRIVER: getDriver(client); break;
    case USBDEVFS_IOCTL: driverIoctl(client); break;
    case USBDEVFS_CLAIMINTERFACE: claim(client, argumentOf<unsigned>(client), false); break;
    case USBDEVFS_DISCONNECT_CLAIM: claim(client, argumentOf<usbdevfs_disconnect_claim>(client).interface, true); break;
    case USBDEVFS_RELEASEINTERFACE: releaseInterface(client); break;
    case USBDEVFS_SETINTERFACE: setInterface(client); break;
    case USBDEVFS_SETCONFIGURATION: setConfiguration(client); break;
    case USBDEVFS_CLEAR_HALT: clearHalt(client); break;
    // Only the endpoint's existence is checked; unlike clearHalt, nothing is sent to the model.
    case USBDEVFS_RESETEP: failOrSucceed(client, hasEndpoint(argumentOf<unsigned>(client)) ? 0 : ENOENT); break;
    case USBDEVFS_SUBMITURB: submit(client); break;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: reap(client); break;
    case USBDEVFS_DISCARDURB: discard(client); break;
    case USBDEVFS_CONTROL: control(client); break;
    case USBDEVFS_RESET: reset(client); break;
    // The speed is the ioctl's return value, not something written through its argument.
    case USBDEVFS_GET_SPEED: umockdev_ioctl_client_complete(client, USB_SPEED_FULL, 0); break;
    case USBDEVFS_CONNECTINFO: connectInfo(client); break;
    case USBDEVFS_DROP_PRIVILEGES: succeed(client); break;
    // Streams belong to SuperSpeed bulk endpoints; the controller has none.
    case USBDEVFS_ALLOC_STREAMS:
    case USBDEVFS_FREE_STREAMS: fail(client, EINVAL); break;
    default: unknown(client); break;
    }
}

void EmulatedUsbDevice::unknown(UMockdevIoctlClient* client) {
    // When driverIoctl ends here, the number reported is that of the enclosing USBDEVFS_IOCTL
    // request.
    m_report(fmt::format("usbdevfs request {:#x} of device {:03d} is not emulated; answered ENOTTY",
                         umockdev_ioctl_client_get_request(client), m_deviceNumber));
    fail(client, ENOTTY);
}

// Counts the interface descriptors bearing this number, one for each alternate setting:
// descriptors for settings 0 and 1 give 2. Callers take 0 to mean that the interface does not
// exist.
int EmulatedUsbDevice::alternateSettings(unsigned interface) const {
    const std::vector<uint8_t> configuration = m_controller->configurationDescriptor();
    int count = 0;
    // The bound keeps both bytes read below inside the descriptor. A zero length has to end the
    // walk, since it would never advance.
    for (size_t at = 0; at + kInterfaceNumber < configuration.size() && configuration[at + kDescriptorLength] != 0;
         at += configuration[at + kDescriptorLength]) {
        if (configuration[at + kDescriptorType] == UsbDescriptorType::Interface &&
            configuration[at + kInterfaceNumber] == interface) {
            ++count;
        }
    }
    return count;
}

bool EmulatedUsbDevice::hasEndpoint(unsigned address) const {
    // Clearing the direction bit lets both 0x00 and 0x80 through as the control endpoint. Other
    // addresses are compared whole, so 0x81 does not match an endpoint 0x01.
    if ((address & ~kEndpointDirectionIn) == kDefaultControlEndpoint) return true;
    const std::vector<uint8_t> configuration = m_controller->configurationDescriptor();
    for (size_t at = 0; at + kEndpointAddress < configuration.size() && configuration[at + kDescriptorLength] != 0;
         at += configuration[at + kDescriptorLength]) {
        if (configuration[at + kDescriptorType] == kEndpointDescriptorType &&
            configuration[at + kEndpointAddress] == address) {
            return true;
        }
    }
    return false;
}

// Returns 0 or a positive errno value, ready for fail: a stall comes back as EPIPE. The data
// buffer may be null when the setup packet has no data stage. Callers have to look at the error
// before using actualLength, which can be non-zero beside ETIMEDOUT.
int EmulatedUsbDevice::sendFromKernel(const UsbSetupPacket& setup, uint8_t* data, uint32_t& actualLength) {
    // The kernel waits for these; the model's late answers complete here at once, and one it never
    // gives ends as the kernel's own time-out would.
    SimSetupReply reply = m_controller->handleSetup(m_connection, setup, data, GP::Clock::now());
    actualLength = reply.status == UsbTransferStatus::eCompleted ? reply.length : 0;
    if (reply.status == UsbTransferStatus::eCompleted && reply.timing.kind == SimAnswerTiming::eNever) {
        return ETIMEDOUT;
    }
    return -urbStatusOf(reply.status);
}

void EmulatedUsbDevice::getDriver(UMockdevIoctlClient* client) {
    UMockdevIoctlData* data = pointee(client, sizeof(usbdevfs_getdriver));
    usbdevfs_getdriver request{};
    // The structure is both input and output: the interface number is read from it, and the
    // driver's name goes back in the same memory, cut to fit if too long.
    std::memcpy(&request, data->data, sizeof request);
    const char* driver = m_controller->kernelDriverOf(request.interface);
    if (driver != nullptr) {
        std::snprintf(request.driver, sizeof request.driver, "%s", driver);
        std::memcpy(data->data, &request, sizeof request);
    }
    umockdev_ioctl_data_unref(data);
    failOrSucceed(client, driver != nullptr ? 0 : ENODATA);  // ENODATA: no driver bound
}

// Counts an attempt on an interface that a kernel driver holds, refused or not, but reports only
// one that takes it. The model's binding is left as it is.
void EmulatedUsbDevice::takeFromKernelDriver(unsigned interface, bool taken) {
    const char* driver = m_controller->kernelDriverOf(interface);
    if (driver == nullptr) return;
    m_driverInterferences.fetch_add(1);
    // Taking the interface away stops the driver, and the desktop's MIDI with it.
    if (taken) {
        m_report(fmt::format("interface {} of device {:03d} was taken from {}", interface, m_deviceNumber, driver));
    }
}

void EmulatedUsbDevice::claim(UMockdevIoctlClient* client, unsigned interface, bool disconnectDriver) {
    // The checks run from the missing interface to the kernel's driver to other programs, and the
    // claim is recorded only after all have passed. A disconnecting claim is thus counted and
    // reported even if another program then makes it fail.
    if (alternateSettings(interface) == 0) {
        fail(client, ENOENT);
        return;
    }
    if (m_controller->kernelDriverOf(interface) != nullptr) {
        takeFromKernelDriver(interface, disconnectDriver);
        // Without disconnecting, the kernel refuses an interface its driver holds.
        if (!disconnectDriver) {
            fail(client, EBUSY);
            return;
        }
    }
    if (m_controller->heldByAnotherProgram(interface)) {
        fail(client, EBUSY);  // the kernel's answer when another file of the device claimed it
        return;
    }
    // Claiming again succeeds and leaves a single entry, so one release gives the interface up.
    m_claimed.insert(interface);
    succeed(client);
}

void EmulatedUsbDevice::releaseInterface(UMockdevIoctlClient* client) {
    // Nothing erased means the interface was not claimed, which is answered with EINVAL.
    failOrSucceed(client, m_claimed.erase(argumentOf<unsigned>(client)) == 1 ? 0 : EINVAL);
}

void EmulatedUsbDevice::setInterface(UMockdevIoctlClient* client) {
    const auto request = argumentOf<usbdevfs_setinterface>(client);
    const int settings = alternateSettings(request.interface);
    if (settings == 0) {
        fail(client, ENOENT);
        return;
    }
    // The count serves as the limit because settings are numbered from 0: with two of them, 0 and
    // 1 pass and 2 is refused.
    if (request.altsetting >= static_cast<unsigned>(settings)) {
        fail(client, EINVAL);
        return;
    }
    m_claimed.insert(request.interface);  // the kernel claims an interface its program uses
    UsbSetupPacket setup{UsbStandardRequest::InterfaceOut, UsbStandardRequest::SetInterface,
                         static_cast<uint16_t>(request.altsetting), static_cast<uint16_t>(request.interface), 0};
    uint32_t length = 0;
    int error = sendFromKernel(setup, nullptr, length);
    // A device with only the default setting may stall SET_INTERFACE (USB 2.0 section 9.4.10);
    // the kernel takes that as done.
    if (error == EPIPE && settings == 1) error = 0;
    failOrSucceed(client, error);
}

void EmulatedUsbDevice::setConfiguration(UMockdevIoctlClient* client) {
    const int value = argumentOf<int>(client);
    // Three values are accepted: the model's one configuration, 0, and -1. The last two both go to
    // the device as configuration 0.
    if (value != kUnconfigure && value != SimArdenQ32::kConfigurationValue && value != 0) {
        fail(client, EINVAL);
        return;
    }
    UsbSetupPacket setup{UsbStandardRequest::DeviceOut, UsbStandardRequest::SetConfiguration,
                         static_cast<uint16_t>(value == kUnconfigure ? 0 : value), 0, 0};
    uint32_t length = 0;
    failOrSucceed(client, sendFromKernel(setup, nullptr, length));
}

void EmulatedUsbDevice::clearHalt(UMockdevIoctlClient* client) {
    const auto endpoint = argumentOf<unsigned>(client);
    if (!hasEndpoint(endpoint)) {
        fail(client, ENOENT);
        return;
    }
    // The endpoint's address, direction bit included, travels in wIndex, and the model decides the
    // outcome.
    UsbSetupPacket setup{UsbStandardRequest::EndpointOut, UsbStandardRequest::ClearFeature,
                         UsbStandardRequest::kEndpointHalt, static_cast<uint16_t>(endpoint), 0};
    uint32_t length = 0;
    failOrSucceed(client, sendFromKernel(setup, nullptr, length));
}

void EmulatedUsbDevice::driverIoctl(UMockdevIoctlClient* client) {
    // This request wraps another: ifno names the interface and ioctl_code the operation meant for
    // its driver.
    const auto request = argumentOf<usbdevfs_ioctl>(client);
    if (alternateSettings(static_cast<unsigned>(request.ifno)) == 0) {
        fail(client, EINVAL);
        return;
    }
    switch (static_cast<unsigned long>(request.ioctl_code)) {
    case USBDEVFS_DISCONNECT:
        // The call leaves the driver bound in the model, so the lookup after it still tells
        // whether there was one to disconnect.
        takeFromKernelDriver(static_cast<unsigned>(request.ifno), true);
        // ENODATA: no driver to take away.
        failOrSucceed(client, m_controller->kernelDriverOf(static_cast<unsigned>(request.ifno)) ? 0 : ENODATA);
        break;
    case USBDEVFS_CONNECT: succeed(client); break;  // no driver wants the interface
    default: unknown(client); break;
    }
}

void EmulatedUsbDevice::connectInfo(UMockdevIoctlClient* client) {
    UMockdevIoctlData* data = pointee(client, sizeof(usbdevfs_connectinfo));
    usbdevfs_connectinfo info{};
    info.devnum = static_cast<unsigned>(m_deviceNumber);
    info.slow = 0;  // full speed
    std::memcpy(data->data, &info, sizeof info);
    umockdev_ioctl_data_unref(data);
    succeed(client);
}

void EmulatedUsbDevice::control(UMockdevIoctlClient* client) {
    UMockdevIoctlData* request = pointee(client, sizeof(usbdevfs_ctrltransfer));
    usbdevfs_ctrltransfer transfer{};
    std::memcpy(&transfer, request->data, sizeof transfer);
    UsbSetupPacket setup{transfer.bRequestType, transfer.bRequest, transfer.wValue, transfer.wIndex, transfer.wLength};
    UMockdevIoctlData* data = nullptr;
    // Without a data stage the client's pointer is not followed, as it need not point anywhere.
    if (setup.wLength > 0) {
        data = umockdev_ioctl_data_resolve(request, offsetof(usbdevfs_ctrltransfer, data), setup.wLength, nullptr);
    }
    uint32_t length = 0;
    // The model gets the resolved copy itself, so data read from the device lands where it will be
    // carried back to the client.
    const int error = sendFromKernel(setup, data != nullptr ? data->data : nullptr, length);
    if (data != nullptr) umockdev_ioctl_data_unref(data);
    umockdev_ioctl_data_unref(request);
    if (error != 0) {
        fail(client, error);
    } else {
        // On success the ioctl returns the number of bytes transferred.
        umockdev_ioctl_client_complete(client, static_cast<glong>(length), 0);
    }
}

void EmulatedUsbDevice::submit(UMockdevIoctlClient* client) {
    UMockdevIoctlData* urbData = pointee(client, sizeof(usbdevfs_urb));
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    if (urb->type == USBDEVFS_URB_TYPE_CONTROL) {
        // The reference to the URB passes to submitControl, which queues or drops it.
        submitControl(client, urbData);
        return;
    }
    // The interrupt IN endpoint of the HID interface has no report to give: its URB waits until
    // it is discarded. The controller has no other endpoint.
    if (urb->type != USBDEVFS_URB_TYPE_INTERRUPT || (urb->endpoint & kEndpointDirectionIn) == 0 ||
        !hasEndpoint(urb->endpoint)) {
        umockdev_ioctl_data_unref(urbData);
        fail(client, ENOENT);
        return;
    }
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                            static_cast<size_t>(urb->buffer_length), nullptr);
    {
        std::lock_guard lock(m_mutex);
        // The queue takes over both references until releaseData. With answered false, reap passes
        // this URB over whatever its due time.
        m_urbs.push_back({urbData, buffer, 0, 0, false, std::chrono::steady_clock::now()});
    }
    succeed(client);
}

void EmulatedUsbDevice::submitControl(UMockdevIoctlClient* client, UMockdevIoctlData* urbData) {
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    // This has to precede reading the setup packet. The comparison is signed, so a negative length
    // is refused too instead of turning into a huge size below.
    if (urb->buffer_length < static_cast<int>(kSetupSize)) {
        umockdev_ioctl_data_unref(urbData);
        fail(client, EINVAL);
        return;
    }
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                            static_cast<size_t>(urb->buffer_length), nullptr);
    UsbSetupPacket setup = setupOf(buffer->data);
    // The data stage has to fit behind the setup packet: a wLength of 18 needs a buffer of at
    // least 26 bytes. Otherwise the model could run past the end of it.
    if (kSetupSize + setup.wLength > static_cast<size_t>(urb->buffer_length)) {
        umockdev_ioctl_data_unref(buffer);
        umockdev_ioctl_data_unref(urbData);
        fail(client, EINVAL);
        return;
    }
    // The model acts on the request now, in the order of submission; only the delivery of its
    // answer is put off.
    SimSetupReply reply = m_controller->handleSetup(m_connection, setup, buffer->data + kSetupSize, GP::Clock::now());
    auto due = std::chrono::steady_clock::now();
    // The model's delay is converted to real time because reap compares due with the steady clock.
    if (reply.timing.kind == SimAnswerTiming::eLate) due += GP::Clock::toRealDuration(reply.timing.delay);
    {
        std::lock_guard lock(m_mutex);
        // An answer that never comes is queued as unanswered and leaves only through discard.
        m_urbs.push_back({urbData, buffer, urbStatusOf(reply.status), reply.length,
                          reply.timing.kind != SimAnswerTiming::eNever, due});
    }
    // Submitting succeeds even when the model refused the request. A stall, for example, shows up
    // as -EPIPE in the reaped URB.
    succeed(client);
}
void EmulatedUsbDevice::reap(UMockdevIoctlClient* client) {
    std::unique_lock lock(m_mutex);
    auto now = std::chrono::steady_clock::now();
    // The first URB in the queue that is ready wins, so one with a short delay can overtake an
    // earlier one that is not yet due.
    auto ready =
        std::find_if(m_urbs.begin(), m_urbs.end(), [&](const Urb& urb) { return urb.answered && urb.due <= now; });
    if (ready == m_urbs.end()) {
        lock.unlock();
        // Both reap calls answer at once: libusb only blocks in poll(), and the node's file is
        // always ready, so it comes back for the URBs that the model answers later.
        fail(client, EAGAIN);
        return;
    }
    // Copied out before the erase invalidates the iterator. From here on the URB belongs to this
    // call alone, and the rest needs no lock.
    Urb done = *ready;
    m_urbs.erase(ready);
    lock.unlock();

    auto* urb = reinterpret_cast<usbdevfs_urb*>(done.urb->data);
    urb->status = done.status;
    urb->actual_length = static_cast<int>(done.status == 0 ? done.actualLength : 0);
    UMockdevIoctlData* target = pointee(client, sizeof(void*));
    // The argument points to a pointer of the client, which is set to the URB it submitted.
    // Linking the URB's data here also lets its status, length and buffer travel back on
    // completion, so it comes before releaseData.
    umockdev_ioctl_data_set_ptr(target, 0, done.urb);
    umockdev_ioctl_data_unref(target);
    releaseData(done);
    succeed(client);
}

void EmulatedUsbDevice::discard(UMockdevIoctlClient* client) {
    // The argument is the client's address of the URB itself.
    const unsigned long address = plainArgumentOf(client);
    std::lock_guard lock(m_mutex);
    auto found =
        std::find_if(m_urbs.begin(), m_urbs.end(), [&](const Urb& urb) { return urb.urb->client_addr == address; });
    if (found == m_urbs.end()) {
        fail(client, EINVAL);  // reaped already: the kernel's answer, libusb knows it
        return;
    }
    // The URB stays queued: marked as answered and due now, it is returned by a later reap with
    // -ENOENT, the status of a cancelled URB. Removing it here would leave the client waiting for
    // it.
    found->answered = true;
    found->status = -ENOENT;
    found->due = std::chrono::steady_clock::now();
    ++m_discarded;
    succeed(client);
}

void EmulatedUsbDevice::reset(UMockdevIoctlClient* client) {
    // A reset re-enumerates the whole device: its kernel drivers lose their interfaces too.
    for (unsigned interface = 0; interface <= kLastInterface; ++interface) {
        // The break makes this one count per reset, however many interfaces have a driver.
        if (m_controller->kernelDriverOf(interface) != nullptr) {
            m_resetsUnderKernelDriver.fetch_add(1);
            break;
        }
    }
    if (m_controller->busReset(m_connection, GP::Clock::now()) == UsbTransferStatus::eCompleted) {
        succeed(client);
    } else {
        fail(client, ENODEV);
    }
}

// Runs once per URB: in reap after it has left the queue, or in the destructor for those still
// there.
void EmulatedUsbDevice::releaseData(Urb& urb) {
    umockdev_ioctl_data_unref(urb.buffer);
    umockdev_ioctl_data_unref(urb.urb);
}

}  // namespace Orv::Keel2
