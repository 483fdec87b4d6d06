// A device made of arbitrary bytes on the bus under the real driver: its device and configuration
// descriptors are parsed as enumeration parses them, and every interface the driver lists is read
// as the identity code reads it, strings included, so malformed descriptors and string lengths
// meet the parsers and the HID string path.

#include "fuzz/common/FuzzUsbTransport.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/USBDeviceFilter.h"
#include "keel2/drivers/UsbDfuDriver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto transport = std::make_shared<Fuzz::FuzzUsbTransport>(Fuzz::FuzzInput({data, size}));
    const Keel2::UsbContext context{transport};
    const std::pair<GP::Guid, uint32_t> classes[] = {{GP::kUsbDeviceInterfaceClass, Keel2::USBDeviceFilter::Usb},
                                                     {GP::kHidInterfaceClass, Keel2::USBDeviceFilter::Hid},
                                                     {GP::kVendorDfuInterfaceClass, Keel2::USBDeviceFilter::Dfu}};
    for (const auto& [interfaceClass, kind] : classes) {
        std::vector<std::wstring> paths;
        Keel2::UsbDfuDriver::listInterfaces(
            interfaceClass, [&](const std::wstring& path) { paths.push_back(path); }, context);
        for (const auto& path : paths) {
            Keel2::DeviceIdentity::readIdentity(path, kind, true, context);
            Keel2::DeviceIdentity::readIdentity(path, kind, false, context);
        }
    }
    return 0;
}
