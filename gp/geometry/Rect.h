#pragma once

#include <algorithm>
#include <cstdint>

namespace Orv::GP {

// An integer rectangle with exclusive right and bottom edges, as pictures, regions and windows use
// it.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    static constexpr Rect fromSize(int32_t x, int32_t y, int32_t width, int32_t height) {
        return {x, y, x + width, y + height};
    }

    constexpr int32_t width() const { return right - left; }
    constexpr int32_t height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    // The same rectangle with left <= right and top <= bottom.
    constexpr Rect normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    // The common part; an empty intersection has zero width or height.
    constexpr Rect intersected(const Rect& other) const {
        Rect result{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
        result.right = std::max(result.right, result.left);
        result.bottom = std::max(result.bottom, result.top);
        return result;
    }
    // True when the two share at least one pixel.
    constexpr bool intersects(const Rect& other) const { return !intersected(other).isEmpty(); }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    constexpr Rect united(const Rect& other) const {
        if (other.isEmpty()) return *this;
        if (isEmpty()) return other;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }
    // True when every pixel of `other` lies inside; an empty rectangle lies inside any.
    constexpr bool containsRect(const Rect& other) const {
        return other.isEmpty() ||
               (other.left >= left && other.top >= top && other.right <= right && other.bottom <= bottom);
    }
    constexpr Rect offset(int32_t dx, int32_t dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    constexpr bool contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace Orv::GP
