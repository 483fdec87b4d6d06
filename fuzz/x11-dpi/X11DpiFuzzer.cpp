// The Xft.dpi reader on an arbitrary resource text: it ends, and what it gives is a DPI within the
// range it accepts.

#include "uia/platform/x11/X11ResourceDpi.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace Orv::UIA::DETAIL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<int32_t> dpi =
        X11ResourceDpi::fromResources(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dpi && (*dpi < X11ResourceDpi::kMinimumDpi || *dpi > X11ResourceDpi::kMaximumDpi)) std::abort();
    return 0;
}
