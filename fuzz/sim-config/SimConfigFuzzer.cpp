// The simulated controller's description grammar (`--simulate`) on arbitrary text. A description
// that parses builds a controller whose own descriptors must read back through the descriptor
// parsers as the values it was given.

#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/sim/SimArdenQ32.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace Orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = Keel2::SimDeviceConfig::parse(text, error);
    if (!config) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    Keel2::SimArdenQ32 controller(*config);
    auto device = Keel2::UsbDescriptors::parseDevice(controller.deviceDescriptor());
    if (!device || device->bcdDevice != config->revision) std::abort();
    auto interfaces = Keel2::UsbDescriptors::parseConfiguration(controller.configurationDescriptor());
    if (interfaces.empty() || !interfaces.back().dfu || interfaces.back().dfu->wTransferSize != config->transferSize) {
        std::abort();
    }
    return 0;
}
