#include "uia/platform/x11/X11ResourceDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace Orv::UIA::DETAIL::X11ResourceDpi {

namespace {

// The value of one resource in a resource text; nothing when it is not there.
std::optional<std::string> resourceValue(std::string_view resources, const char* name, const char* className) {
    // Xlib reads the text as a C string: it ends at the first zero byte.
    const std::string text(resources.substr(0, resources.find('\0')));
    if (text.empty()) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(text.c_str());
    if (database == nullptr) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<std::string> found;
    if (XrmGetResource(database, name, className, &type, &value) && value.addr != nullptr) {
        found.emplace(value.addr, strnlen(value.addr, value.size));
    }
    XrmDestroyDatabase(database);
    return found;
}

// A decimal number with nothing else around it than blanks ("96", " 144.0 "); nothing otherwise.
std::optional<double> plainNumber(std::string_view text) {
    constexpr std::string_view kBlanks = " \t";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
    if (!std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

}  // namespace

std::optional<int32_t> fromResources(std::string_view resources) {
    const std::optional<std::string> value = resourceValue(resources, "Xft.dpi", "Xft.Dpi");
    if (!value) return kDefaultDpi;
    const std::optional<double> parsed = plainNumber(*value);
    if (!parsed || *parsed < kMinimumDpi || *parsed > kMaximumDpi) return std::nullopt;
    return static_cast<int32_t>(std::lround(*parsed));
}

}  // namespace Orv::UIA::DETAIL::X11ResourceDpi
