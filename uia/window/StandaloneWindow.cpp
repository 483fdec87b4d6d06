/*
 * Ties a top-level window to the life of the application. The first window created is registered
 * as the main window, a close request is answered by the application's quit query, and destruction
 * turns into a quit request. Popup menus take none of these paths: m_popupMenu is set before the
 * native window is made, so handleEvent already turns away the events sent during creation.
 */
#include "uia/window/StandaloneWindow.h"

#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/window/DispatchGuard.h"
#include "uia/window/WindowImpl.h"
#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

// The base destructor takes the native window down without events, so handleEvent never sees
// eWindowDestroyed on this path, and the application would be left pointing at a deleted main
// window.
StandaloneWindow::~StandaloneWindow() { leaveApplication(); }

bool StandaloneWindow::create(const WindowCreationParams& params) {
    m_popupMenu = (params.styleFlags & WindowCreationParams::ePopupMenu) != 0;
    if (!createAs(eWindowRole::eStandaloneWindow, params)) return false;
    if (m_popupMenu) return true;
    Application* application = currentApplication();
    if (application != nullptr && application->mainWindow() == nullptr) application->setMainWindow(this);
    return true;
}

void StandaloneWindow::leaveApplication() {
    Application* application = currentApplication();
    // Only the registered window clears the entry; another window that goes leaves it alone.
    if (application != nullptr && application->mainWindow() == this) application->setMainWindow(nullptr);
}

bool StandaloneWindow::handleEvent(uint32_t type, void* data, void*) {
    Application* application = currentApplication();
    if (application == nullptr || m_popupMenu) return false;
    // The guard is destroyed last, after every use of this object: its end may hand this object
    // to the loop for deletion.
    DETAIL::DispatchGuard guard(impl());
    if (type == eWindowDestroyed) {
        leaveApplication();
        if (application->isQuitting()) return false;
        application->requestQuit();
        return true;
    }
    if (type == eCloseRequest) {
        static_cast<tAllowEventData*>(data)->allow = application->queryQuit() ? 1 : 0;
        return true;
    }
    if (type >= eDragDropFirst && type <= eDragDropLast) return application->deliverEvent(type, data, this);
    return false;
}

void StandaloneWindow::deliverCommand(int32_t commandId) {
    tCommandEventData command{commandId};
    // With a native window this object hears the command first and the application only when it
    // was not handled here; without one the command goes straight to the application.
    if (impl() != nullptr) {
        impl()->sendEvent(eCommand, &command, true);
    } else if (Application* application = currentApplication()) {
        application->sendEvent(eCommand, &command, nullptr);
    }
}

void StandaloneWindow::bringToFront() {
    if (impl() == nullptr) return;
    if (!impl()->isNormal()) impl()->restore();
    show(true);
    impl()->raise();
    impl()->focus();
}

}  // namespace Orv::UIA
