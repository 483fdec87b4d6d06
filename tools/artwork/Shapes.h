#pragma once

#include "tools/artwork/ArtCanvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Signed distance fields of the few shapes the artwork is made of. All lengths are artwork units.
namespace Orv::Artwork::Shapes {

inline Shape roundedRect(float x, float y, float width, float height, float radius) {
    const float centreX = x + width / 2, centreY = y + height / 2;
    const float halfWidth = width / 2 - radius, halfHeight = height / 2 - radius;
    return [=](float px, float py) {
        const float dx = std::fabs(px - centreX) - halfWidth, dy = std::fabs(py - centreY) - halfHeight;
        const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
        return outside + std::min(std::max(dx, dy), 0.0f) - radius;
    };
}

inline Shape circle(float centreX, float centreY, float radius) {
    return [=](float px, float py) { return std::hypot(px - centreX, py - centreY) - radius; };
}

// A straight stroke with round ends.
inline Shape segment(float x0, float y0, float x1, float y1, float width) {
    return [=](float px, float py) {
        const float dx = x1 - x0, dy = y1 - y0;
        const float length2 = dx * dx + dy * dy;
        const float t = length2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) - width / 2;
    };
}

// A circular stroke from `start` turning clockwise by `sweep` (radians, 0 pointing right, y down),
// with round ends.
inline Shape arc(float centreX, float centreY, float radius, float width, float start, float sweep) {
    return [=](float px, float py) {
        const float dx = px - centreX, dy = py - centreY;
        float angle = std::atan2(dy, dx) - start;
        const float turn = 2 * std::numbers::pi_v<float>;
        angle = std::fmod(std::fmod(angle, turn) + turn, turn);
        if (angle <= sweep) return std::fabs(std::hypot(dx, dy) - radius) - width / 2;
        const float endX = centreX + radius * std::cos(start + sweep),
                    endY = centreY + radius * std::sin(start + sweep);
        const float startX = centreX + radius * std::cos(start), startY = centreY + radius * std::sin(start);
        return std::min(std::hypot(px - endX, py - endY), std::hypot(px - startX, py - startY)) - width / 2;
    };
}

// The outline of a shape as a stroke of `width` lying just inside it.
inline Shape innerStroke(Shape shape, float width) {
    return [=](float px, float py) { return std::fabs(shape(px, py) + width / 2) - width / 2; };
}

inline Shape unite(Shape a, Shape b) {
    return [=](float px, float py) { return std::min(a(px, py), b(px, py)); };
}

inline Shape intersect(Shape a, Shape b) {
    return [=](float px, float py) { return std::max(a(px, py), b(px, py)); };
}

inline Shape subtract(Shape a, Shape b) {
    return [=](float px, float py) { return std::max(a(px, py), -b(px, py)); };
}

// The half-plane left of x (x < limit).
inline Shape leftOf(float limit) {
    return [=](float px, float) { return px - limit; };
}

inline Shape above(float limit) {
    return [=](float, float py) { return py - limit; };
}

}  // namespace Orv::Artwork::Shapes
