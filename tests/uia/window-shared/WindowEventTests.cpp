// The event tests that every window system must pass alike: each suite links them with its own
// driver (WindowTestDriver.h).
#include "EventRecorder.h"
#include "WindowTestDriver.h"

#include "gp/resources/ResourceModule.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/input/CursorTable.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace Orv::UIA::Testing {
namespace {

// Injects input through a driver into a real recording window and compares the text lines that the
// window and the application wrote down. The fixture starts the window system, attaches the
// application, then creates, shows and attaches the window, and empties both event lists. A test
// then injects input, calls settle() so that everything is delivered, and only then reads the
// lines; a comparison made before settle() could miss events. Tests with several stages clear the
// window's list in between, or count one event type by its name.
const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};

// Ties a RecordingApplication to the module's lifetime: init() attaches it and exit() releases it.
// The cast in application() holds because init() attaches no other type, and the reference may be
// used only between those two calls.
class TestModule : public AppModule {
public:
    TestModule() : AppModule(kNoResources) {}
    bool init() override { return attachApplication(std::make_unique<RecordingApplication>()); }
    void exit(bool) override { releaseApplication(); }
    RecordingApplication& application() { return *static_cast<RecordingApplication*>(AppModule::application()); }
};

// The main window as the update application makes it: fixed client size 627 x 335.
WindowCreationParams mainWindowParams() {
    WindowCreationParams params;
    // The flags say which fields below count. With eSizeIsClientSize the 627 x 335 is the inner
    // area without the frame, which the size, paint and pointer tests rely on.
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                   WindowCreationParams::ePositionGiven | WindowCreationParams::eTitleGiven;
    params.styleFlags = WindowCreationParams::eFixedSize;
    params.rect = GP::Rect::fromSize(40, 60, 627, 335);
    params.title = "Lumo Updater – Test";
    return params;
}

class WindowEventTest : public testing::Test {
protected:
    void SetUp() override {
        driver = makeDriver();
        // The skip returns from SetUp() before `started` is set, and TearDown() still runs
        // afterwards, so the flag keeps it from stopping a driver that never started.
        if (!driver->start()) GTEST_SKIP() << "the window system cannot run here";
        started = true;
        ASSERT_TRUE(module.init());
        window = std::make_unique<RecordingWindow>();
        ASSERT_TRUE(window->create(mainWindowParams()));
        window->show();
        driver->attach(*window);
        driver->settle();
        // Creating, showing and attaching may record events of their own; both lists start empty
        // so that a test can compare whole sequences.
        window->events.clear();
        app().events.clear();
    }

    void TearDown() override {
        // The window goes first, while the application and the window system it was created on are
        // still there.
        window.reset();
        module.exit(true);
        if (started) driver->stop();
    }

    RecordingApplication& app() { return module.application(); }

    std::unique_ptr<WindowTestDriver> driver;
    bool started = false;
    TestModule module;
    std::unique_ptr<RecordingWindow> window;
};

TEST_F(WindowEventTest, FixedWindowGetsExactlyItsClientSize) {
    EXPECT_EQ(window->size(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels), (GP::Size{627, 335}));
    // Without flags, size() must give the same numbers as the client size in pixels.
    EXPECT_EQ(window->size(), (GP::Size{627, 335}));
    EXPECT_TRUE(window->isVisible());
}

// One row of the key test: keys that set up a state, the key under test, and the keys that take
// the state back. The sign carries press or release, so {42, -42} would press and release scan
// code 0x2A.
struct tKeyCase {
    const char* name;
    std::vector<int32_t> before;  // scan codes pressed (positive) or released (negative) first
    uint16_t key;                 // pressed and released
    std::vector<int32_t> after;   // undoes `before`
    const char* keyDown;
    const char* text;  // nullptr: no text
};

