#pragma once

#include "gp/geometry/Point.h"
#include "uia/app/EventCodes.h"
#include "uia/app/EventTarget.h"
#include "uia/clipboard/ClipboardContent.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/dragdrop/DragDropEvents.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowCreationParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {

// The two windows every drag test makes, in screen pixels, and the points of a drag in them.
constexpr int kDragWindowWidth = 200;
constexpr int kDragWindowHeight = 160;
constexpr GP::Point kFirstWindowAt{60, 60};
constexpr GP::Point kSecondWindowAt{360, 60};
// Where the drags start inside the first window, and where they end in the second.
constexpr GP::Point kStartPoint{20, 20};
constexpr GP::Point kHoverPoint{50, 40};
constexpr GP::Point kDropPoint{60, 50};
// The scan code of Escape.
constexpr uint16_t kEscape = 0x01;

// A fixed-size window of the drag tests' size at `at` that takes drops.
inline WindowCreationParams dropWindowParams(GP::Point at) {
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                   WindowCreationParams::ePositionGiven;
    params.styleFlags = WindowCreationParams::eFixedSize | WindowCreationParams::eAcceptDrops;
    params.rect = GP::Rect::fromSize(at.x, at.y, kDragWindowWidth, kDragWindowHeight);
    return params;
}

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

// A drag from the first of two windows of ours to the second, the same on every window system.
struct tBetweenWindowsCase {
    const char* name;
    std::shared_ptr<LocalDragData> data;
    uint32_t allowed;
    uint32_t accepts;
    uint32_t finalEffect;
};

// Text and `paths` (absolute paths of the system the test runs on) dropped, refused, and asked
// for an effect the source does not allow.
inline std::vector<tBetweenWindowsCase> betweenWindowsCases(const std::vector<std::string>& paths) {
    return {
        {"text, copied", textDrag("Arden Q32 ✓"), eDropCopy | eDropMove, eDropCopy | eDropMove, eDropCopy},
        {"files, the target moves", std::make_shared<LocalDragData>(*ClipboardContent::withFileList(paths)),
         eDropCopy | eDropMove, eDropMove, eDropMove},
        {"the target refuses", textDrag("refused"), eDropCopy, eDropNone, eDragNotDropped},
        {"the target wants what the source does not allow", textDrag("link only"), eDropCopy, eDropLink,
         eDragNotDropped},
    };
}

// The windows, the source and the observer before a case's drag.
inline void prepareBetweenWindows(const tBetweenWindowsCase& drag, DropWindow& first, DropWindow& second,
                                  DragSourceObject& source, DragObserver& observer) {
    first.clear();
    second.clear();
    source.finished.clear();
    observer.types.clear();
    second.accepts = drag.accepts;
}

// After the drag was dropped on the second window at `dropPoint`: the second heard hovers, the
// drop with the data and an exit after it; the first heard the drag pass; the source heard the
// effect; the observer heard it all.
inline void expectDroppedBetweenWindows(const tBetweenWindowsCase& drag, const DropWindow& first,
                                        const DropWindow& second, const DragSourceObject& source,
                                        const DragObserver& observer, GP::Point dropPoint) {
    EXPECT_EQ(source.finished, std::vector<uint32_t>{drag.finalEffect});
    for (const uint32_t type : {eDragHover, eDragExit, eDragFinished}) EXPECT_TRUE(observer.saw(type)) << type;
    EXPECT_GE(second.count(eDragHover), 1u);
    EXPECT_GE(first.count(eDragHover), 1u);
    EXPECT_EQ(first.count(eDragDrop), 0u);
    const bool dropped = drag.finalEffect != eDragNotDropped;
    ASSERT_EQ(second.count(eDragDrop), dropped ? 1u : 0u);
    if (!dropped) return;
    const DropWindow::tSeen& drop = *second.dropped();
    EXPECT_EQ(drop.at, dropPoint);
    EXPECT_EQ(drop.effect, drag.finalEffect);
    EXPECT_EQ(drop.text, drag.data->text());
    EXPECT_EQ(drop.files, drag.data->fileList());
    EXPECT_EQ(drop.object, nullptr);
    EXPECT_EQ(second.events.back().type, eDragExit);
    EXPECT_TRUE(observer.saw(eDragDrop));
}

}  // namespace Orv::UIA::Testing
