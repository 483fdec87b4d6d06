#pragma once

#include "gp/geometry/Point.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"
#include "uia/clipboard/ClipboardContent.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/dragdrop/DragDropEvents.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/window/StandaloneWindow.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {

// A window that takes drops: it records the drag events it gets and answers each hover with the
// effects in `accepts` (none refuses), naming itself as the drop's target. The hovers and exits it heard
// and where the last hover was can be read from another thread, one that moves the pointer while the
// UI thread is inside the system's drag loop.
class DropWindow : public StandaloneWindow {
public:
    struct tSeen {
        uint32_t type;
        GP::Point at;
        uint32_t effect;
        std::string text;
        std::vector<std::string> files;
        void* object = nullptr;
    };

    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type < eDragDropFirst || type > eDragDropLast) return StandaloneWindow::handleEvent(type, data, context);
        auto& event = *static_cast<tDragDropEventData*>(data);
        tSeen seen{type, {event.x, event.y}, event.resultEffect, {}, {}, nullptr};
        if (type == eDragHover) {
            event.resultEffect = accepts;
            event.target = this;
            lastHover = GP::Point{event.x, event.y};
            ++hovers;
        }
        if (type == eDragExit) ++exits;
        if (type == eDragDrop) {
            seen.text = event.data->text();
            seen.files = event.data->fileList();
            if (const InternalClipBoardFormat* internal = event.data->internalObject())
                seen.object = internal->object();
        }
        events.push_back(std::move(seen));
        return type != eDragHover || accepts != eDropNone;
    }

    size_t count(uint32_t type) const {
        return static_cast<size_t>(
            std::count_if(events.begin(), events.end(), [&](const tSeen& seen) { return seen.type == type; }));
    }
    const tSeen* dropped() const {
        auto found =
            std::find_if(events.begin(), events.end(), [](const tSeen& seen) { return seen.type == eDragDrop; });
        return found != events.end() ? &*found : nullptr;
    }
    void clear() {
        events.clear();
        hovers = 0;
        exits = 0;
        lastHover = GP::Point{-1, -1};
    }

    uint32_t accepts = eDropCopy | eDropMove;
    std::vector<tSeen> events;
    std::atomic<size_t> hovers{0};
    std::atomic<size_t> exits{0};
    std::atomic<GP::Point> lastHover{GP::Point{-1, -1}};
};

// The object a drag starts from: it hears how the drag ended.
class DragSourceObject : public EventTarget {
public:
    bool handleEvent(uint32_t type, void* data, void*) override {
        if (type != eDragFinished) return false;
        finished.push_back(static_cast<tDragDropEventData*>(data)->resultEffect);
        return true;
    }
    std::vector<uint32_t> finished;
};

// Told of every drag event after its target.
class DragObserver : public EventTarget {
public:
    void handleNotification(uint32_t type, void*) override { types.push_back(type); }
    bool saw(uint32_t type) const { return std::find(types.begin(), types.end(), type) != types.end(); }
    std::vector<uint32_t> types;
};

inline std::shared_ptr<LocalDragData> textDrag(const std::string& text) {
    return std::make_shared<LocalDragData>(ClipboardContent::withText(text));
}

}  // namespace Orv::UIA::Testing
