// A drag from one window of ours onto a window of widgets, through XDND on the X server: the pane
// offers the hover to the widget under the pointer, whose drop handler takes the drop.
#include "../../uia/window-shared/WindowTestDriver.h"
#include "../window-shared/WidgetAppModule.h"

#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/dragdrop/DragData.h"
#include "uia/dragdrop/DragDrop.h"
#include "uia/dragdrop/LocalDragData.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowImpl.h"
#include "wisp/core/App.h"
#include "wisp/core/DropHandler.h"
#include "wisp/core/Window.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/widgets/Bar.h"
#include "wisp/widgets/Label.h"

#include <gtest/gtest.h>

namespace Orv::Wisp {
namespace {

using GP::InternedName;

// The buttons are passed to the driver by this number, both in the press that starts a drag and in
// the release that ends it.
constexpr uint32_t kLeftButton = 1;  // X's button numbering
constexpr GP::Size kClient{200, 60};
// Width of each label, equal to the 100 in kStyle, so two of them fill the 200 of kClient and the
// right label begins at x = 100.
constexpr int32_t kHalf = 100;
// Both points lie over the right label, which spans x from 100 to 200. They differ so that a
// second motion arrives while the same widget is already hovered.
const GP::Point kInsideTarget{140, 30};
const GP::Point kStillInsideTarget{150, 35};

constexpr const char* kStyle = R"(
Bar.panel { background-color: #FFFFFF; }
Label.half { width: 100; foreground-color: #000000; font-size: 12; }
)";

class TextDropHandler : public DropHandler {
public:
    // Keeps the position as the pane hands it over, for the test to compare. The effect set here
    // is the one the source must later report as the result of the drag.
    bool acceptsDrag(Widget&, UIA::tDragDropEventData& event) override {
        lastHover = {event.x, event.y};
        event.resultEffect = UIA::eDropCopy;
        return true;
    }
    // Copies the text during the call, so the test does not depend on how long the event's data
    // lives.
    void drop(Widget&, UIA::tDragDropEventData& event) override { dropped.push_back(event.data->text()); }
    void dragExited(Widget&) override { ++exits; }

    GP::Point lastHover;
    std::vector<std::string> dropped;
    int exits = 0;
};

class DragSourceObject : public UIA::EventTarget {
public:
    // Keeps the resulting effect of each finished drag and claims no other event, so an empty list
    // means that the drag has not ended yet.
    bool handleEvent(uint32_t type, void* data, void*) override {
        if (type == UIA::eDragFinished) finished.push_back(static_cast<UIA::tDragDropEventData*>(data)->resultEffect);
        return type == UIA::eDragFinished;
    }
    std::vector<uint32_t> finished;
};

class WidgetDropX11Test : public testing::Test {
protected:
    void SetUp() override {
        driver = UIA::Testing::makeDriver();
        // GTEST_SKIP leaves SetUp at once, yet TearDown still runs. The started flag therefore
        // tells TearDown whether there is a driver session to release and stop.
        if (!driver->start()) GTEST_SKIP() << "no X server";
        started = true;
        ASSERT_TRUE(module.init());
        ManagerContainer::createInstance(programResources());
        ASSERT_TRUE(ManagerContainer::instance().styleManager().styleSheet().loadFromString(kStyle));

        UIA::WindowCreationParams params;
        params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                       UIA::WindowCreationParams::ePositionGiven;
        params.styleFlags = UIA::WindowCreationParams::eFixedSize;
        // The source takes y from 60 to 120 and the target y from 200 to 260, so the two do not
        // overlap and the pointer has to leave one to enter the other.
        params.rect = GP::Rect::fromSize(40, 60, kClient.width, kClient.height);
        ASSERT_TRUE(source.create(params));
        source.show();

        // The same parameters serve the second window, and only this one is created to accept
        // drops.
        params.styleFlags |= UIA::WindowCreationParams::eAcceptDrops;
        params.rect = GP::Rect::fromSize(40, 200, kClient.width, kClient.height);
        ASSERT_TRUE(target.create(params));
        auto panel = std::make_shared<Bar>();
        panel->setup(Bar::eLeftToRight, InternedName("panel"));
        target.setRoot(panel, InternedName("Panel"));
        panel->addChild(InternedName("Left"), left);
        left->setup("left", InternedName("half"));
        panel->addChild(InternedName("Right"), right);
        right->setup("right", InternedName("half"));
        // Only the right label gets a handler, so a hover matched to the left label or to the
        // panel would leave the handler's records empty.
        right->addDropHandler(handler, DropHandler::eKind::eText);
        target.show();
        driver->attach(target);
        driver->attach(source);
    }
    void TearDown() override {
        // A test that stopped between press and release would leave the button held on the server,
        // so it is let go before the windows are destroyed.
        if (started) driver->button(kLeftButton, false);
        target.destroy();
        source.destroy();
        module.exit(true);
        if (started) driver->stop();
    }

    // Presses in the source window, starts a drag of text there and moves into the target window.
    void dragIntoTarget(const std::string& text) {
        // Driver positions count from the source window's client area, so this presses inside the
        // source.
        driver->moveTo(10, 10);
        driver->button(kLeftButton, true);
        driver->settle();
        ASSERT_TRUE(UIA::DragDrop::current()->startDrag(
            source, sourceObject, std::make_shared<UIA::LocalDragData>(UIA::ClipboardContent::withText(text)),
            UIA::eDropCopy, nullptr));
        // The target's points are shifted by the distance between the two client areas, read back
        // in pixels. With the windows where they were asked for and one pixel to a unit, the shift
        // is (0, 140) and {140, 30} becomes (140, 170).
        const GP::Rect from = source.impl()->rect(UIA::DETAIL::WindowImpl::eClient | UIA::DETAIL::WindowImpl::ePixels);
        const GP::Rect to = target.impl()->rect(UIA::DETAIL::WindowImpl::eClient | UIA::DETAIL::WindowImpl::ePixels);
        for (const GP::Point point : {kInsideTarget, kStillInsideTarget}) {
            driver->moveTo(to.left - from.left + point.x, to.top - from.top + point.y);
            driver->settle();
        }
    }
    void release() {
        driver->button(kLeftButton, false);
        // The end of the drag may need several rounds of messages. The limit of ten makes a finish
        // that never comes fail the test's expectation instead of hanging it.
        for (int round = 0; round < 10 && sourceObject.finished.empty(); ++round) driver->settle();
    }

    std::unique_ptr<UIA::Testing::WindowTestDriver> driver;
    bool started = false;
    Testing::WidgetAppModule module;
    UIA::StandaloneWindow source;
    Window<UIA::StandaloneWindow> target;
    std::shared_ptr<Label> left = std::make_shared<Label>();
    std::shared_ptr<Label> right = std::make_shared<Label>();
    std::shared_ptr<TextDropHandler> handler = std::make_shared<TextDropHandler>();
    DragSourceObject sourceObject;
};

TEST_F(WidgetDropX11Test, TheDropReachesTheHandlerOfTheWidgetUnderThePointer) {
    dragIntoTarget("dropped on a widget");
    // The handler hears positions relative to its widget: 150 - 100 = 50 across, and 35 down
    // unchanged, taken from the second motion.
    EXPECT_EQ(handler->lastHover, (GP::Point{kStillInsideTarget.x - kHalf, kStillInsideTarget.y}));
    release();
    EXPECT_EQ(handler->dropped, std::vector<std::string>{"dropped on a widget"});
    // The drop also ends the hover, and the handler hears of that once, not once for the drop and
    // again for the end of the drag.
    EXPECT_EQ(handler->exits, 1);
    EXPECT_EQ(sourceObject.finished, std::vector<uint32_t>{UIA::eDropCopy});
}

// The widget that took the hover goes before the drop: the drop reaches nothing that is gone.
TEST_F(WidgetDropX11Test, AWidgetDestroyedDuringTheDragGetsNothingMore) {
    dragIntoTarget("too late");
    // The fixture holds the label too, so it has to let go as well before the widget is really
    // destroyed. The handler lives on in the fixture and can still be asked what it got.
    target.root()->removeChild(right.get());
    right.reset();
    release();
    EXPECT_TRUE(handler->dropped.empty());
    EXPECT_EQ(sourceObject.finished, std::vector<uint32_t>{UIA::eDragNotDropped});
}

}  // namespace
}  // namespace Orv::Wisp
