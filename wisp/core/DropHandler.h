#pragma once

#include "uia/dragdrop/DragDropEvents.h"

namespace Orv::Wisp {

class Widget;

// What a widget does with a drag over it. A widget tries its handlers when a drag hovers over it:
// first those registered for the kind of data dragged, then those for any data, and the first that
// accepts is the one that gets the drop and hears when the drag leaves.
class DropHandler {
public:
    enum class eKind { eAny, eText, eFileList, eInternalObject };

    virtual ~DropHandler() = default;

    // Whether the drag is taken at the event's position (widget coordinates); a handler that takes
    // it sets the event's resultEffect to one of its allowedEffects.
    virtual bool acceptsDrag(Widget& widget, UIA::tDragDropEventData& event) = 0;
    // The drag was dropped on the widget; the event's data has what it carries.
    virtual void drop(Widget& widget, UIA::tDragDropEventData& event) = 0;
    // The drag left the widget, was dropped, or ended elsewhere.
    virtual void dragExited(Widget& widget) { static_cast<void>(widget); }
};

}  // namespace Orv::Wisp
