#pragma once

namespace Orv::UIA {

class Picture;

// What a window's ePaint handler draws with: its back-buffer picture goes to the window's
// invalid part.
class DeviceContext {
public:
    virtual ~DeviceContext() = default;

    // Copies the picture (client size x render scale, BGRA with straight alpha) to the screen,
    // stretched when the render scale differs from the DPI scale. Nothing outside a paint.
    virtual void blitPicture(const Picture& picture) = 0;
    virtual float renderScale() const = 0;
};

}  // namespace Orv::UIA
