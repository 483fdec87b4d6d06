/*
 * Answers the usbdevfs ioctls of a host such as libusb from a simulated controller, through
 * umockdev's ioctl handler. A submitted URB is put to the controller at once, and its answer waits
 * in m_urbs with the time from which it may be collected. A reap hands out the first URB that is
 * due; a discard makes a waiting one due with a cancelled status. m_mutex guards the list and the
 * discard counter. Each ioctl has to be completed exactly once, by succeed() or fail().
 */
#include "tests/keel2/usb-emulation/EmulatedUsbDevice.h"

#include "gp/time/Clock.h"

#include <umockdev.h>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace Orv::Keel2 {

namespace {

// The buffer of a control URB begins with the setup packet; the data stage follows at this offset.
constexpr size_t kSetupSize = 8;

// The kernel's URB status for how the model ended a request.
int urbStatusOf(UsbTransferStatus status) {
    // Without a default label the compiler can warn about a status that isn't listed. eError, and
    // any value outside the enum, ends as -EPROTO.
    switch (status) {
    case UsbTransferStatus::eCompleted: return 0;
    case UsbTransferStatus::eStall: return -EPIPE;
    case UsbTransferStatus::eNoDevice: return -ENODEV;
    case UsbTransferStatus::eCancelled: return -ENOENT;
    case UsbTransferStatus::eTimedOut: return -ETIMEDOUT;
    case UsbTransferStatus::eError: break;
    }
    return -EPROTO;
}

// Reads 8 bytes, so the caller has to check the length first. Words are little-endian: 00 10 gives
// 0x1000, or 4096.
UsbSetupPacket setupOf(const uint8_t* bytes) {
    auto le16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
    return {bytes[0], bytes[1], le16(2), le16(4), le16(6)};
}

// The error is a positive errno value, unlike the negative ones that go into a URB's status.
void fail(UMockdevIoctlClient* client, int error) { umockdev_ioctl_client_complete(client, -1, error); }
void succeed(UMockdevIoctlClient* client) { umockdev_ioctl_client_complete(client, 0, 0); }

// The ioctl's argument as the memory it points to in the client.
UMockdevIoctlData* pointee(UMockdevIoctlClient* client, size_t size) {
    // The caller owns the returned reference and has to unref it.
    return umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, nullptr);
}

}  // namespace

EmulatedUsbDevice::EmulatedUsbDevice(std::shared_ptr<SimArdenQ32> controller, uint64_t connection)
    : m_controller(std::move(controller)), m_connection(connection), m_handler(umockdev_ioctl_base_new()) {
    // The handler keeps a bare pointer to this object, so the object must stay at its address
    // while connected.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbDevice::onIoctl), this);
}

EmulatedUsbDevice::~EmulatedUsbDevice() {
    // Disconnecting comes first: the unref drops only this object's reference, and a handler that
    // others still hold must not call into a destroyed device. URBs nobody reaped are released
    // last.
    g_signal_handlers_disconnect_by_data(m_handler, this);
    g_object_unref(m_handler);
    for (Urb& urb : m_urbs) release(urb);
}

size_t EmulatedUsbDevice::urbsInFlight() const {
    std::lock_guard lock(m_mutex);
    // Counts URBs that are ready but not yet reaped, and discarded ones too, since only a reap
    // removes an entry.
    return m_urbs.size();
}

size_t EmulatedUsbDevice::discardedUrbs() const {
    std::lock_guard lock(m_mutex);
    return m_discarded;
}

int EmulatedUsbDevice::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self) {
    static_cast<EmulatedUsbDevice*>(self)->handle(client);
    // TRUE tells umockdev that the ioctl has been dealt with, also when it was answered with an
    // error.
    return TRUE;
}

void EmulatedUsbDevice::handle(UMockdevIoctlClient* client) {
    switch (umockdev_ioctl_client_get_request(client)) {
    case USBDEVFS_GET_CAPABILITIES: {
        UMockdevIoctlData* capabilities = pointee(client, sizeof(uint32_t));
        const uint32_t value = USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
        std::memcpy(capabilities->data, &value, sizeof value);
        umockdev_ioctl_data_unref(capabilities);
        succeed(client);
        break;
    }
    case USBDEVFS_GETDRIVER: fail(client, ENODATA); break;  // no kernel driver holds an interface
    // No claim is recorded, so these succeed in any order.
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_RELEASEINTERFACE: succeed(client); break;
    case USBDEVFS_SUBMITURB: submit(client); break;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY: reap(client); break;
    case USBDEVFS_DISCARDURB: discard(client); break;
    case USBDEVFS_RESET: reset(client); break;
    // The kernel's usual answer to an ioctl that a device doesn't know.
    default: fail(client, ENOTTY); break;
    }
}

