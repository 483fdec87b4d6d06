// The DFU records as the update reads them from a device made of arbitrary bytes: the functional
// descriptor behind the info request at open, the variant code, status answers through the
// download (every block, busy polls, manifestation) and the abort. Program time runs a million
// times faster, so the device's poll times and the update's bounds cost microseconds.

#include "fuzz/common/FuzzUsbTransport.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/time/Clock.h"
#include "keel2/DFUDevice.h"
#include "keel2/DfuRecords.h"
#include "keel2/drivers/UsbDfuDriver.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using namespace Orv;

namespace {

constexpr double kProgramTimeSpeedUp = 1e6;
constexpr size_t kLargestImage = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GP::Clock::setSpeedUp(kProgramTimeSpeedUp);
    Fuzz::FuzzInput input({data, size});
    const size_t high = input.byte();
    const size_t imageSize = (high << 8 | input.byte()) % kLargestImage;
    const std::span<const uint8_t> rest = input.take(size);
    auto transport = std::make_shared<Fuzz::FuzzUsbTransport>(Fuzz::FuzzInput(rest));
    const Keel2::UsbContext context{transport};

    std::vector<std::wstring> paths;
    Keel2::UsbDfuDriver::listInterfaces(
        GP::kVendorDfuInterfaceClass, [&](const std::wstring& path) { paths.push_back(path); }, context);
    const std::vector<uint8_t> image(imageSize, 0xA5);
    for (const auto& path : paths) {
        Keel2::DFUDevice device(context);
        if (!device.openIfDfuCapable(path)) continue;
        // Every request runs on the fuzzer's answers; what they return does not matter here, only
        // that nothing reads or writes out of bounds on the way.
        (void)device.readVariantCode();
        Keel2::DfuStatus status;
        (void)device.getStatus(status);
        (void)device.download(image.data(), static_cast<uint32_t>(image.size()), status);
        (void)device.abort();
        (void)device.reset();
    }
    return 0;
}
