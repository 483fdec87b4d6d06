/*
 * Copies a picture to a window's client area during a paint, one to one when it already has its
 * on-screen size and through a resampled copy when it does not. beginPaint stores the rectangle
 * and scales that blitPicture works from; after endPaint, blitPicture returns without touching the
 * target.
 */
#include "uia/window/DeviceContextImpl.h"

#include "uia/picture/PictureScaler.h"
#include "uia/window/BlitTarget.h"

#include <cmath>

namespace Orv::UIA {

void DeviceContextImpl::beginPaint(const GP::Rect& paintRect, float renderScale, float dpiScale) {
    m_paintRect = paintRect;
    m_renderScale = renderScale;
    m_dpiScale = dpiScale;
    m_painting = true;
}

void DeviceContextImpl::endPaint() {
    m_painting = false;
    m_paintRect = {};
}

GP::Rect DeviceContextImpl::destinationBounds(const Picture& picture, float renderScale, float dpiScale) {
    // Rounding to whole logical units first can change the result: 101 pixels at render scale 2
    // and DPI scale 1.5 give 51 logical, then 77, where a single step would give 76.
    auto scaled = [&](int32_t length) {
        float logical = static_cast<float>(std::lround(static_cast<float>(length) / renderScale));
        return static_cast<int32_t>(std::lround(logical * dpiScale));
    };
    return {0, 0, scaled(picture.width()), scaled(picture.height())};
}

void DeviceContextImpl::blitPicture(const Picture& picture) {
    if (!m_painting || picture.isEmpty()) return;
    GP::Rect destination = destinationBounds(picture, m_renderScale, m_dpiScale);
    GP::Rect area = m_paintRect.right == 0 || m_paintRect.bottom == 0 ? destination : m_paintRect;
    // The same coordinates serve as source and target, so clipping here also keeps the read inside
    // the picture.
    area = area.intersected(destination);
    if (area.isEmpty()) return;
    if (destination.width() == picture.width() && destination.height() == picture.height()) {
        m_target.blitPixels(picture, area, area.left, area.top);
        return;
    }
    // The render scale differs from the DPI scale: the whole picture is resampled once to the
    // destination size, then the painted part of it is copied.
    if (m_stretched.width() != destination.width() || m_stretched.height() != destination.height()) {
        m_stretched.allocate(destination.width(), destination.height());
    }
    if (m_stretched.isEmpty()) return;
    PictureScaler::resample(picture, m_stretched, false);
    m_target.blitPixels(m_stretched, area, area.left, area.top);
}

}  // namespace Orv::UIA
