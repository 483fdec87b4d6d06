#include "uia/platform/win32/DragDropWin32.h"

#include "gp/common/Trace.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/input/Modifiers.h"
#include "uia/platform/win32/DataObjectWin32.h"
#include "uia/platform/win32/DropSourceWin32.h"
#include "uia/platform/win32/DropTargetWin32.h"
#include "uia/platform/win32/WindowImplBaseWin32.h"
#include "uia/window/WindowBase.h"

#include <algorithm>
#include <string>

namespace Orv::UIA::DETAIL {

namespace {

constexpr const char* kTraceChannel = "DragDrop";
constexpr DWORD kAnyButton = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

// OLE's drop effects are the layer's numbers; the table keeps the two apart all the same.
struct tEffectName {
    uint32_t effect;
    DWORD oleEffect;
};
constexpr tEffectName kEffects[] = {
    {eDropCopy, DROPEFFECT_COPY},
    {eDropMove, DROPEFFECT_MOVE},
    {eDropLink, DROPEFFECT_LINK},
};

}  // namespace

std::unique_ptr<DragDropWin32> DragDropWin32::start(HINSTANCE instance, const wchar_t* imageClass) {
    const HRESULT started = ::OleInitialize(nullptr);
    if (FAILED(started)) {
        GP::trace(kTraceChannel,
                  "OLE cannot start on the UI thread (" + std::to_string(started) + "): no drag and drop");
        return nullptr;
    }
    return std::unique_ptr<DragDropWin32>(new DragDropWin32(instance, imageClass));
}

DragDropWin32::DragDropWin32(HINSTANCE instance, const wchar_t* imageClass)
    : m_instance(instance), m_imageClass(imageClass) {
    MessageLoop::current().addSource(this);
}

DragDropWin32::~DragDropWin32() {
    MessageLoop::current().removeSource(this);
    for (DropTargetWin32* target : m_targets) letGoOf(*target);
    ::OleUninitialize();
}

uint32_t DragDropWin32::effectsOf(DWORD oleEffects) {
    uint32_t effects = eDropNone;
    for (const tEffectName& name : kEffects) {
        if ((oleEffects & name.oleEffect) != 0) effects |= name.effect;
    }
    return effects;
}

DWORD DragDropWin32::dropEffectsOf(uint32_t effects) {
    DWORD oleEffects = DROPEFFECT_NONE;
    for (const tEffectName& name : kEffects) {
        if ((effects & name.effect) != 0) oleEffects |= name.oleEffect;
    }
    return oleEffects;
}

uint32_t DragDropWin32::modifiersOf(DWORD keyState) {
    return ((keyState & MK_SHIFT) != 0 ? eModifierShift : 0u) | ((keyState & MK_CONTROL) != 0 ? eModifierCtrl : 0u) |
           ((keyState & MK_ALT) != 0 ? eModifierAlt : 0u);
}

bool DragDropWin32::startDrag(WindowBase& window, EventTarget& source, std::shared_ptr<LocalDragData> data,
                              uint32_t allowedEffects, const Picture* image) {
    auto* origin = dynamic_cast<WindowImplBaseWin32*>(window.impl());
    if (m_drag || data == nullptr || origin == nullptr || origin->hwnd() == nullptr ||
        !::IsWindowVisible(origin->hwnd())) {
        return false;
    }
    ComReference<DataObjectWin32> object(new DataObjectWin32(*data));
    ComReference<DropSourceWin32> dropSource(new DropSourceWin32(*this));
    tDrag drag;
    drag.source = &source;
    drag.data = data;
    drag.origin = origin;
    drag.object = object.get();
    if (image != nullptr) drag.image = std::make_unique<DragImageWin32>(m_instance, m_imageClass, *image);
    m_drag = std::move(drag);
    DWORD performed = DROPEFFECT_NONE;
    const HRESULT result = ::DoDragDrop(object.get(), dropSource.get(), dropEffectsOf(allowedEffects), &performed);
    dropSource->detach();
    tDrag ended = std::move(*m_drag);
    m_drag.reset();
    ended.image.reset();
    if (FAILED(result) && !ended.asked) {
        GP::trace(kTraceChannel, "the drag could not start (" + std::to_string(result) + ")");
        return false;
    }
    const uint32_t chosen = effectsOf(performed) & allowedEffects;
    uint32_t effect = eDragNotDropped;
    if (ended.cancelled) {
        effect = eDragCancelled;
    } else if (result == DRAGDROP_S_DROP && chosen != eDropNone) {
        effect = chosen;
    }
    m_finished.push_back({ended.source, std::move(ended.data), allowedEffects, effect, ended.origin});
    return true;
}

void DragDropWin32::forget(EventTarget& object) {
    if (m_drag && m_drag->source == &object) {
        m_drag->source = nullptr;
        m_drag->cancelled = true;
    }
    for (tFinished& finished : m_finished) {
        if (finished.source == &object) finished.source = nullptr;
    }
    for (DropTargetWin32* target : m_targets) target->forget(object);
}

void DragDropWin32::acceptDropsOn(WindowImplBaseWin32& window) {
    auto* target = new DropTargetWin32(*this, window);
    const HRESULT registered = ::RegisterDragDrop(window.hwnd(), target);
    if (registered != S_OK) {
        GP::trace(kTraceChannel, "the window cannot take drops (" + std::to_string(registered) + ")");
        target->Release();
        return;
    }
    m_targets.push_back(target);
}

void DragDropWin32::windowGone(WindowImplBaseWin32& window) {
    if (m_drag && m_drag->origin == &window) {
        m_drag->origin = nullptr;
        m_drag->cancelled = true;
    }
    for (tFinished& finished : m_finished) {
        if (finished.origin == &window) finished.origin = nullptr;
    }
    auto found = std::find_if(m_targets.begin(), m_targets.end(),
                              [&](const DropTargetWin32* target) { return target->window() == &window; });
    if (found == m_targets.end()) return;
    DropTargetWin32* target = *found;
    m_targets.erase(found);
    letGoOf(*target);
}

void DragDropWin32::letGoOf(DropTargetWin32& target) {
    if (target.window() != nullptr && target.window()->hwnd() != nullptr) ::RevokeDragDrop(target.window()->hwnd());
    target.detach();
    target.Release();
}

std::optional<DragDropWin32::tLocalDrag> DragDropWin32::localDrag(IDataObject* object) const {
    if (!m_drag || object == nullptr || object != m_drag->object) return std::nullopt;
    return tLocalDrag{m_drag->data, m_drag->origin};
}

HRESULT DragDropWin32::continueDrag(bool escapePressed, DWORD keyState) {
    if (!m_drag) return DRAGDROP_S_CANCEL;
    m_drag->asked = true;
    if (escapePressed) m_drag->cancelled = true;
    if (m_drag->cancelled) return DRAGDROP_S_CANCEL;
    return (keyState & kAnyButton) == 0 ? DRAGDROP_S_DROP : S_OK;
}

void DragDropWin32::showFeedback() {
    if (m_drag && m_drag->image) m_drag->image->follow();
}

void DragDropWin32::dispatch(bool, GP::Clock::TimePoint) {
    // A source told of its drag's end may start the next one or go; each is taken from the list
    // before it is told.
    while (!m_finished.empty()) {
        tFinished finished = std::move(m_finished.front());
        m_finished.erase(m_finished.begin());
        tDragDropEventData event;
        event.data = finished.data.get();
        event.resultEffect = finished.effect;
        event.allowedEffects = finished.allowedEffects;
        deliver(finished.source, eDragFinished, event, finished.origin != nullptr ? finished.origin->owner() : nullptr);
    }
}

}  // namespace Orv::UIA::DETAIL
