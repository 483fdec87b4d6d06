/*
 * Creates the window through createAs, fixing its role as a main window.
 */
#include "uia/window/MainWindow.h"

#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

bool MainWindow::create(const WindowCreationParams& params) { return createAs(eWindowRole::eMainWindow, params); }

}  // namespace Orv::UIA
