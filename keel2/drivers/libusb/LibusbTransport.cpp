#include "keel2/drivers/libusb/LibusbTransport.h"

#include "gp/notify/DeviceInterfacePath.h"
#include "keel2/ErrorCodes.h"
#include "keel2/Keel2Platform.h"
#include "keel2/drivers/libusb/LibusbTransportDevice.h"

#include <libusb.h>

#include <span>
#include <string>

namespace Orv::Keel2 {

namespace {

// "bus001-port1.4": the bus number and the chain of hub ports, as the kernel names the device.
std::string locationOf(libusb_device* device) {
    uint8_t ports[8];
    int count = libusb_get_port_numbers(device, ports, sizeof ports);
    if (count <= 0) return {};  // a root hub
    std::string chain;
    for (int i = 0; i < count; ++i) {
        if (i > 0) chain += '.';
        chain += std::to_string(ports[i]);
    }
    return GP::DeviceInterfacePath::usbLocation(libusb_get_bus_number(device), chain);
}

std::vector<UsbInterfaceSummary> interfacesOf(libusb_device* device) {
    std::vector<UsbInterfaceSummary> interfaces;
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(device, &config) != 0 &&
        libusb_get_config_descriptor(device, 0, &config) != 0) {
        return interfaces;
    }
    auto extraOf = [](const unsigned char* extra, int length) {
        return extra == nullptr ? std::span<const uint8_t>()
                                : std::span<const uint8_t>(extra, static_cast<size_t>(length));
    };
    // The DFU functional descriptor of a bootloader with several alternate settings follows the
    // last one, and libusb files it under that setting's extra bytes; some stand among the
    // configuration's own extra bytes.
    const auto outside = UsbDescriptors::findDfuFunctional(extraOf(config->extra, config->extra_length));
    for (int i = 0; i < config->bNumInterfaces; ++i) {
        const libusb_interface& interface = config->interface[i];
        if (interface.num_altsetting < 1) continue;
        const libusb_interface_descriptor& setting = interface.altsetting[0];
        UsbInterfaceSummary summary{setting.bInterfaceNumber,
                                    setting.bInterfaceClass,
                                    setting.bInterfaceSubClass,
                                    setting.bInterfaceProtocol,
                                    {}};
        for (int alternate = 0; summary.isDfu() && !summary.dfu && alternate < interface.num_altsetting; ++alternate) {
            const libusb_interface_descriptor& each = interface.altsetting[alternate];
            summary.dfu = UsbDescriptors::findDfuFunctional(extraOf(each.extra, each.extra_length));
        }
        if (summary.isDfu() && !summary.dfu) summary.dfu = outside;
        interfaces.push_back(summary);
    }
    libusb_free_config_descriptor(config);
    return interfaces;
}

ErrorCode errorCodeForOpen(int libusbError) {
    switch (libusbError) {
    case LIBUSB_ERROR_ACCESS: return ErrorCode::kAccessDenied;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND: return ErrorCode::kFileNotFound;
    case LIBUSB_ERROR_BUSY: return ErrorCode::kBusy;
    case LIBUSB_ERROR_NO_MEM: return ErrorCode::kOutOfMemory;
    default: return ErrorCode::kGenFailure;
    }
}

}  // namespace

std::shared_ptr<UsbTransport> Platform::createSystemUsbTransport() { return LibusbTransport::create(); }

std::shared_ptr<LibusbTransport> LibusbTransport::create() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0) return nullptr;
    return std::shared_ptr<LibusbTransport>(new LibusbTransport(context));
}

LibusbTransport::LibusbTransport(libusb_context* context) : m_context(context) {
    m_eventThread = std::thread([this] { handleEvents(); });
}

LibusbTransport::~LibusbTransport() {
    m_running = false;
    libusb_interrupt_event_handler(m_context);
    m_eventThread.join();
    libusb_exit(m_context);
}

void LibusbTransport::handleEvents() {
    while (m_running) libusb_handle_events_completed(m_context, nullptr);
}

std::vector<UsbDeviceSummary> LibusbTransport::devices() {
    std::vector<UsbDeviceSummary> result;
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device* device = list[i];
        std::string location = locationOf(device);
        libusb_device_descriptor descriptor{};
        if (location.empty() || libusb_get_device_descriptor(device, &descriptor) != 0) continue;
        UsbDeviceDescriptor summary{descriptor.idVendor,      descriptor.idProduct, descriptor.bcdDevice,
                                    descriptor.iManufacturer, descriptor.iProduct,  descriptor.iSerialNumber};
        result.push_back({location, summary, interfacesOf(device)});
    }
    if (count >= 0) libusb_free_device_list(list, 1);
    return result;
}

ErrorCode LibusbTransport::open(const std::string& location, int claimInterface,
                                std::unique_ptr<UsbTransportDevice>& device) {
    libusb_device** list = nullptr;
    ssize_t count = libusb_get_device_list(m_context, &list);
    ErrorCode result = ErrorCode::kFileNotFound;
    for (ssize_t i = 0; i < count; ++i) {
        if (locationOf(list[i]) != location) continue;
        libusb_device_handle* handle = nullptr;
        int error = libusb_open(list[i], &handle);
        if (error != 0) {
            result = errorCodeForOpen(error);
            break;
        }
        device = std::make_unique<LibusbTransportDevice>(shared_from_this(), handle, claimInterface);
        result = ErrorCode::kSuccess;
        break;
    }
    if (count >= 0) libusb_free_device_list(list, 1);
    return result;
}

}  // namespace Orv::Keel2
