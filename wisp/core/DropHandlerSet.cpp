/*
 * Picks which of a widget's drop handlers takes a drag and sends the rest of that drag to it. Each
 * hover() settles the current handler anew; drop() uses it but does not forget it, so exit() is
 * still due after a drop.
 */
#include "wisp/core/DropHandlerSet.h"

#include "uia/dragdrop/DragData.h"

namespace Orv::Wisp {

namespace {

bool carries(const UIA::DragData* data, DropHandler::eKind kind) {
    if (data == nullptr) return false;
    switch (kind) {
    case DropHandler::eKind::eText: return data->hasText();
    case DropHandler::eKind::eFileList: return data->hasFileList();
    case DropHandler::eKind::eInternalObject: return data->internalObject() != nullptr;
    // Handlers for any data are left to the second round of hover(); a true here would ask them
    // twice.
    case DropHandler::eKind::eAny: return false;
    }
    return false;
}

}  // namespace

void DropHandlerSet::add(std::shared_ptr<DropHandler> handler, DropHandler::eKind kind) {
    if (handler) m_handlers.emplace_back(kind, std::move(handler));
}

bool DropHandlerSet::hover(Widget& widget, UIA::tDragDropEventData& event) {
    // A handler may add handlers while it is asked: the list is walked as it stood.
    const auto handlers = m_handlers;
    for (const bool general : {false, true}) {
        for (const auto& [kind, handler] : handlers) {
            const bool asked = general ? kind == DropHandler::eKind::eAny : carries(event.data, kind);
            if (asked && handler->acceptsDrag(widget, event)) {
                m_current = handler;
                return true;
            }
        }
    }
    m_current.reset();
    return false;
}

bool DropHandlerSet::drop(Widget& widget, UIA::tDragDropEventData& event) {
    // The local copy keeps the handler alive even if its drop() changes the current one.
    const std::shared_ptr<DropHandler> current = m_current;
    if (!current) return false;
    current->drop(widget, event);
    return true;
}

bool DropHandlerSet::exit(Widget& widget) {
    // The move empties m_current before the handler runs, so a nested exit() finds nothing to
    // tell.
    const std::shared_ptr<DropHandler> current = std::move(m_current);
    if (!current) return false;
    current->dragExited(widget);
    return true;
}

void DropHandlerSet::exitAll(Widget& widget) {
    const auto handlers = m_handlers;
    for (const auto& entry : handlers) entry.second->dragExited(widget);
}

}  // namespace Orv::Wisp