void EmulatedUsbDevice::submit(UMockdevIoctlClient* client) {
    UMockdevIoctlData* urbData = pointee(client, sizeof(usbdevfs_urb));
    auto* urb = reinterpret_cast<usbdevfs_urb*>(urbData->data);
    if (urb->type != USBDEVFS_URB_TYPE_CONTROL || urb->buffer_length < static_cast<int>(kSetupSize)) {
        umockdev_ioctl_data_unref(urbData);
        fail(client, EINVAL);  // the controller has no other endpoint the host would use here
        return;
    }
    // Follows the buffer pointer inside the URB, to reach the client's setup packet and data.
    UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urbData, offsetof(usbdevfs_urb, buffer),
                                                            static_cast<size_t>(urb->buffer_length), nullptr);
    UsbSetupPacket setup = setupOf(buffer->data);
    // Keeps the controller within the buffer: a wLength of 4096 needs a buffer_length of at least
    // 4104.
    if (kSetupSize + setup.wLength > static_cast<size_t>(urb->buffer_length)) {
        umockdev_ioctl_data_unref(buffer);
        umockdev_ioctl_data_unref(urbData);
        fail(client, EINVAL);
        return;
    }
    SimSetupReply reply = m_controller->handleSetup(m_connection, setup, buffer->data + kSetupSize, GP::Clock::now());
    auto due = std::chrono::steady_clock::now();
    // The model's delay is in the clock's own, possibly sped-up time, while due is compared with
    // the steady clock. At a speed-up of 50, 3000 ms become 60 ms.
    if (reply.timing.kind == SimAnswerTiming::eLate) due += GP::Clock::toRealDuration(reply.timing.delay);
    {
        std::lock_guard lock(m_mutex);
        // Both references pass to the list. A request that is never answered is stored with
        // answered false and stays until it is discarded.
        m_urbs.push_back({urbData, buffer, urbStatusOf(reply.status), reply.length,
                          reply.timing.kind != SimAnswerTiming::eNever, due});
    }
    // The submission succeeds even if the controller stalled; that outcome reaches the host as the
    // URB's status when it is reaped.
    succeed(client);
}

void EmulatedUsbDevice::reap(UMockdevIoctlClient* client) {
    std::unique_lock lock(m_mutex);
    auto now = std::chrono::steady_clock::now();
    // Takes the earliest submitted of those that are due, so a late answer doesn't hold up the
    // ones behind it.
    auto ready =
        std::find_if(m_urbs.begin(), m_urbs.end(), [&](const Urb& urb) { return urb.answered && urb.due <= now; });
    if (ready == m_urbs.end()) {
        lock.unlock();
        // Both reap calls answer at once: libusb only blocks in poll(), and the node's file is
        // always ready, so it comes back for the URBs that the model answers later.
        fail(client, EAGAIN);
        return;
    }
    // Copied before the erase, which invalidates the iterator. The copy now holds the references,
    // and the client is answered without the lock.
    Urb done = *ready;
    m_urbs.erase(ready);
    lock.unlock();

    auto* urb = reinterpret_cast<usbdevfs_urb*>(done.urb->data);
    urb->status = done.status;
    urb->actual_length = static_cast<int>(done.status == 0 ? done.actualLength : 0);
    UMockdevIoctlData* target = pointee(client, sizeof(void*));
    // The client gets back the address of its own URB. The references are released only after
    // this, as the call still needs the URB.
    umockdev_ioctl_data_set_ptr(target, 0, done.urb);
    umockdev_ioctl_data_unref(target);
    release(done);
    succeed(client);
}

void EmulatedUsbDevice::discard(UMockdevIoctlClient* client) {
    // The argument is the client's address of the URB itself.
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    // Here the address is the value itself, so it is copied out instead of being followed with
    // pointee().
    unsigned long address = 0;
    std::memcpy(&address, arg->data, std::min(sizeof address, static_cast<size_t>(arg->data_len)));
    std::lock_guard lock(m_mutex);
    auto found =
        std::find_if(m_urbs.begin(), m_urbs.end(), [&](const Urb& urb) { return urb.urb->client_addr == address; });
    if (found == m_urbs.end()) {
        fail(client, EINVAL);  // reaped already: the kernel's answer, libusb knows it
        return;
    }
    // The entry stays in the list, as a cancelled URB still has to be reaped. Setting answered and
    // due makes the next reap find it, even if the model would never have answered.
    found->answered = true;
    found->status = -ENOENT;
    found->due = std::chrono::steady_clock::now();
    ++m_discarded;
    succeed(client);
}

void EmulatedUsbDevice::reset(UMockdevIoctlClient* client) {
    if (m_controller->busReset(m_connection, GP::Clock::now()) == UsbTransferStatus::eCompleted) {
        succeed(client);
    } else {
        fail(client, ENODEV);
    }
}

// Drops the two references taken in submit(). It runs once for each URB, after its reap or in the
// destructor.
void EmulatedUsbDevice::release(Urb& urb) {
    umockdev_ioctl_data_unref(urb.buffer);
    umockdev_ioctl_data_unref(urb.urb);
}

}  // namespace Orv::Keel2
