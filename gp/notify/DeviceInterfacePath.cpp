/*
 * Turns the ids, location, optional interface number and class of a device interface into one text
 * and back. parse lower-cases a copy, moves a single position through the three hex fields, then
 * splits the rest at the next '#' into the location part and the class; a field that does not fit
 * ends it with nothing. format appends the interface number to the location as "-if" and the
 * number, and parse takes it off again from the right.
 */
#include "gp/notify/DeviceInterfacePath.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace Orv::GP {

namespace {

// Expects the marker and four hex digits at position and moves position past both: "&pid_0a30"
// gives 0x0a30 and advances by 9. After a failure position may already be past the marker, so the
// caller has to give up.
bool readHex16(std::string_view text, std::string_view marker, size_t& position, uint16_t& value) {
    if (text.substr(position, marker.size()) != marker) return false;
    position += marker.size();
    if (position + 4 > text.size()) return false;
    auto result = std::from_chars(text.data() + position, text.data() + position + 4, value, 16);
    // from_chars stops quietly at the first character that is not a hex digit, so the end pointer
    // must be checked too: "0a3#" stops after three.
    if (result.ec != std::errc() || result.ptr != text.data() + position + 4) return false;
    position += 4;
    return true;
}

}  // namespace

std::string DeviceInterfacePath::format() const {
    std::string where = location;
    if (interfaceNumber >= 0) where += fmt::format("-if{}", interfaceNumber);
    return fmt::format("usb#vid_{:04x}&pid_{:04x}&rev_{:04x}#{}#{}", vendorId, productId, revision, where,
                       interfaceClass.toRegistryText());
}

std::optional<DeviceInterfacePath> DeviceInterfacePath::parse(std::string_view original) {
    std::string text(original);
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    DeviceInterfacePath path;
    size_t position = 0;
    if (!readHex16(text, "usb#vid_", position, path.vendorId)) return std::nullopt;
    if (!readHex16(text, "&pid_", position, path.productId)) return std::nullopt;
    if (!readHex16(text, "&rev_", position, path.revision)) return std::nullopt;
    if (position >= text.size() || text[position] != '#') return std::nullopt;
    size_t whereEnd = text.find('#', position + 1);
    if (whereEnd == std::string::npos) return std::nullopt;
    std::string_view where = std::string_view(text).substr(position + 1, whereEnd - position - 1);
    // Searched from the right because format puts the number last; an earlier "-if" stays in the
    // location.
    size_t interfaceMarker = where.rfind("-if");
    if (interfaceMarker != std::string_view::npos) {
        std::string_view digits = where.substr(interfaceMarker + 3);
        int number = 0;
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // A suffix that is not entirely a number remains part of the location, and interfaceNumber
        // keeps its -1.
        if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size()) {
            path.interfaceNumber = number;
            where = where.substr(0, interfaceMarker);
        }
    }
    if (where.empty()) return std::nullopt;
    path.location = std::string(where);
    auto guid = Guid::fromRegistryText(std::string_view(text).substr(whereEnd + 1));
    if (!guid) return std::nullopt;
    path.interfaceClass = *guid;
    return path;
}

std::string DeviceInterfacePath::usbLocation(unsigned bus, std::string_view portChain) {
    return fmt::format("bus{:03}-port{}", bus, portChain);
}

}  // namespace Orv::GP
