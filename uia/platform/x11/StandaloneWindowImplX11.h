#pragma once

#include "uia/platform/x11/MainWindowImplX11.h"

namespace Orv::UIA::DETAIL {

// The application's standalone window, which can also cover the whole screen.
class StandaloneWindowImplX11 : public MainWindowImplX11 {
public:
    using MainWindowImplX11::MainWindowImplX11;

protected:
    bool nativeSetFullScreen(bool fullScreen) override;
};

}  // namespace Orv::UIA::DETAIL
