#include "uia/window/ScreenList.h"

#include <algorithm>
#include <cstdlib>

namespace Orv::UIA {

namespace {

// Displays count as stacked when, walking them in the system's order, the horizontal middle of one
// lies within the horizontal span of the next.
bool displaysAreStacked(const std::vector<ScreenInfo>& screens) {
    for (size_t i = 0; i + 1 < screens.size(); ++i) {
        const GP::Rect& current = screens[i].monitor;
        const GP::Rect& next = screens[i + 1].monitor;
        int32_t middle = current.left + current.width() / 2;
        if (middle >= next.left && middle < next.right) return true;
    }
    return false;
}

// How far a position must move to keep the window on one work area.
GP::Point correctionFor(const GP::Rect& area, GP::Point position, int32_t width) {
    GP::Point delta;
    if (position.x + width - ScreenList::kVisibleWidth < area.left) {
        delta.x = area.left - position.x - width + ScreenList::kVisibleWidth;
    } else if (area.right - ScreenList::kVisibleWidth < position.x) {
        delta.x = area.right - position.x - ScreenList::kVisibleWidth;
    }
    if (position.y < area.top) {
        delta.y = area.top - position.y;
    } else if (area.bottom - ScreenList::kVisibleHeight < position.y) {
        delta.y = area.bottom - position.y - ScreenList::kVisibleHeight;
    }
    return delta;
}

}  // namespace

ScreenList::ScreenList(std::vector<ScreenInfo> displays, const GP::Rect& fallback) : m_screens(std::move(displays)) {
    if (m_screens.empty()) m_screens.push_back({fallback, fallback, ScreenInfo::ePrimary});
    bool stacked = displaysAreStacked(m_screens);
    std::stable_sort(m_screens.begin(), m_screens.end(), [stacked](const ScreenInfo& a, const ScreenInfo& b) {
        return stacked ? a.monitor.top < b.monitor.top : a.monitor.left < b.monitor.left;
    });
    for (const ScreenInfo& screen : m_screens) m_virtualDesktop = m_virtualDesktop.united(screen.monitor);
}

const ScreenInfo& ScreenList::primary() const {
    for (const ScreenInfo& screen : m_screens) {
        if (screen.flags & ScreenInfo::ePrimary) return screen;
    }
    return m_screens.front();
}

GP::Point ScreenList::keepOnScreen(GP::Point position, int32_t width) const {
    return keepOnScreen(position, width, m_screens);
}

GP::Point ScreenList::keepOnScreen(GP::Point position, int32_t width, std::span<const ScreenInfo> screens) {
    if (screens.empty()) return position;
    std::vector<GP::Point> corrections;
    corrections.reserve(screens.size());
    for (const ScreenInfo& screen : screens) {
        GP::Point delta = correctionFor(screen.workArea, position, width);
        if (delta == GP::Point{}) return position;
        corrections.push_back(delta);
    }
    // The first screen's correction, replaced by any later one that moves no farther either way.
    GP::Point best = corrections.front();
    for (const GP::Point& delta : corrections) {
        if (std::abs(delta.x) <= std::abs(best.x) && std::abs(delta.y) <= std::abs(best.y)) best = delta;
    }
    return {position.x + best.x, position.y + best.y};
}

}  // namespace Orv::UIA