TEST_F(WindowEventTest, KeysTranslateToKeyCodesPhysicalKeysAndText) {
    const int32_t numLock = kKeyNumLock;
    const int32_t shift = kKeyLeftShift;
    // Expected codes are built from parts: Shift adds 0x10000000 to the key code but not to the
    // physical key (0x41 becomes 0x10000041), and keypad keys carry 0x800000, so keypad Enter is
    // 0x800005 beside Enter's 0x5. With Num Lock off, keypad 8 reports the arrow's 0xe as its key
    // and 0x38 as its physical key. That row expects Num Lock to be off at the start; the decimal
    // row taps it on and then off again.
    const tKeyCase cases[] = {
        {"Escape", {}, kKeyEscape, {}, "KeyDown 0x1 phys 0x1 first 1", nullptr},
        {"Enter", {}, kKeyEnter, {}, "KeyDown 0x5 phys 0x5 first 1", nullptr},
        {"F1", {}, kKeyF1, {}, "KeyDown 0x10001 phys 0x10001 first 1", nullptr},
        {"F12", {}, kKeyF12, {}, "KeyDown 0x1000c phys 0x1000c first 1", nullptr},
        {"KeypadEnter", {}, kKeyKeypadEnter, {}, "KeyDown 0x800005 phys 0x800005 first 1", nullptr},
        {"Keypad8NumLockOff", {}, kKeyKeypad8, {}, "KeyDown 0x80000e phys 0x800038 first 1", nullptr},
        {"ArrowUp", {}, kKeyUpArrow, {}, "KeyDown 0xe phys 0xe first 1", nullptr},
        {"KeypadDecimal",
         {numLock, -numLock},
         kKeyKeypadDecimal,
         {numLock, -numLock},
         "KeyDown 0x80002c phys 0x80002c first 1",
         "."},
        {"Letter", {}, kKeyA, {}, "KeyDown 0x41 phys 0x41 first 1", "a"},
        {"ShiftLetter", {shift}, kKeyA, {-shift}, "KeyDown 0x10000041 phys 0x41 first 1", "A"},
        {"SuperAlone", {}, kKeySuper, {}, "KeyDown 0x0 phys -0x1 first 1", nullptr},
        {"SuperWithShift", {shift}, kKeySuper, {-shift}, "KeyDown 0x11000000 phys -0x1 first 1", nullptr},
    };
    for (const tKeyCase& keyCase : cases) {
        SCOPED_TRACE(keyCase.name);
        for (int32_t step : keyCase.before) driver->key(static_cast<uint16_t>(std::abs(step)), step > 0);
        driver->settle();
        // Drops the events of the preparing keys; otherwise the KeyDown of a held Shift would be
        // counted beside the one under test.
        window->events.clear();
        driver->tap(keyCase.key);
        driver->settle();
        std::vector<std::string> keyDowns = window->eventsNamed("KeyDown");
        ASSERT_EQ(keyDowns.size(), 1u);
        EXPECT_EQ(keyDowns[0], keyCase.keyDown);
        std::vector<std::string> texts = window->eventsNamed("TextInput");
        if (keyCase.text != nullptr) {
            EXPECT_EQ(texts, std::vector<std::string>{fmt::format("TextInput {}", keyCase.text)});
        } else {
            EXPECT_TRUE(texts.empty());
        }
        // Lets go of held modifiers and turns Num Lock back, so that the next row starts from the
        // same state.
        for (int32_t step : keyCase.after) driver->key(static_cast<uint16_t>(std::abs(step)), step > 0);
        driver->settle();
    }
}

// The modifier change comes before the key's own KeyDown and after its KeyUp, so KeyDown already
// carries 0x10000000 and KeyUp is back to 0x0.
TEST_F(WindowEventTest, ModifierKeysReportTheirChangeAroundTheirKeyEvents) {
    driver->tap(kKeyLeftShift);
    driver->settle();
    EXPECT_EQ(window->events,
              (std::vector<std::string>{"ModifiersChanged 0x10000000", "KeyDown 0x10000000 phys -0x1 first 1",
                                        "KeyUp 0x0 phys -0x1", "ModifiersChanged 0x0"}));
    // Unhandled by the window, the change and the keys reach the application too.
    EXPECT_EQ(app().events.front(), "ModifiersChanged 0x10000000");
}

TEST_F(WindowEventTest, HeldKeyRepeatsWithFirstPressZero) {
    driver->holdKey(kKeyA, 2);
    driver->settle();
    std::vector<std::string> keyDowns = window->eventsNamed("KeyDown");
    // Two repeats are the least the driver promises, so there is one first press and at least two
    // repeats; more may arrive.
    ASSERT_GE(keyDowns.size(), 3u);
    EXPECT_EQ(keyDowns[0], "KeyDown 0x41 phys 0x41 first 1");
    for (size_t i = 1; i < keyDowns.size(); ++i) EXPECT_EQ(keyDowns[i], "KeyDown 0x41 phys 0x41 first 0");
    // Every repeat types the character again; one release ends it.
    EXPECT_EQ(window->eventsNamed("TextInput").size(), keyDowns.size());
    EXPECT_EQ(window->eventsNamed("KeyUp"), std::vector<std::string>{"KeyUp 0x41 phys 0x41"});
}

