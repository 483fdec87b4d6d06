#include "fuzz/common/FuzzDfuSession.h"

#include "gp/notify/DeviceInterfaceClasses.h"
#include "keel2/DFUDevice.h"
#include "keel2/DfuRecords.h"
#include "keel2/drivers/UsbDfuDriver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orv::Fuzz {

namespace {

constexpr uint8_t kImageByte = 0xA5;

}  // namespace

void runDfuSession(size_t imageSize) {
    std::vector<std::wstring> paths;
    Keel2::UsbDfuDriver::listInterfaces(GP::kVendorDfuInterfaceClass,
                                        [&](const std::wstring& path) { paths.push_back(path); });
    const std::vector<uint8_t> image(imageSize, kImageByte);
    for (const auto& path : paths) {
        Keel2::DFUDevice device;
        if (!device.openIfDfuCapable(path)) continue;
        device.readVariantCode();
        Keel2::DfuStatus status;
        device.getStatus(status);
        device.download(image.data(), static_cast<uint32_t>(image.size()), status);
        device.abort();
        device.reset();
    }
}

}  // namespace Orv::Fuzz
