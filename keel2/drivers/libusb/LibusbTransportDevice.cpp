#include "keel2/drivers/libusb/LibusbTransportDevice.h"

#include "keel2/drivers/libusb/LibusbTransport.h"

#include <libusb.h>

#include <cstring>
#include <vector>

namespace Orv::Keel2 {

struct LibusbTransportDevice::Transfer {
    LibusbTransportDevice* owner;
    uint64_t id;
    libusb_transfer* transfer;
    std::vector<uint8_t> buffer;  // the setup packet followed by the data stage
    uint8_t* data;
    bool deviceToHost;
    UsbTransferListener* listener;
};

namespace {

UsbTransferStatus statusOf(const libusb_transfer* transfer) {
    switch (transfer->status) {
    case LIBUSB_TRANSFER_COMPLETED: return UsbTransferStatus::eCompleted;
    case LIBUSB_TRANSFER_STALL: return UsbTransferStatus::eStall;
    case LIBUSB_TRANSFER_NO_DEVICE: return UsbTransferStatus::eNoDevice;
    case LIBUSB_TRANSFER_CANCELLED: return UsbTransferStatus::eCancelled;
    case LIBUSB_TRANSFER_TIMED_OUT: return UsbTransferStatus::eTimedOut;
    default: return UsbTransferStatus::eError;
    }
}

}  // namespace

LibusbTransportDevice::LibusbTransportDevice(std::shared_ptr<LibusbTransport> transport, libusb_device_handle* handle,
                                             int interfaceToClaim)
    : m_transport(std::move(transport)), m_handle(handle), m_interfaceToClaim(interfaceToClaim) {}

LibusbTransportDevice::~LibusbTransportDevice() {
    // Transfers that still run would call back into a freed object: end them first.
    std::vector<uint64_t> running;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& entry : m_running) running.push_back(entry.first);
    }
    for (uint64_t id : running) cancel(id);
    if (m_claimed) libusb_release_interface(m_handle, m_interfaceToClaim);
    libusb_close(m_handle);
}

UsbTransferStatus LibusbTransportDevice::claimOnFirstUse(const UsbSetupPacket& setup) {
    if ((setup.bmRequestType & UsbRequestType::kRecipientMask) != UsbRequestType::kRecipientInterface ||
        m_interfaceToClaim < 0) {
        return UsbTransferStatus::eCompleted;
    }
    std::lock_guard lock(m_mutex);
    if (m_claimed) return UsbTransferStatus::eCompleted;
    libusb_set_auto_detach_kernel_driver(m_handle, 1);
    // Another program that holds the interface, or a system that refuses it to this one, is no
    // device that has left: the caller must learn which it is.
    switch (libusb_claim_interface(m_handle, m_interfaceToClaim)) {
    case 0: m_claimed = true; return UsbTransferStatus::eCompleted;
    case LIBUSB_ERROR_BUSY: return UsbTransferStatus::eInterfaceBusy;
    case LIBUSB_ERROR_ACCESS: return UsbTransferStatus::eNotPermitted;
    case LIBUSB_ERROR_NO_DEVICE: return UsbTransferStatus::eNoDevice;
    default: return UsbTransferStatus::eError;
    }
}

UsbSubmitResult LibusbTransportDevice::submitControl(const UsbSetupPacket& setup, uint8_t* data,
                                                     UsbTransferListener* listener) {
    if (UsbTransferStatus claim = claimOnFirstUse(setup); claim != UsbTransferStatus::eCompleted) {
        return {true, claim, 0, 0};
    }
    auto* transfer = new Transfer{this,
                                  0,
                                  libusb_alloc_transfer(0),
                                  std::vector<uint8_t>(LIBUSB_CONTROL_SETUP_SIZE + setup.wLength),
                                  data,
                                  setup.isDeviceToHost(),
                                  listener};
    if (transfer->transfer == nullptr) {
        delete transfer;
        return {true, UsbTransferStatus::eError, 0, 0};
    }
    libusb_fill_control_setup(transfer->buffer.data(), setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex,
                              setup.wLength);
    if (!transfer->deviceToHost && setup.wLength > 0 && data != nullptr) {
        std::memcpy(transfer->buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, data, setup.wLength);
    }
    // No libusb time-out: the caller bounds the wait and cancels.
    libusb_fill_control_transfer(transfer->transfer, m_handle, transfer->buffer.data(), &onTransferDone, transfer, 0);
    std::unique_lock lock(m_mutex);
    transfer->id = m_nextId++;
    int error = libusb_submit_transfer(transfer->transfer);
    if (error != 0) {
        lock.unlock();
        libusb_free_transfer(transfer->transfer);
        delete transfer;
        return {true, error == LIBUSB_ERROR_NO_DEVICE ? UsbTransferStatus::eNoDevice : UsbTransferStatus::eError, 0, 0};
    }
    m_running[transfer->id] = transfer;
    return {false, UsbTransferStatus::eCompleted, 0, transfer->id};
}

void LibusbTransportDevice::onTransferDone(libusb_transfer* raw) {
    auto* transfer = static_cast<Transfer*>(raw->user_data);
    LibusbTransportDevice* owner = transfer->owner;
    UsbTransferStatus status = statusOf(raw);
    auto actual = static_cast<uint32_t>(raw->actual_length);
    if (status == UsbTransferStatus::eCompleted && transfer->deviceToHost && transfer->data != nullptr) {
        std::memcpy(transfer->data, transfer->buffer.data() + LIBUSB_CONTROL_SETUP_SIZE, actual);
    }
    // The submitter holds the lock until the transfer is in the table, so this waits for it.
    std::unique_lock lock(owner->m_mutex);
    transfer->listener->onTransferComplete(status, actual);
    owner->m_running.erase(transfer->id);
    owner->m_ended.notify_all();
    lock.unlock();
    libusb_free_transfer(raw);
    delete transfer;
}

void LibusbTransportDevice::cancel(uint64_t transferId) {
    std::unique_lock lock(m_mutex);
    auto found = m_running.find(transferId);
    if (found == m_running.end()) return;
    libusb_cancel_transfer(found->second->transfer);
    m_ended.wait(lock, [&] { return !m_running.contains(transferId); });
}

UsbTransferStatus LibusbTransportDevice::resetDevice() {
    switch (libusb_reset_device(m_handle)) {
    case 0: return UsbTransferStatus::eCompleted;
    case LIBUSB_ERROR_NOT_FOUND:
    case LIBUSB_ERROR_NO_DEVICE: return UsbTransferStatus::eNoDevice;
    default: return UsbTransferStatus::eError;
    }
}

}  // namespace Orv::Keel2
