// The resource text readers on arbitrary text: the Xft.dpi reader ends with a DPI within the range
// it accepts, and the text made safe for Xlib holds no line that Xlib would take as a directive.

#include "uia/platform/x11/X11ResourceDpi.h"
#include "uia/platform/x11/X11ResourceText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

using namespace Orv::UIA::DETAIL;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view resources(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> dpi = X11ResourceDpi::fromResources(resources);
    if (dpi && (*dpi < X11ResourceDpi::kMinimumDpi || *dpi > X11ResourceDpi::kMaximumDpi)) std::abort();

    if (const std::optional<std::string> safe = X11ResourceText::withoutDirectives(resources)) {
        if (safe->find('\0') != std::string::npos || safe->size() > resources.size()) std::abort();
        size_t start = 0;
        while (start < safe->size()) {
            const size_t end = safe->find('\n', start);
            const size_t first = safe->find_first_not_of(" \t", start);
            if (first != std::string::npos && first < end && (*safe)[first] == '#') std::abort();
            start = end + 1;
        }
    }
    return 0;
}
