/*
 * Opens a device by path, records its identity and turns control setups into ControlTransfer
 * requests for the driver. Opening runs in a fixed order of handle, path, identity and onOpened(),
 * so the hook already sees an open device with its identity filled in. controlTransfer() packs the
 * setup into a little-endian header and sends it in one of three shapes: with a buffer for
 * incoming data, with outgoing data appended, or alone.
 */
#include "keel2/USBDevice.h"

#include "keel2/ControlCodes.h"
#include "keel2/ErrorCodes.h"
#include "keel2/LittleEndian.h"
#include "keel2/USBDeviceOSImpl.h"
#include "keel2/drivers/UsbSetupPacket.h"

#include <cstring>
#include <memory>
#include <new>

namespace Orv::Keel2 {

USBDevice::USBDevice(UsbContext context) : m_context(std::move(context)), m_osImpl(std::make_unique<OSImpl>(*this)) {}

USBDevice::~USBDevice() = default;

bool USBDevice::open(const std::wstring& path) {
    // The qualified call runs this class's close() even when a derived class overrides it.
    if (m_isOpen) USBDevice::close();
    m_isOpen = m_osImpl->open(path);
    if (m_isOpen) {
        // Stored before readDeviceInfo(), which falls back to the ids in this path when the
        // descriptors cannot be read.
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

ErrorCode USBDevice::controlTransfer(ControlSetup& setup) {
    setup.transferred = 0;
    namespace Field = ControlTransferHeader;
    uint8_t header[Field::kSize] = {};
    bool deviceToHost = (setup.bmRequestType & UsbRequestType::kDeviceToHost) != 0;
    header[Field::kDirection] = deviceToHost ? Field::kDeviceToHost : 0;
    LittleEndian::write32(&header[Field::kType],
                          (setup.bmRequestType >> UsbRequestType::kTypeShift) & UsbRequestType::kTypeMask);
    LittleEndian::write32(&header[Field::kRecipient], setup.bmRequestType & Field::kRecipientBits);
    header[Field::kRequest] = setup.bRequest;
    LittleEndian::write16(&header[Field::kValue], setup.wValue);
    LittleEndian::write16(&header[Field::kIndex], setup.wIndex);
    LittleEndian::write16(&header[Field::kLength], setup.wLength);

    if (setup.data != nullptr && setup.wLength > 0 && deviceToHost) {
        return m_osImpl->deviceIoControl(ControlCode::ControlTransfer, header, sizeof header, setup.data, setup.wLength,
                                         &setup.transferred);
    }
    if (setup.data != nullptr && setup.wLength > 0) {
        // Outgoing data has to follow the header in one contiguous input, because
        // DriverHandle::controlTransfer() looks for it there.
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
