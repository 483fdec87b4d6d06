#include "uia/window/Window.h"

#include "uia/app/EventCodes.h"
#include "uia/window/WindowImpl.h"
#include "uia/window/WindowImplCommon.h"
#include "uia/window/WindowSystem.h"

namespace Orv::UIA {

bool Window::create(const WindowCreationParams& params) { return createAs(eWindowRole::eWindow, params); }

bool Window::createAs(eWindowRole role, const WindowCreationParams& params) {
    WindowSystem* system = WindowSystem::current();
    if (system == nullptr || impl() != nullptr) return false;
    DETAIL::WindowImplCommon* created = system->createWindow(*this, role, params);
    return created != nullptr && created->hasNativeWindow();
}

void Window::show(bool visible) {
    DETAIL::WindowImpl* nativeSide = impl();
    if (nativeSide == nullptr) return;
    if (visible && !nativeSide->isVisible()) {
        // The handler may destroy the window, and with it this object when it goes with its
        // native window: the open dispatch postpones that deletion until endDispatch, after
        // which neither object is touched.
        nativeSide->beginDispatch();
        sendEvent(eAboutToShow, nullptr, this);
        const bool stillThere = impl() == nativeSide;
        if (stillThere) nativeSide->show(visible);
        nativeSide->endDispatch();
        return;
    }
    nativeSide->show(visible);
}

}  // namespace Orv::UIA
