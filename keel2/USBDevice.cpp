#include "keel2/USBDevice.h"

#include "keel2/ControlCodes.h"
#include "keel2/ErrorCodes.h"
#include "keel2/USBDeviceOSImpl.h"

#include <cstring>
#include <memory>
#include <new>

namespace Orv::Keel2 {

USBDevice::USBDevice() : m_osImpl(std::make_unique<OSImpl>(*this)) {}

USBDevice::~USBDevice() = default;

bool USBDevice::open(const std::wstring& path) {
    if (m_isOpen) USBDevice::close();
    m_isOpen = m_osImpl->open(path);
    if (m_isOpen) {
        m_devicePath = path;
        m_osImpl->readDeviceInfo(m_info);
        onOpened();
    }
    return m_isOpen;
}

void USBDevice::close() {
    m_devicePath.clear();
    m_isOpen = false;
    m_osImpl->close();
}

// A plain USB device has nothing more to read once it is open; DFUDevice reads its DFU info here.
void USBDevice::onOpened() {}

uint32_t USBDevice::controlTransfer(ControlSetup& setup) {
    setup.transferred = 0;
    uint8_t header[kControlTransferHeaderSize] = {};
    bool deviceToHost = (setup.bmRequestType & 0x80) != 0;
    header[0] = deviceToHost ? 1 : 0;
    header[1] = static_cast<uint8_t>((setup.bmRequestType >> 5) & 0x3);  // type, 32-bit little-endian
    header[5] = static_cast<uint8_t>(setup.bmRequestType & 0x3);         // recipient, 32-bit little-endian
    header[9] = setup.bRequest;
    header[10] = static_cast<uint8_t>(setup.wValue);
    header[11] = static_cast<uint8_t>(setup.wValue >> 8);
    header[12] = static_cast<uint8_t>(setup.wIndex);
    header[13] = static_cast<uint8_t>(setup.wIndex >> 8);
    header[14] = static_cast<uint8_t>(setup.wLength);
    header[15] = static_cast<uint8_t>(setup.wLength >> 8);

    if (setup.data != nullptr && setup.wLength > 0 && deviceToHost) {
        return m_osImpl->deviceIoControl(ControlCode::ControlTransfer, header, sizeof header, setup.data, setup.wLength,
                                         &setup.transferred);
    }
    if (setup.data != nullptr && setup.wLength > 0) {
        std::unique_ptr<uint8_t[]> request(new (std::nothrow) uint8_t[setup.wLength + sizeof header]);
        if (!request) return ErrorCode::kOutOfMemory;
        std::memcpy(request.get(), header, sizeof header);
        std::memcpy(request.get() + sizeof header, setup.data, setup.wLength);
        return m_osImpl->deviceIoControl(ControlCode::ControlTransfer, request.get(),
                                         static_cast<uint32_t>(setup.wLength + sizeof header), nullptr, 0, nullptr);
    }
    // Without a data stage the header goes alone, whatever `data` holds.
    return m_osImpl->deviceIoControl(ControlCode::ControlTransfer, header, sizeof header, nullptr, 0, nullptr);
}

}  // namespace Orv::Keel2
