/*
 * A signed 32-bit width and height, zero by default, compared by value.
 */
#pragma once

#include <cstdint>

namespace Orv::GP {

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

}  // namespace Orv::GP
