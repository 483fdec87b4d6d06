#include "gp/geometry/Region.h"

#include <algorithm>

namespace Orv::GP {

namespace {

// True when the union of the two is itself a rectangle: they span the same columns and their rows
// touch or overlap, or the same rows and their columns touch or overlap.
bool formOneRectangle(const Rect& a, const Rect& b) {
    bool sameColumns = a.left == b.left && a.right == b.right && a.top <= b.bottom && b.top <= a.bottom;
    bool sameRows = a.top == b.top && a.bottom == b.bottom && a.left <= b.right && b.left <= a.right;
    return sameColumns || sameRows;
}

}  // namespace

void Region::add(const Rect& rect) {
    if (rect.isEmpty()) return;
    if (std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& listed) { return listed.containsRect(rect); })) {
        return;
    }
    std::erase_if(m_rects, [&](const Rect& listed) { return rect.containsRect(listed); });
    m_rects.push_back(rect);
    joinNeighbours(m_rects.size() - 1);
    if (m_rects.size() > kMaxRectangles) {
        Rect all = bounds();
        m_rects.assign(1, all);
    }
}

void Region::add(const Region& other) {
    // A region added to itself would be walked while it changes.
    std::vector<Rect> rects = other.m_rects;
    for (const Rect& rect : rects) add(rect);
}

void Region::joinNeighbours(size_t index) {
    bool joined = true;
    while (joined) {
        joined = false;
        for (size_t i = 0; i < m_rects.size(); ++i) {
            if (i == index || !formOneRectangle(m_rects[i], m_rects[index])) continue;
            m_rects[index] = m_rects[index].united(m_rects[i]);
            m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < index) --index;
            // The bigger rectangle may now hold others that it did not hold before.
            Rect grown = m_rects[index];
            for (size_t j = m_rects.size(); j-- > 0;) {
                if (j != index && grown.containsRect(m_rects[j])) {
                    m_rects.erase(m_rects.begin() + static_cast<std::ptrdiff_t>(j));
                    if (j < index) --index;
                }
            }
            joined = true;
            break;
        }
    }
}

void Region::offset(int32_t dx, int32_t dy) {
    for (Rect& rect : m_rects) rect = rect.offset(dx, dy);
}

bool Region::intersects(const Rect& rect) const {
    return std::any_of(m_rects.begin(), m_rects.end(), [&](const Rect& listed) { return listed.intersects(rect); });
}

Rect Region::bounds() const {
    Rect all;
    for (const Rect& rect : m_rects) all = all.united(rect);
    return all;
}

}  // namespace Orv::GP
