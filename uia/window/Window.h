#pragma once

#include "uia/window/WindowBase.h"
#include "uia/window/WindowCreationParams.h"

namespace Orv::UIA {

enum class eWindowRole;

// A window that can be created and shown.
class Window : public WindowBase {
public:
    // Makes the native window through the running window system; false when none runs, the window
    // was already created or the window system refused.
    virtual bool create(const WindowCreationParams& params);
    // Showing a window that is not yet visible first sends it eAboutToShow.
    void show(bool visible = true);

protected:
    bool createAs(eWindowRole role, const WindowCreationParams& params);
};

}  // namespace Orv::UIA
