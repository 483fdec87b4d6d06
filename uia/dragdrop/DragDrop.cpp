/*
 * Routes drag events to a target and then to a list of registered observers. The target and the
 * observers share one event structure, so observers see what the target wrote into it. Observers
 * are held as plain pointers and must be removed before they are destroyed.
 */
#include "uia/dragdrop/DragDrop.h"

#include "uia/app/EventTarget.h"
#include "uia/window/WindowSystem.h"

#include <algorithm>

namespace Orv::UIA {

DragDrop* DragDrop::current() {
    WindowSystem* system = WindowSystem::current();
    return system != nullptr ? system->dragDrop() : nullptr;
}

void DragDrop::addObserver(EventTarget& observer) {
    if (std::find(m_observers.begin(), m_observers.end(), &observer) == m_observers.end()) {
        m_observers.push_back(&observer);
    }
}

void DragDrop::removeObserver(EventTarget& observer) { std::erase(m_observers, &observer); }

void DragDrop::notifyObservers(uint32_t type, tDragDropEventData& data) {
    // An observer may remove itself or another while it is told.
    const std::vector<EventTarget*> observers = m_observers;
    for (EventTarget* observer : observers) {
        // Only the address is compared, so an observer removed earlier in this round is skipped
        // without being touched.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end()) {
            observer->notifyEvent(type, &data);
        }
    }
}

bool DragDrop::deliver(EventTarget* target, uint32_t type, tDragDropEventData& data, void* context) {
    const bool handled = target != nullptr && target->sendEvent(type, &data, context);
    notifyObservers(type, data);
    return handled;
}

}  // namespace Orv::UIA
