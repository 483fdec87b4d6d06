#pragma once

#include "gp/geometry/Rect.h"

#include <cstddef>
#include <vector>

namespace Orv::GP {

// A set of pixels kept as a short list of rectangles, for the dirty areas that the widget library
// collects and the windows repaint rectangle by rectangle.
//
// Adding a rectangle drops it when a listed one already holds it, drops the listed ones it holds,
// and joins it with a listed one when the two together form exactly one rectangle (same columns
// and touching rows, or the other way round). Rectangles that overlap otherwise are kept apart:
// painting a few pixels twice is cheaper than cutting rectangles into pieces. When more than
// kMaxRectangles would remain, the list collapses into its bounding rectangle, so that a region
// never costs more than a handful of blits.
class Region {
public:
    static constexpr size_t kMaxRectangles = 16;

    Region() = default;
    explicit Region(const Rect& rect) { add(rect); }

    // Union with a rectangle (empty ones add nothing) or with another region.
    void add(const Rect& rect);
    void add(const Region& other);
    void offset(int32_t dx, int32_t dy);
    void clear() { m_rects.clear(); }

    bool isEmpty() const { return m_rects.empty(); }
    // True when the rectangle shares a pixel with the region.
    bool intersects(const Rect& rect) const;
    // The rectangles whose union is the region; no one of them is empty.
    const std::vector<Rect>& rectangles() const { return m_rects; }
    // The smallest rectangle holding the region; empty for an empty region.
    Rect bounds() const;

    friend bool operator==(const Region&, const Region&) = default;

private:
    // Joins `m_rects[index]` with every listed rectangle it forms one rectangle with, until none is
    // left to join.
    void joinNeighbours(size_t index);

    std::vector<Rect> m_rects;
};

}  // namespace Orv::GP
