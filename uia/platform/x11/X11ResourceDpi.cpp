#include "uia/platform/x11/X11ResourceDpi.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace Orv::UIA::DETAIL::X11ResourceDpi {

namespace {

constexpr const char* kName = "Xft.dpi";
constexpr const char* kClass = "Xft.Dpi";
// The only components a line that can set Xft.dpi may have: its names, its classes and the
// wildcard. Lines with others can never match.
constexpr std::array<std::string_view, 4> kComponents = {"Xft", "dpi", "Dpi", "?"};
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kBindings = ".*";
// The value of a line whose value cannot be a DPI: it keeps the line's place in Xlib's precedence.
constexpr std::string_view kUnusable = "unusable";

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A decimal number with nothing else around it than blanks ("96", " 144.0 "); nothing otherwise.
std::optional<double> plainNumber(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
    double number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number;
}

// Whether a resource name ("Xft.dpi", "*dpi", "Xft*?") is made only of the components that can
// match Xft.dpi, joined by bindings, and ends with a component.
bool canNameTheDpi(std::string_view name) {
    if (name.empty() || kBindings.find(name.back()) != std::string_view::npos) return false;
    size_t start = 0;
    while (start < name.size()) {
        const size_t end = std::min(name.find_first_of(kBindings, start), name.size());
        const std::string_view component = name.substr(start, end - start);
        // Empty between two bindings ("Xft.*dpi") is a loose binding written out; Xlib takes it.
        if (!component.empty() && std::find(kComponents.begin(), kComponents.end(), component) == kComponents.end()) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// The lines of the resource text that can set Xft.dpi, written anew: a name of the components
// above and the value, or kUnusable when it is not a plain number. Xlib's resource manager honours
// "#include" lines (a hostile client could make it open any file, a FIFO among them, and wait for
// ever) and keeps every component name it meets for the life of the process; so it sees only these.
std::string linesForTheDpi(std::string_view resources) {
    // Xlib reads the text as a C string, and a backslash before a newline continues the line.
    std::string text(resources.substr(0, resources.find('\0')));
    for (size_t at = text.find("\\\n"); at != std::string::npos; at = text.find("\\\n", at)) text.erase(at, 2);
    std::string kept;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = trimmed(std::string_view(text).substr(start, end - start));
        start = end + 1;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, colon));
        if (!canNameTheDpi(name)) continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        kept.append(name).append(":").append(plainNumber(value) ? value : kUnusable).append("\n");
    }
    return kept;
}

// The value Xlib's resource manager finds for Xft.dpi among the lines; nothing without one.
std::optional<std::string> dpiValue(const std::string& lines) {
    if (lines.empty()) return std::nullopt;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(lines.c_str());
    if (database == nullptr) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    std::optional<std::string> found;
    if (XrmGetResource(database, kName, kClass, &type, &value) && value.addr != nullptr) {
        found.emplace(value.addr, strnlen(value.addr, value.size));
    }
    XrmDestroyDatabase(database);
    return found;
}

}  // namespace

std::optional<int32_t> fromResources(std::string_view resources) {
    const std::optional<std::string> value = dpiValue(linesForTheDpi(resources));
    if (!value) return kDefaultDpi;
    const std::optional<double> parsed = plainNumber(*value);
    if (!parsed || *parsed < kMinimumDpi || *parsed > kMaximumDpi) return std::nullopt;
    return static_cast<int32_t>(std::lround(*parsed));
}

std::optional<int32_t> fromScale(std::string_view scale) {
    int32_t factor = 0;
    const auto [end, error] = std::from_chars(scale.data(), scale.data() + scale.size(), factor);
    if (error != std::errc() || end != scale.data() + scale.size() || factor < 1 ||
        factor * kDefaultDpi > kMaximumDpi) {
        return std::nullopt;
    }
    return factor * kDefaultDpi;
}

}  // namespace Orv::UIA::DETAIL::X11ResourceDpi
