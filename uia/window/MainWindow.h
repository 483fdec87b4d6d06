#pragma once

#include "uia/window/Window.h"

namespace Orv::UIA {

// A top-level window of the application; window systems may decorate it as such.
class MainWindow : public Window {
public:
    bool create(const WindowCreationParams& params) override;
};

}  // namespace Orv::UIA
