#pragma once

#include "uia/app/IMainWindow.h"
#include "uia/window/MainWindow.h"

namespace Orv::UIA {

// The application's own top-level window. The first one created becomes the application's main
// window: closing it asks the application whether it may quit, and destroying it quits. A popup
// menu (WindowCreationParams::ePopupMenu) is none of that: it never becomes the main window and
// comes and goes without the application hearing of it.
class StandaloneWindow : public MainWindow, public IMainWindow {
public:
    ~StandaloneWindow() override;

    bool create(const WindowCreationParams& params) override;

    // eWindowDestroyed asks the application to quit (unless it already is quitting); eCloseRequest
    // is answered by the application's eQueryQuit; drag-and-drop events go to the application
    // with this window as context.
    bool handleEvent(uint32_t type, void* data, void* context) override;

    // IMainWindow
    void deliverCommand(int32_t commandId) override;
    void destroyNativeWindow() override { destroy(); }
    void bringToFront() override;

private:
    void leaveApplication();

    bool m_popupMenu = false;
};

}  // namespace Orv::UIA
