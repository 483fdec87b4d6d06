#pragma once

#include "gp/geometry/Point.h"
#include "uia/window/ScreenInfo.h"

#include <span>
#include <vector>

namespace Orv::UIA {

// The displays of the session in a fixed order, with the bounding rectangle of them all (the
// virtual desktop). Displays stacked one above the other are ordered by their top edges, others by
// their left edges, so "the nearest screen" follows the way they are laid out.
class ScreenList {
public:
    // At least 250 pixels of a window's width must stay on some work area, and its top edge at least
    // 50 pixels above that area's bottom.
    static constexpr int32_t kVisibleWidth = 250;
    static constexpr int32_t kVisibleHeight = 50;

    ScreenList() = default;
    // The displays in the order the system lists them; an empty list becomes one display of
    // `fallback` with the whole of it as work area.
    explicit ScreenList(std::vector<ScreenInfo> displays, const GP::Rect& fallback = {0, 0, 1024, 768});

    const std::vector<ScreenInfo>& screens() const { return m_screens; }
    const GP::Rect& virtualDesktop() const { return m_virtualDesktop; }
    // The primary display, or the first.
    const ScreenInfo& primary() const;

    // Moves a window's top-left (x, y) of a window `width` pixels wide the least way needed to keep
    // it reachable on one of the work areas.
    GP::Point keepOnScreen(GP::Point position, int32_t width) const;
    static GP::Point keepOnScreen(GP::Point position, int32_t width, std::span<const ScreenInfo> screens);

    friend bool operator==(const ScreenList&, const ScreenList&) = default;

private:
    std::vector<ScreenInfo> m_screens;
    GP::Rect m_virtualDesktop;
};

}  // namespace Orv::UIA
