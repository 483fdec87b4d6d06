#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Orv::UIA::DETAIL::X11ResourceDpi {

// The DPI a session sets with the Xft.dpi resource in RESOURCE_MANAGER, a text any client of the
// display may write.

constexpr int32_t kDefaultDpi = 96;
constexpr double kMinimumDpi = 48;
constexpr double kMaximumDpi = 960;

// The DPI that the resource text sets, looked up as Xlib does (so "*dpi" or "Xft*dpi" lines count
// too, and the most specific line wins), rounded: kDefaultDpi when the text sets none; nothing when
// the value is not a plain decimal number within kMinimumDpi..kMaximumDpi, which leaves the DPI as
// it was. Only lines that can name Xft.dpi reach Xlib: directives, comments and other resources
// are never parsed by it, so no file is opened and Xlib keeps no names from the text.
std::optional<int32_t> fromResources(std::string_view resources);

// The DPI that a whole-number desktop scale such as GDK_SCALE's ("2") stands for: kDefaultDpi
// times it; nothing for a value that is not a whole number from 1 to kMaximumDpi / kDefaultDpi.
std::optional<int32_t> fromScale(std::string_view scale);

}  // namespace Orv::UIA::DETAIL::X11ResourceDpi
