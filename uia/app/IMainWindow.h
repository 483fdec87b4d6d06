#pragma once

#include <cstdint>

namespace Orv::UIA {

// What the application needs of its main window; the first standalone window registers itself
// with Application::setMainWindow.
class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // Delivers a command as a native menu command: to the window first, then, unhandled, to the
    // application.
    virtual void deliverCommand(int32_t commandId) = 0;
    // Destroys the native window; the window then sends eWindowDestroyed.
    virtual void destroyNativeWindow() = 0;
    // Restores the window when it is minimised or hidden and brings it to the front.
    virtual void bringToFront() = 0;
};

}  // namespace Orv::UIA
