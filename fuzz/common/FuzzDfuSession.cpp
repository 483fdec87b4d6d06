/*
 * Collects the paths of all matching interfaces first, then gives each its own DFUDevice on the
 * shared context. Results are discarded, so a failed step does not keep the later ones from
 * running.
 */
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

void runDfuSession(size_t imageSize, const Keel2::UsbContext& context) {
    std::vector<std::wstring> paths;
    Keel2::UsbDfuDriver::listInterfaces(
        GP::kVendorDfuInterfaceClass, [&](const std::wstring& path) { paths.push_back(path); }, context);
    const std::vector<uint8_t> image(imageSize, kImageByte);
    for (const auto& path : paths) {
        Keel2::DFUDevice device(context);
        // A path that does not open is skipped and the next one still gets its turn.
        if (!device.openIfDfuCapable(path)) continue;
        (void)device.readVariantCode();
        Keel2::DfuStatus status;
        (void)device.getStatus(status);
        (void)device.download(image.data(), static_cast<uint32_t>(image.size()), status);
        (void)device.abort();
        (void)device.reset();
    }
}

}  // namespace Orv::Fuzz