TEST_F(WindowEventTest, PointerEntersMovesClicksAndLeaves) {
    driver->moveTo(10, 20);
    driver->settle();
    EXPECT_EQ(window->events, (std::vector<std::string>{"MouseEnter 10,20 mods 0x0", "MouseMove 10,20 mods 0x0"}));

    window->events.clear();
    // The driver takes X button numbers, where 2 is the middle and 3 the right button. The events
    // number them as 1 left, 2 right and 4 middle, hence 1, 3, 2 come out as 1, 2, 4. Kind 1 is
    // the press and kind 2 the release.
    driver->click(1);
    driver->click(3);
    driver->click(2);
    driver->settle();
    EXPECT_EQ(window->eventsNamed("MouseButton"),
              (std::vector<std::string>{
                  "MouseButton 10,20 mods 0x0 button 1 kind 1", "MouseButton 10,20 mods 0x0 button 1 kind 2",
                  "MouseButton 10,20 mods 0x0 button 2 kind 1", "MouseButton 10,20 mods 0x0 button 2 kind 2",
                  "MouseButton 10,20 mods 0x0 button 4 kind 1", "MouseButton 10,20 mods 0x0 button 4 kind 2"}));

    window->events.clear();
    // The client area is 627 wide, so x = 700 lies outside: a leave is recorded and no further
    // move.
    driver->moveTo(700, 20);
    driver->settle();
    EXPECT_EQ(window->events, std::vector<std::string>{"MouseLeave 700,20 mods 0x0"});
}

// The second press arrives as kind 3 in place of kind 1, and its release is an ordinary kind 2.
TEST_F(WindowEventTest, DoubleClickGivesPressThenDoubleClick) {
    driver->moveTo(30, 30);
    driver->click(1);
    driver->click(1);
    driver->settle();
    EXPECT_EQ(window->eventsNamed("MouseButton"),
              (std::vector<std::string>{
                  "MouseButton 30,30 mods 0x0 button 1 kind 1", "MouseButton 30,30 mods 0x0 button 1 kind 2",
                  "MouseButton 30,30 mods 0x0 button 1 kind 3", "MouseButton 30,30 mods 0x0 button 1 kind 2"}));
}

TEST_F(WindowEventTest, MovesWhileAButtonIsHeldAreDrags) {
    driver->moveTo(30, 30);
    driver->button(1, true);
    driver->moveTo(40, 35);
    driver->moveTo(650, 35);  // outside: the window keeps the pointer while the button is held
    driver->button(1, false);
    driver->moveTo(50, 36);
    driver->settle();
    // At x = 650 the pointer is past the right edge, yet the held button keeps it a drag. The
    // leave follows only after the release, at the same point, and coming back gives a new enter.
    std::vector<std::string> expected = {
        "MouseEnter 30,30 mods 0x0",  "MouseMove 30,30 mods 0x0",  "MouseButton 30,30 mods 0x0 button 1 kind 1",
        "MouseDrag 40,35 mods 0x0",   "MouseDrag 650,35 mods 0x0", "MouseButton 650,35 mods 0x0 button 1 kind 2",
        "MouseLeave 650,35 mods 0x0", "MouseEnter 50,36 mods 0x0", "MouseMove 50,36 mods 0x0"};
    EXPECT_EQ(window->events, expected);
}

TEST_F(WindowEventTest, WheelTurnsHorizontalWithShift) {
    driver->moveTo(5, 6);
    // X buttons 4 and 5 are the wheel turned up and down, giving a delta of 120 and -120. Shift
    // held during the second turn makes it horizontal.
    driver->click(4);
    driver->key(kKeyLeftShift, true);
    driver->click(5);
    driver->key(kKeyLeftShift, false);
    driver->settle();
    EXPECT_EQ(window->eventsNamed("MouseWheel"),
              (std::vector<std::string>{"MouseWheel 5,6 mods 0x0 delta 120 vertical 1",
                                        "MouseWheel 5,6 mods 0x10000000 delta -120 vertical 0"}));
}

