#pragma once

#include "uia/dragdrop/DragDropEvents.h"
#include "wisp/core/DropHandler.h"

#include <memory>
#include <utility>
#include <vector>

namespace Orv::Wisp {

// A widget's drop handlers and the one that took the drag now over it.
class DropHandlerSet {
public:
    void add(std::shared_ptr<DropHandler> handler, DropHandler::eKind kind);
    bool empty() const { return m_handlers.empty(); }

    // A drag hovers over the widget: the handlers for the kind of data dragged are asked first,
    // then those for any data; true when one took it (it becomes the current one).
    bool hover(Widget& widget, UIA::tDragDropEventData& event);
    // Hands the drop to the current handler; false without one.
    bool drop(Widget& widget, UIA::tDragDropEventData& event);
    // Tells the current handler that the drag left and forgets it; false without one.
    bool exit(Widget& widget);
    // Tells every handler that the drag left.
    void exitAll(Widget& widget);

private:
    std::vector<std::pair<DropHandler::eKind, std::shared_ptr<DropHandler>>> m_handlers;
    std::shared_ptr<DropHandler> m_current;
};

}  // namespace Orv::Wisp
