#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Orv::GP {

// A 128-bit interface class identifier, laid out like the system's GUID record.
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // Parses the registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": exactly 38
    // characters, hexadecimal digits of either case. Anything else gives nothing.
    static std::optional<Guid> fromRegistryText(std::string_view text);

    // The registry text form with lower-case digits, as device paths carry it.
    std::string toRegistryText() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

}  // namespace Orv::GP
