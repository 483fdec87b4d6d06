/*
 * Drives a widget pane from the events of its platform window. Creation, resizing and scale
 * changes bring the canvas to the new measure and go through refresh, which updates the pane and
 * paints all of it; a timer event goes through tick, which paints just the region the update
 * collected. Both draw into the same canvas, which reaches the screen on the paint event or, for a
 * layered window, straight after painting.
 */
#include "wisp/core/Window.h"

#include "uia/app/EventCodes.h"
#include "uia/app/EventTimerManager.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowEvents.h"

namespace Orv::Wisp {

// PlatformWindow is the first base, so it is already constructed when WindowingPane takes a
// reference to it.
template <class PlatformWindow>
Window<PlatformWindow>::Window() : WindowingPane(static_cast<UIA::WindowBase&>(*this)) {}

template <class PlatformWindow>
Window<PlatformWindow>::~Window() {
    stopTimer();
}

template <class PlatformWindow>
void Window<PlatformWindow>::stopTimer() {
    if (m_timer) {
        if (UIA::EventTimerManager* timers = UIA::EventTimerManager::current()) {
            timers->removeTimer(m_timer);
        }
        m_timer = nullptr;
    }
}

template <class PlatformWindow>
bool Window<PlatformWindow>::handleEvent(uint32_t type, void* data, void* context) {
    switch (type) {
    case UIA::eWindowCreated:
        m_canvas.setScale(this->renderScale());
        this->invalidate();
        if (UIA::EventTimerManager* timers = UIA::EventTimerManager::current()) {
            // A repeated creation event would otherwise leave the earlier timer registered with no
            // pointer left to remove it.
            stopTimer();
            m_timer = timers->addTimer(this, 0, kTimerPriority);
        }
        [[fallthrough]];
    case UIA::eResized: {
        const GP::Size client = PlatformWindow::size();
        setSize(client.width, client.height);
        m_canvas.resize(client);
        refresh();
        // The platform handler runs in either case; a resize counts as handled whatever it
        // answers.
        return PlatformWindow::handleEvent(type, data, context) || type == UIA::eResized;
    }
    case UIA::eAboutToShow: refresh(); return PlatformWindow::handleEvent(type, data, context);
    case UIA::eTimer: tick(); return true;
    case UIA::ePaint:
        if (!this->isLayered() && data) {
            static_cast<UIA::DeviceContext*>(data)->blitPicture(m_canvas.picture());
        }
        return true;
    case UIA::eScaleChanged:
        if (data) {
            m_canvas.setScale(static_cast<const UIA::tScaleChangedEventData*>(data)->renderScale);
        }
        refresh();
        return true;
    case UIA::eWindowDestroyed: stopTimer(); return PlatformWindow::handleEvent(type, data, context);
    case UIA::eQuerySizeLimits:
    case UIA::eQueryZoomSize: return PlatformWindow::handleEvent(type, data, context);
    // The pane gets the event only when the platform window answers false.
    default: return PlatformWindow::handleEvent(type, data, context) || dispatchEvent(type, data);
    }
}

template <class PlatformWindow>
void Window<PlatformWindow>::refresh() {
    m_dirty.clear();
    update(m_dirty);
    if (!m_dirty.isEmpty()) {
        this->invalidateRegion(m_dirty);
    }
    if (hasArea()) {
        paint(m_canvas, GP::Region());
        this->invalidate();
        showCanvas();
    }
}

template <class PlatformWindow>
void Window<PlatformWindow>::tick() {
    tickTimers();
    m_dirty.clear();
    update(m_dirty);
    // Returning here also keeps an empty region from paint, where refresh passes one to mean the
    // whole pane.
    if (m_dirty.isEmpty()) {
        return;
    }
    this->invalidateRegion(m_dirty);
    if (hasArea()) {
        paint(m_canvas, m_dirty);
        showCanvas();
    }
}

template <class PlatformWindow>
bool Window<PlatformWindow>::hasArea() const {
    return Pane::size().width > 0 && Pane::size().height > 0;
}

template <class PlatformWindow>
void Window<PlatformWindow>::showCanvas() {
    if (this->isLayered()) {
        this->updateLayered(m_canvas.picture());
    }
}

// The members are defined in this .cpp, so another platform window type needs its own
// instantiation here to link.
template class Window<UIA::StandaloneWindow>;

}  // namespace Orv::Wisp
