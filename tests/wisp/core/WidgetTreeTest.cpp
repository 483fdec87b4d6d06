/*
 * Builds small trees of probe widgets in a real pane and checks what layout, painting, hit
 * testing, input, timers and drags do to them. Changes to a widget take effect in the pane's next
 * update, so the tests change the tree, run an update, and then send events or paint. Results come
 * back through what the probes and handlers record, through the pixels of the canvas, and through
 * the paint log that the root and the widgets made by the fixture share. Drags enter through the
 * pane, which picks a target, and the drop and exit are then sent to that target directly.
 */
#include "CoreTestSupport.h"

#include "uia/app/EventCodes.h"
#include "uia/dragdrop/LocalDragData.h"
#include "wisp/core/DropHandler.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"

#include <filesystem>
#include <string>

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::ProbeWidget;
using Testing::StyledFixture;

// Opaque ARGB values. The pixel checks compare the whole 32-bit word, so the alpha of 0xFF has to
// match as well as the colour.
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr int32_t kPaneSize = 40;

// A bare pane of 40 x 40 with a root probe and helpers to run passes and paint.
class TreeTest : public StyledFixture {
protected:
    void SetUp() override {
        StyledFixture::SetUp();
        pane.setSize(kPaneSize, kPaneSize);
        pane.setRoot(root, InternedName("root"));
    }
    // The element name serves both as the child's name in the tree and as its prefix in the log,
    // which is why a painted "left" appears as "left:paint". A failed insertion is reported with
    // EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    std::shared_ptr<ProbeWidget> add(Widget& parent, const char* element, uint32_t colour = 0) {
        auto widget = std::make_shared<ProbeWidget>(colour, &log, element);
        EXPECT_TRUE(parent.addChild(InternedName(element), widget));
        return widget;
    }
    // Returns the area that the update found in need of painting. Tests that only want sizes,
    // positions and flags settled ignore the result.
    GP::Region update() {
        GP::Region dirty;
        pane.update(dirty);
        return dirty;
    }
    // The update comes first so that the widgets are painted where they now belong. The empty
    // region passed to the paint stands for the whole pane, so its dirty region can be dropped
    // here.
    void paintAll() {
        canvas.resize({kPaneSize, kPaneSize});
        update();
        pane.paint(canvas, GP::Region());
    }
    // Meaningful only after paintAll(), which gives the canvas its size.
    uint32_t pixel(int32_t x, int32_t y) const { return canvas.picture().pixelAt(x, y); }
    UIA::MouseEventData at(int32_t x, int32_t y, int32_t kind) const {
        return {x, y, 0, UIA::MouseEventData::eLeft, kind};
    }
    void button(int32_t x, int32_t y, int32_t kind) {
        UIA::MouseEventData event = at(x, y, kind);
        pane.dispatchEvent(UIA::eMouseButton, &event);
    }
    // A drag is neither a press nor a release, so its kind is 0. The left button stays set in the
    // event, as it would while held down.
    void drag(int32_t x, int32_t y) {
        UIA::MouseEventData event = at(x, y, 0);
        pane.dispatchEvent(UIA::eMouseDrag, &event);
    }

    // Declared before the root because members are initialised in this order and the root takes
    // the log's address. Destruction runs the other way, so the log also outlives the pane and the
    // root.
    std::vector<std::string> log;
    Pane pane;
    std::shared_ptr<ProbeWidget> root = std::make_shared<ProbeWidget>(0, &log, "root");
    BackgroundDrawingCanvas canvas;
};

TEST_F(TreeTest, AWidgetCannotAdoptItselfOrAnAncestor) {
    auto child = add(*root, "child");
    auto grandchild = add(*child, "grandchild");
    // The three refusals cover an ancestor two levels up, the direct parent and the widget itself.
    // Each would close a loop in the tree, and a loop of shared pointers would never be freed. The
    // checks after them show that a refused call leaves the existing links alone.
    EXPECT_FALSE(grandchild->addChild(InternedName("loop"), root));
    EXPECT_FALSE(grandchild->addChild(InternedName("loop"), child));
    EXPECT_FALSE(child->addChild(InternedName("self"), child));
    EXPECT_EQ(child->parent(), root.get());
    EXPECT_EQ(grandchild->parent(), child.get());
    EXPECT_TRUE(grandchild->children().empty());
}

struct tSizeCase {
    const char* name;
    const char* style;
    GP::Size expected;
};