TEST_F(WindowEventTest, CloseRefusedByQueryQuitKeepsTheWindowAndTheLoop) {
    app().refuseQuit = true;
    driver->closeButton();
    driver->settle();
    EXPECT_EQ(window->eventsNamed("CloseRequest").size(), 1u);
    EXPECT_NE(window->impl(), nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(app().isQuitting());

    // The same window is asked again, now with the application agreeing. Only the native window
    // goes: the fixture still owns the object, so impl() can be asked and must be null.
    app().refuseQuit = false;
    driver->closeButton();
    driver->settle();
    EXPECT_EQ(window->eventsNamed("WindowDestroyed").size(), 1u);
    EXPECT_EQ(window->impl(), nullptr);
    EXPECT_TRUE(app().isQuitting());
    EXPECT_EQ(app().mainWindow(), nullptr);
}

// A window that tells when it is deleted.
class ObservedWindow : public RecordingWindow {
public:
    // The flag is held by reference and written by the destructor, so it must outlive the window.
    explicit ObservedWindow(bool& deleted) : m_deleted(deleted) {}
    ~ObservedWindow() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST_F(WindowEventTest, WindowDestroyedInItsOwnHandlerIsDeletedAfterTheDispatch) {
    bool deleted = false;
    auto* observed = new ObservedWindow(deleted);
    // The window now deletes itself along with its native window, so nothing here owns or deletes
    // it, and `observed` must not be used once the key press has settled.
    observed->setDeleteWithNativeWindow(true);
    ASSERT_TRUE(observed->create(mainWindowParams()));
    observed->show();
    driver->attach(*observed);
    driver->settle();
    // Starts as true so that the test also fails when the handler never runs.
    bool deletedDuringHandler = true;
    observed->onEvent = [&](uint32_t type, void*) {
        if (type != eKeyDown) return;
        observed->destroy();
        deletedDuringHandler = deleted;
        // The object is still whole here: it records this very event after the call.
    };
    driver->key(kKeyEscape, true);
    driver->settle();
    EXPECT_FALSE(deletedDuringHandler);
    EXPECT_TRUE(deleted);
    // The key comes up over the window that is left.
    driver->attach(*window);
    driver->key(kKeyEscape, false);
    driver->settle();
}

TEST_F(WindowEventTest, PaintShowsTheBackBuffer) {
    Picture backBuffer;
    ASSERT_TRUE(backBuffer.allocate(627, 335));
    for (int32_t y = 0; y < 335; ++y) {
        for (int32_t x = 0; x < 627; ++x) {
            // Each channel follows the position, so a shifted, flipped or channel-swapped picture
            // shows up. At x = 300, y = 10, red is 300 & 0xFF = 0x2C, green 0x0A and blue 310 &
            // 0xFF = 0x36, giving 0xFF2C0A36.
            backBuffer.row(y)[x] = 0xFF000000u | (static_cast<uint32_t>(x & 0xFF) << 16) |
                                   (static_cast<uint32_t>(y & 0xFF) << 8) | static_cast<uint32_t>((x + y) & 0xFF);
        }
    }
    window->handled.push_back(ePaint);
    window->onEvent = [&](uint32_t type, void* data) {
        // The data is a DeviceContext only for ePaint, so the type check must come before the
        // cast.
        if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(backBuffer);
    };
    window->invalidate();
    driver->settle();
    ASSERT_FALSE(window->eventsNamed("Paint").empty());
    std::unique_ptr<Picture> shot = driver->screenshot();
    ASSERT_TRUE(shot);
    // A picture of another size ends the test here, before the loops read pixels by the expected
    // size.
    ASSERT_EQ(shot->width(), 627);
    ASSERT_EQ(shot->height(), 335);
    int mismatches = 0;
    for (int32_t y = 0; y < 335; ++y) {
        for (int32_t x = 0; x < 627; ++x) {
            // Alpha is masked out of the comparison. The counter rises for every differing pixel,
            // but only the first five are printed, so a wholly wrong picture does not flood the
            // log.
            if ((shot->pixelAt(x, y) & 0xFFFFFF) != (backBuffer.pixelAt(x, y) & 0xFFFFFF) && mismatches++ < 5) {
                ADD_FAILURE() << fmt::format("pixel {},{}: {:#08x} instead of {:#08x}", x, y, shot->pixelAt(x, y),
                                             backBuffer.pixelAt(x, y));
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(WindowEventTest, RelativeMouseReportsRawMotion) {
    driver->moveTo(100, 100);
    driver->settle();
    window->events.clear();
    window->beginRelativeMouse();
    driver->relativeMotion(12, 7);
    driver->settle();
    // Ends the mode before the first assertion that can leave the test, so a failure does not
    // leave it on.
    window->endRelativeMouse();
    std::vector<std::string> raw = window->eventsNamed("RawMouseMotion");
    ASSERT_FALSE(raw.empty());
    // rfind with position 0 tests for a prefix: the position must still be 100,100, while the
    // deltas after "d " are left unchecked.
    EXPECT_EQ(raw.front().rfind("RawMouseMotion 100,100 mods 0x0 d ", 0), 0u) << raw.front();

    window->events.clear();
    driver->relativeMotion(3, 3);
    driver->settle();
    // Only raw motion must be gone once the mode has ended; ordinary mouse events may still be
    // recorded.
    EXPECT_TRUE(window->eventsNamed("RawMouseMotion").empty());
}

}  // namespace
}  // namespace Orv::UIA::Testing
