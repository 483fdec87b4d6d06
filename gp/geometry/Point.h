/*
 * A pair of signed 32-bit coordinates, zero by default, compared by value.
 */
#pragma once

#include <cstdint>

namespace Orv::GP {

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace Orv::GP