class DefaultSizeTest : public TreeTest, public testing::WithParamInterface<tSizeCase> {};

TEST_P(DefaultSizeTest, StyleRulesDecideTheSize) {
    loadStyle(GetParam().style);
    auto child = add(*root, "child");
    // The rule "Probe.probe" applies only to a widget with this style name, while plain "Probe"
    // rules do without it.
    child->setStyle(InternedName("probe"));
    update();
    EXPECT_EQ(child->size(), GetParam().expected);
}

// A probe without a rule is 18 x 18, and each case changes one direction only: a max-width of 10
// cuts 18 to 10 and leaves the height at 18. GoogleTest puts the case name into the test's name,
// so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Sizes, DefaultSizeTest,
                         testing::Values(tSizeCase{"NoRule", "Probe { }", {18, 18}},
                                         tSizeCase{"FixedWidth", "Probe { width: 30; }", {30, 18}},
                                         tSizeCase{"FixedHeight", "Probe.probe { height: 7; }", {18, 7}},
                                         tSizeCase{"MaximumBelowDefault", "Probe { max-width: 10; }", {10, 18}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeTest, PositionFromTheStylesheetMarksTheWidgetPositioned) {
    loadStyle("Probe#placed { x: 5; y: 9; }");
    auto placed = add(*root, "placed");
    placed->setStyle(InternedName("probe"));
    update();
    EXPECT_TRUE(placed->hasFlags(Widget::ePositioned));
    EXPECT_EQ(placed->absolutePosition(), (GP::Point{5, 9}));
}

TEST_F(TreeTest, HiddenAndDisabledWidgetsAreNotHitAndHiddenOnesNotShown) {
    auto parent = add(*root, "parent");
    auto child = add(*parent, "child");
    parent->setSize(20, 20);
    child->setSize(10, 10);
    update();
    EXPECT_EQ(pane.hitTest({5, 5}, UIA::eMouseButton, nullptr), child.get());

    // Only the parent is hidden, yet the child must lose its shown flag too, and the same point
    // then falls through to the root.
    parent->setVisible(false);
    EXPECT_TRUE(pane.dirtyBits() & Pane::eUpdateDue) << "hiding asks for a layout";
    update();
    EXPECT_FALSE(parent->hasFlags(Widget::eShown));
    EXPECT_FALSE(child->hasFlags(Widget::eShown));
    EXPECT_EQ(pane.hitTest({5, 5}, UIA::eMouseButton, nullptr), root.get());

    parent->setVisible(true);
    parent->setEnabled(false);
    EXPECT_TRUE(pane.dirtyBits() & Pane::eUpdateDue) << "disabling asks for a layout";
    update();
    EXPECT_TRUE(child->hasFlags(Widget::eShown));
    // The child's own enabled state was never touched; it is disabled in effect through its
    // parent. It stays visible, but a press on it reaches neither of the two.
    EXPECT_FALSE(child->isEnabledInEffect());
    button(5, 5, UIA::MouseEventData::ePress);
    EXPECT_TRUE(child->mouse.empty());
    EXPECT_TRUE(parent->mouse.empty());
}

TEST_F(TreeTest, PressMoveOffAndReleaseGivesNoClickReleasingOverGivesOne) {
    auto target = add(*root, "target");
    target->setSize(10, 10);
    update();
    // These codes combine an event with its button. Entering and leaving involve no button, so
    // they are recorded as the bare constants.
    const uint32_t press = Widget::mouseCode(Widget::eMousePressed, UIA::MouseEventData::eLeft);
    const uint32_t release = Widget::mouseCode(Widget::eMouseReleased, UIA::MouseEventData::eLeft);
    const uint32_t click = Widget::mouseCode(Widget::eMouseClicked, UIA::MouseEventData::eLeft);
    const uint32_t dragged = Widget::mouseCode(Widget::eMouseDragged, UIA::MouseEventData::eLeft);

    button(5, 5, UIA::MouseEventData::ePress);
    // The pressed widget keeps receiving the drag and the release although (30, 30) lies outside
    // its 10 x 10 area. Only the click depends on where the button is released.
    drag(30, 30);
    button(30, 30, UIA::MouseEventData::eRelease);
    EXPECT_EQ(target->mouse,
              (std::vector<uint32_t>{Widget::eMouseEntered, press, Widget::eMouseLeft, dragged, release}))
        << "the hover leaves the pressed widget before the drag is reported";
    target->mouse.clear();

    // The pointer left the widget during the first round, so this press reports entering again
    // before the press itself.
    button(5, 5, UIA::MouseEventData::ePress);
    button(5, 5, UIA::MouseEventData::eRelease);
    EXPECT_EQ(target->mouse, (std::vector<uint32_t>{Widget::eMouseEntered, press, release, click}));
    EXPECT_EQ(target->lastMouse.x, 5);
}

TEST_F(TreeTest, AnUpdateStopsAfterFivePasses) {
    int passes = 0;
    // Every pass asks for another layout, so without the limit this update would never end.
    root->setAfterUpdateAction([&passes](ProbeWidget& self) {
        ++passes;
        self.requestLayout();
    });
    pane.markDirty(Pane::eUpdateDue);
    update();
    EXPECT_EQ(passes, Pane::kMaxUpdatePasses);
    // The last pass asked for a layout too. That request is dropped, so the pane does not count as
    // due for an update again straight away.
    EXPECT_FALSE(pane.dirtyBits() & Pane::eUpdateDue);
}

TEST_F(TreeTest, EqualZIndexesPaintInInsertionOrderAndAHigherIndexIsOnTopForPaintAndHits) {
    auto first = add(*root, "first", kRed);
    auto second = add(*root, "second", kGreen);
    auto raised = add(*root, "raised", kBlue);
    for (const auto& widget : {first, second, raised}) {
        widget->setSize(10, 10);
    }
    raised->setZIndex(1);
    // All three lie on the same spot, so the pixel and the hit test can only tell which one is on
    // top.
    first->setPosition(0, 0);
    second->setPosition(0, 0);
    raised->setPosition(0, 0);
    // The raised widget was added last but is first in the list, so the z-order is what counts.
    root->removeChild(raised.get());
    // The local shared pointer keeps the widget alive between its removal and its return.
    root->addChild(InternedName("raised"), raised);
    root->removeChild(first.get());
    root->addChild(InternedName("first"), first);
    log.clear();
    paintAll();
    // The children are now listed as second, raised, first with z-indexes 0, 1, 0. Ordering by
    // index moves raised to the end and leaves second before first.
    EXPECT_EQ(log, (std::vector<std::string>{"root:paint", "second:paint", "first:paint", "raised:paint"}));
    EXPECT_EQ(pixel(5, 5), kBlue);
    EXPECT_EQ(pane.hitTest({5, 5}, UIA::eMouseButton, nullptr), raised.get());
    raised->setVisible(false);
    update();
    // Among equal indexes the one painted last is hit first, so paint order and hit order mirror
    // each other.
    EXPECT_EQ(pane.hitTest({5, 5}, UIA::eMouseButton, nullptr), first.get());
}

TEST_F(TreeTest, OnlyTheChangedWidgetIsRepainted) {
    auto left = add(*root, "left", kRed);
    auto right = add(*root, "right", kGreen);
    left->setSize(10, 10);
    right->setSize(10, 10);
    right->setPosition(20, 0);
    // This first full paint uses up the damage from building the tree, so the next update reports
    // only what changes after it.
    paintAll();
    EXPECT_EQ(pixel(25, 5), kGreen);
    right->requestRepaint();
    const GP::Region dirty = update();
    EXPECT_EQ(dirty.rectangles(), (std::vector<GP::Rect>{GP::Rect::fromSize(20, 0, 10, 10)}));
    log.clear();
    pane.paint(canvas, dirty);
    // The root is painted again because it lies beneath the damaged rectangle; the left widget
    // does not touch that rectangle and is skipped.
    EXPECT_EQ(log, (std::vector<std::string>{"root:paint", "right:paint"}));
}

TEST_F(TreeTest, OneShotTimersFireOnceAndSurviveANestedTick) {
    auto slow = add(*root, "slow");
    auto fast = add(*root, "fast");
    update();
    slow->setTimer(3);
    fast->setTimer(1);
    // The fast widget's handler runs a nested loop (as a message box does) whose ticks walk the
    // table again.
    fast->whileTimer = [this] {
        pane.tickTimers();
        pane.tickTimers();
    };
    pane.tickTimers();
    EXPECT_EQ(fast->timerFirings, 1);
    // One outer tick and two nested ones make the three that the slow timer needs, whichever of
    // the two widgets the outer walk visits first.
    EXPECT_EQ(slow->timerFirings, 1) << "the nested ticks counted the slow timer down";
    pane.tickTimers();
    EXPECT_EQ(slow->timerFirings, 1) << "a one-shot timer fires once";
    EXPECT_EQ(pane.widgetTimer(slow.get()), 0);
}

TEST_F(TreeTest, ATimerAskedForOutsideAPaneStartsWhenTheWidgetJoinsOne) {
    auto loose = std::make_shared<ProbeWidget>();
    // There is no pane to count this timer yet, so the widget has to hold the request until it
    // joins one.
    loose->setTimer(2);
    root->addChild(InternedName("loose"), loose);
    update();
    EXPECT_EQ(pane.widgetTimer(loose.get()), 2);
    loose->setVisible(false);
    update();
    pane.tickTimers();
    EXPECT_EQ(pane.widgetTimer(loose.get()), 2) << "hidden widgets' timers wait";
}

TEST_F(TreeTest, KeysGoToTheFocusedWidgetAndItsAncestors) {
    auto outer = add(*root, "outer");
    auto inner = add(*outer, "inner");
    outer->setSize(20, 20);
    inner->setSize(10, 10);
    outer->setFlags(Widget::eFocusable, true);
    outer->takesKeys = true;
    update();
    // The point lies on the inner widget, which cannot take the focus, so the search goes up to
    // the outer one.
    button(5, 5, UIA::MouseEventData::ePress);
    button(5, 5, UIA::MouseEventData::eRelease);
    EXPECT_EQ(pane.focusedWidget(), outer.get()) << "the press focuses the nearest focusable ancestor";
    UIA::tKeyEventData key{0x41, -1, 1};
    EXPECT_TRUE(pane.dispatchKey(UIA::eKeyDown, key));
    EXPECT_EQ(outer->keys.size(), 1u);
    // Keys travel from the focused widget upwards, so a descendant sees none of them even though
    // it was the one under the pointer.
    EXPECT_TRUE(inner->keys.empty());
}

TEST_F(TreeTest, WheelStepsKeepTheirRemainder) {
    root->setSize(kPaneSize, kPaneSize);
    struct Wheel : ProbeWidget {
        void handleWheel(int32_t steps, GP::Point, int32_t axis) override { received.emplace_back(steps, axis); }
        std::vector<std::pair<int32_t, int32_t>> received;
    };
    auto wheel = std::make_shared<Wheel>();
    root->addChild(InternedName("wheel"), wheel);
    wheel->setSize(20, 20);
    update();
    // A step takes 120 units and has the opposite sign. The first two values add up to -120 and
    // give step 1, and the third leaves -60 over. The 120 then discards that remainder and gives
    // -1; had it been kept, the sum of 60 would have given no step.
    for (int32_t delta : {-60, -60, -60, 120}) {
        UIA::tMouseWheelEventData event{5, 5, 0, delta, 1};
        pane.dispatchEvent(UIA::eMouseWheel, &event);
    }
    EXPECT_EQ(wheel->received, (std::vector<std::pair<int32_t, int32_t>>{{1, Widget::eVerticalAxis}, {-1, 0}}))
        << "two half notches make a step; the opposite direction drops the half left over";
}

// Records what a widget's drop handler is asked and told; takes drags when `takes` is set.
class RecordingDropHandler : public DropHandler {
public:
    explicit RecordingDropHandler(bool takes) : m_takes(takes) {}
    bool acceptsDrag(Widget& widget, UIA::tDragDropEventData& event) override {
        askedBy = &widget;
        // Copied during the call because the event holds this widget's coordinates only while it
        // is being asked.
        askedAt = {event.x, event.y};
        // A refusal leaves the effect as it was, so the next handler asked finds it unchanged.
        if (m_takes) event.resultEffect = UIA::eDropCopy;
        return m_takes;
    }
    void drop(Widget&, UIA::tDragDropEventData&) override { ++drops; }
    void dragExited(Widget&) override { ++exits; }

    Widget* askedBy = nullptr;
    GP::Point askedAt;
    int drops = 0;
    int exits = 0;

private:
    // Not const, because the tests reset a handler by assigning a fresh one to it.
    bool m_takes;
};

TEST_F(TreeTest, ADragHoverGoesToTheWidgetUnderThePointerThenToItsAncestorsAtTheirOwnPositions) {
    auto box = add(*root, "box");
    box->setPosition(5, 5);
    box->setSize(30, 30);
    auto leaf = add(*box, "leaf");
    leaf->setPosition(10, 10);
    leaf->setSize(10, 10);
    update();
    auto boxHandler = std::make_shared<RecordingDropHandler>(true);
    box->addDropHandler(boxHandler);
    auto refusing = std::make_shared<RecordingDropHandler>(false);
    leaf->addDropHandler(refusing);
    UIA::LocalDragData data(UIA::ClipboardContent::withText("dragged"));
    UIA::tDragDropEventData event;
    event.x = 18;
    event.y = 17;
    event.data = &data;
    event.allowedEffects = UIA::eDropCopy;

    ASSERT_TRUE(pane.dispatchEvent(UIA::eDragHover, &event));
    EXPECT_EQ(refusing->askedBy, leaf.get());
    // The leaf starts at (5 + 10, 5 + 10) = (15, 15) in the pane, so (18, 17) is (3, 2) for it.
    // For the box at (5, 5) the same point is (13, 12).
    EXPECT_EQ(refusing->askedAt, (GP::Point{3, 2}));
    EXPECT_EQ(boxHandler->askedAt, (GP::Point{13, 12}));
    EXPECT_EQ(event.target, box.get());
    EXPECT_EQ(event.resultEffect, UIA::eDropCopy);
    // The position is the pane's again for whoever looks at the event next.
    EXPECT_EQ((GP::Point{event.x, event.y}), (GP::Point{18, 17}));

    // Outside every widget with handlers nothing takes it.
    event.x = 2;
    event.y = 2;
    // The event is reused, so the box found before has to be cleared for the null check below to
    // mean anything.
    event.target = nullptr;
    EXPECT_FALSE(pane.dispatchEvent(UIA::eDragHover, &event));
    EXPECT_EQ(event.target, nullptr);
}

TEST_F(TreeTest, HandlersForTheDraggedKindAreAskedBeforeGeneralOnesAndTheChosenOneGetsTheDrop) {
    root->setSize(kPaneSize, kPaneSize);
    update();
    auto general = std::make_shared<RecordingDropHandler>(true);
    auto files = std::make_shared<RecordingDropHandler>(true);
    root->addDropHandler(general);
    // Registered after the general handler, so being asked first for files cannot come from the
    // order of registration.
    root->addDropHandler(files, DropHandler::eKind::eFileList);
    struct tCase {
        const char* name;
        UIA::ClipboardContent content;
        RecordingDropHandler* chosen;
        RecordingDropHandler* other;
    };
    // A path that is absolute wherever the test runs.
    const std::u8string path = (std::filesystem::temp_directory_path() / "a.bin").u8string();
    // The path's bytes are copied through iterators because a C++20 u8string does not convert to a
    // std::string. The cases keep plain pointers to the handlers, which the shared pointers above
    // hold for the whole test.
    const std::vector<tCase> cases = {
        {"files", *UIA::ClipboardContent::withFileList({std::string(path.begin(), path.end())}), files.get(),
         general.get()},
        {"text", UIA::ClipboardContent::withText("text"), general.get(), files.get()},
    };
    for (const tCase& drag : cases) {
        SCOPED_TRACE(drag.name);
        *general = RecordingDropHandler(true);
        *files = RecordingDropHandler(true);
        // The assignments above zero the counts while the registered objects stay the same, so the
        // pointers in the cases still refer to them.
        UIA::LocalDragData data(drag.content);
        UIA::tDragDropEventData event;
        event.x = 5;
        event.y = 5;
        event.data = &data;
        ASSERT_TRUE(pane.dispatchEvent(UIA::eDragHover, &event));
        ASSERT_EQ(event.target, root.get());
        // The drop does not choose again: it goes to the handler that accepted the hover, which
        // the exit then releases.
        EXPECT_TRUE(root->sendEvent(UIA::eDragDrop, &event, nullptr));
        EXPECT_TRUE(root->sendEvent(UIA::eDragExit, &event, nullptr));
        EXPECT_EQ(drag.chosen->drops, 1);
        EXPECT_EQ(drag.chosen->exits, 1);
        EXPECT_EQ(drag.other->drops, 0);
        // After the exit no handler is current: a late drop finds none.
        EXPECT_FALSE(root->sendEvent(UIA::eDragDrop, &event, nullptr));
    }
}

}  // namespace
}  // namespace Orv::Wisp
