#pragma once

#include "uia/platform/x11/WindowImplX11.h"

namespace Orv::UIA::DETAIL {

// A main window of the application: an ordinary top-level window for the window manager, shown in
// task lists, not tied to another window.
class MainWindowImplX11 : public WindowImplX11 {
public:
    using WindowImplX11::WindowImplX11;

protected:
    void announceWindowType() override;
};

}  // namespace Orv::UIA::DETAIL
