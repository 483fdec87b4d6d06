#include "uia/dragdrop/DropFollower.h"

#include "uia/app/EventCodes.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/dragdrop/DropEffects.h"
#include "uia/window/DispatchGuard.h"
#include "uia/window/WindowImplCommon.h"

#include <utility>

namespace Orv::UIA::DETAIL {

DropFollower::DropFollower(DragDrop& dragDrop, WindowImplCommon& window, std::shared_ptr<DragData> data)
    : m_dragDrop(dragDrop), m_window(&window), m_data(std::move(data)) {}

uint32_t DropFollower::hover(tDragDropEventData hover, uint32_t allowedEffects, uint32_t requested) {
    if (isOver()) return eDropNone;
    hover.data = m_data.get();
    hover.allowedEffects = allowedEffects;
    m_allowedEffects = allowedEffects;
    WindowImplCommon* window = m_window;
    DispatchGuard guard(window);
    const bool handled = window->sendEvent(eDragHover, &hover, false);
    if (isOver()) return eDropNone;
    m_dragDrop.notifyObservers(eDragHover, hover);
    if (isOver()) return eDropNone;
    EventTarget* chosen =
        hover.target != nullptr ? hover.target : (hover.candidates.empty() ? nullptr : hover.candidates.front());
    const uint32_t effect = oneDropEffectOf(hover.resultEffect & allowedEffects, requested);
    const bool accepts = handled && chosen != nullptr && effect != eDropNone;
    if (!accepts || chosen != m_target) exitTarget();
    if (isOver()) return eDropNone;
    m_target = accepts ? chosen : nullptr;
    m_acceptedEffect = accepts ? effect : static_cast<uint32_t>(eDropNone);
    m_last = hover;
    return m_acceptedEffect;
}

uint32_t DropFollower::drop() {
    if (isOver()) return eDropNone;
    if (m_target == nullptr || m_acceptedEffect == eDropNone) {
        end();
        return eDropNone;
    }
    tDragDropEventData dropped = m_last;
    dropped.resultEffect = m_acceptedEffect;
    dropped.target = m_target;
    WindowImplCommon* window = m_window;
    DispatchGuard guard(window);
    const bool handled = m_dragDrop.deliver(dropped.target, eDragDrop, dropped, window->owner());
    if (isOver()) return eDropNone;
    const uint32_t performed = oneDropEffectOf(dropped.resultEffect & m_allowedEffects, m_acceptedEffect);
    end();
    return handled ? performed : static_cast<uint32_t>(eDropNone);
}

void DropFollower::exitTarget() {
    if (isOver() || m_target == nullptr) return;
    tDragDropEventData exit = m_last;
    exit.target = std::exchange(m_target, nullptr);
    exit.resultEffect = eDropNone;
    WindowImplCommon* window = m_window;
    DispatchGuard guard(window);
    m_dragDrop.deliver(exit.target, eDragExit, exit, window->owner());
}

void DropFollower::end() {
    exitTarget();
    m_window = nullptr;
}

void DropFollower::windowGone() {
    m_target = nullptr;
    m_window = nullptr;
}

void DropFollower::forget(EventTarget& object) {
    if (m_target == &object) m_target = nullptr;
}

}  // namespace Orv::UIA::DETAIL
