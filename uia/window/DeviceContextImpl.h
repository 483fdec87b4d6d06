#pragma once

#include "gp/geometry/Rect.h"
#include "uia/picture/Picture.h"
#include "uia/window/DeviceContext.h"

namespace Orv::UIA {

namespace DETAIL {
class BlitTarget;
}

// A window's device context: between beginPaint and endPaint it knows the part being painted and
// the window's scales, and blits pictures there.
class DeviceContextImpl : public DeviceContext {
public:
    explicit DeviceContextImpl(DETAIL::BlitTarget& target) : m_target(target) {}

    void blitPicture(const Picture& picture) override;
    float renderScale() const override { return m_renderScale; }
    float dpiScale() const { return m_dpiScale; }

    // `paintRect` is in client pixels; an empty one (zero right or bottom edge) means all of it.
    void beginPaint(const GP::Rect& paintRect, float renderScale, float dpiScale);
    void endPaint();
    bool isPainting() const { return m_painting; }

    // The size a picture covers on the screen: its size / render scale x DPI scale, each step
    // rounded.
    static GP::Rect destinationBounds(const Picture& picture, float renderScale, float dpiScale);

private:
    DETAIL::BlitTarget& m_target;
    GP::Rect m_paintRect;
    bool m_painting = false;
    float m_renderScale = 1.0f;
    float m_dpiScale = 1.0f;
    // The stretched copy of the last picture, kept to avoid an allocation per paint.
    Picture m_stretched;
};

}  // namespace Orv::UIA
