// What the headless window system shows beyond the shared event tests: the DPI rules with the
// stretch of the back buffer, layered pixels, the cursor warp, the key tables and the screens.
#include "../window-shared/EventRecorder.h"

#include "gp/common/MessageBox.h"
#include "gp/storage/FileStorage.h"
#include "gp/storage/Stream.h"
#include "resources/ProgramResources.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/input/CursorTable.h"
#include "uia/input/InputEvents.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "uia/input/ScanCodeTable.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"
#include "uia/platform/headless/HeadlessWindowSystem.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/DeviceContextImpl.h"
#include "uia/window/LayeredPixels.h"
#include "uia/window/ScreenList.h"
#include "uia/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orv::UIA::Testing {
namespace {

// The resource list is empty because these tests build their pictures in code, and the icon test
// asks programResources() directly.
const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};

// Supplies the application the fixture needs: init() hands over a RecordingApplication and reports
// whether that worked, and exit() releases it whatever its argument is.
class TestModule : public AppModule {
public:
    TestModule() : AppModule(kNoResources) {}
    bool init() override { return attachApplication(std::make_unique<RecordingApplication>()); }
    void exit(bool) override { releaseApplication(); }
};

// Starts the window system and the application for each test and ends them after it. A test keeps
// its window in `window`, so that TearDown() can destroy it before the things it depends on.
class HeadlessWindowTest : public testing::Test {
protected:
    // The window system starts before current() is asked for it and before the application is
    // attached. A failed assertion here skips the test body, but TearDown() still runs.
    void SetUp() override {
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eHeadless));
        system = DETAIL::HeadlessWindowSystem::current();
        ASSERT_TRUE(module.init());
    }
    // Undoes SetUp() in reverse: the window goes while its application and window system still
    // exist, then the application, then the window system. In a test that made no window, reset()
    // on the null pointer does nothing.
    void TearDown() override {
        window.reset();
        module.exit(true);
        WindowSystem::stop();
    }

    // Creates and shows a window and returns its headless side, through which tests inject input
    // and read the screen. The reference belongs to the current window, so a second call, which
    // replaces that window, ends its use.
    DETAIL::HeadlessWindowImpl& createWindow(WindowCreationParams params) {
        window = std::make_unique<RecordingWindow>();
        // EXPECT is used because a fatal ASSERT needs a function that returns void.
        EXPECT_TRUE(window->create(params));
        window->show();
        return *DETAIL::HeadlessWindowImpl::of(*window);
    }

    // Asks for a client area of this size, not counting any frame. The rectangle's position of 0,0
    // is filler here, since ePositionGiven is not set; a test that wants a position adds that flag
    // and its own rectangle.
    static WindowCreationParams clientSize(int32_t width, int32_t height) {
        WindowCreationParams params;
        params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize;
        params.rect = GP::Rect::fromSize(0, 0, width, height);
        return params;
    }

    DETAIL::HeadlessWindowSystem* system = nullptr;
    TestModule module;
    std::unique_ptr<RecordingWindow> window;
};

// At 144 DPI a DPI-aware window with high-resolution rendering has scale 1.5 and render scale 2:
// its back buffer is twice the client size and is stretched to 1.5 times it.
TEST_F(HeadlessWindowTest, HighResolutionBackBufferIsStretchedToTheDpiScale) {
    // The DPI is set before the window exists, so the window is created under it.
    system->setDpi(144);
    WindowCreationParams params = clientSize(100, 50);
    params.dpiAware = true;
    params.highResolutionRendering = true;
    DETAIL::HeadlessWindowImpl& impl = createWindow(params);
    EXPECT_FLOAT_EQ(impl.dpiScale(), 1.5f);
    EXPECT_FLOAT_EQ(impl.renderScale(), 2.0f);
    // In pixels the client area is 100 * 1.5 by 50 * 1.5, that is 150 by 75; without ePixels the
    // size stays in the units the window was created with.
    EXPECT_EQ(impl.size(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels), (GP::Size{150, 75}));
    EXPECT_EQ(impl.size(DETAIL::WindowImpl::eClient), (GP::Size{100, 50}));

    Picture backBuffer;
    // The buffer has the client size times the render scale: 100 * 2 by 50 * 2.
    ASSERT_TRUE(backBuffer.allocate(200, 100));
    backBuffer.fill(0xFF336699);
    window->handled.push_back(ePaint);
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == ePaint) {
            EXPECT_FLOAT_EQ(static_cast<DeviceContext*>(data)->renderScale(), 2.0f);
            static_cast<DeviceContext*>(data)->blitPicture(backBuffer);
        }
    };
    // The paint runs inside this call, so the screen can be read right after it.
    system->paintInvalidWindows();
    ASSERT_EQ(impl.screen().width(), 150);
    // The two opposite corners and a point between them show that the stretched picture reaches
    // the last column and row. With a single fill colour the expected value does not depend on how
    // the stretch mixes pixels.
    for (GP::Point point : {GP::Point{0, 0}, GP::Point{149, 74}, GP::Point{75, 30}}) {
        EXPECT_EQ(impl.screen().pixelAt(point.x, point.y), 0xFF336699u) << point.x << "," << point.y;
    }
}

// Each row gives the DPI and the window's options, then the two scales expected. For example, 120
// DPI is 120 / 96 = 1.25 for an aware window, and high resolution renders at the next whole
// number, 2. Without high resolution the render scale is 1, and a window that is not DPI-aware has
// 1 for both, even with a fixed scale of 2.
TEST_F(HeadlessWindowTest, ScalesFollowTheDpiRules) {
    struct tCase {
        int32_t dpi;
        bool aware;
        bool highResolution;
        float dpiScale;
        float renderScale;
        // The defaults let the rows that follow the plain DPI rules leave out the last two values.
        bool wholeNumber = false;
        int32_t fixedScale = 0;
    };
    const tCase cases[] = {
        {96, true, true, 1.0f, 1.0f},
        {120, true, true, 1.25f, 2.0f},
        {192, true, true, 2.0f, 2.0f},
        {144, true, false, 1.5f, 1.0f},
        {144, false, true, 1.0f, 1.0f},
        // Whole-number scales: 144 DPI and more is 2, below it 1; a fixed scale ignores the DPI.
        {120, true, true, 1.0f, 1.0f, true},
        {144, true, true, 2.0f, 2.0f, true},
        {96, true, true, 2.0f, 2.0f, true, 2},
        {192, true, true, 1.0f, 1.0f, true, 1},
        {192, false, true, 1.0f, 1.0f, true, 2},
    };
    for (const tCase& scaleCase : cases) {
        SCOPED_TRACE(std::to_string(scaleCase.dpi) + " DPI, fixed scale " + std::to_string(scaleCase.fixedScale));
        system->setDpi(scaleCase.dpi);
        WindowCreationParams params = clientSize(10, 10);
        params.dpiAware = scaleCase.aware;
        params.highResolutionRendering = scaleCase.highResolution;
        params.wholeNumberScale = scaleCase.wholeNumber;
        params.fixedScale = scaleCase.fixedScale;
        // Assigning the new window destroys the one from the previous row before create() runs, so
        // each row starts with a fresh window under its own DPI.
        DETAIL::HeadlessWindowImpl& impl = createWindow(params);
        EXPECT_FLOAT_EQ(impl.dpiScale(), scaleCase.dpiScale);
        EXPECT_FLOAT_EQ(impl.renderScale(), scaleCase.renderScale);
    }
}

TEST_F(HeadlessWindowTest, PaintWithAnEmptyPaintRectangleBlitsTheWholePicture) {
    // Stands in for a window's drawing surface and notes just the source rectangle of each blit,
    // which is what the paint rectangle decides.
    struct Target : DETAIL::BlitTarget {
        void blitPixels(const Picture&, const GP::Rect& source, int32_t, int32_t) override { blits.push_back(source); }
        std::vector<GP::Rect> blits;
    } target;
    DeviceContextImpl context(target);
    Picture picture;
    ASSERT_TRUE(picture.allocate(40, 30));
    context.blitPicture(picture);  // outside a paint: nothing
    // An empty rectangle means no limit, so all of the 40 by 30 picture is expected; the second
    // paint names a part, and just that part is blitted.
    context.beginPaint({}, 1.0f, 1.0f);
    context.blitPicture(picture);
    context.endPaint();
    context.beginPaint({5, 6, 10, 12}, 1.0f, 1.0f);
    context.blitPicture(picture);
    context.endPaint();
    // Two entries for three calls: the blit made before beginPaint() left no trace.
    EXPECT_EQ(target.blits, (std::vector<GP::Rect>{{0, 0, 40, 30}, {5, 6, 10, 12}}));
}

TEST_F(HeadlessWindowTest, InvalidatedRegionIsPaintedOnce) {
    DETAIL::HeadlessWindowImpl& impl = createWindow(clientSize(200, 100));
    // The new window's first paint is done and its events dropped here, so that what is counted
    // below comes from the invalidations alone.
    system->paintInvalidWindows();
    window->events.clear();
    GP::Region dirty(GP::Rect{10, 10, 20, 20});
    // The two rectangles don't touch, so they stay separate in the region and can be counted.
    dirty.add(GP::Rect{50, 60, 70, 80});
    window->invalidateRegion(dirty);
    window->invalidateRect({500, 500, 600, 600});  // outside: nothing to paint there
    // Two, not three: the rectangle at 500,500 lies outside the 200 by 100 client area and adds
    // nothing.
    EXPECT_EQ(impl.invalidPixels().rectangles().size(), 2u);
    EXPECT_TRUE(system->hasPendingEvents());
    system->dispatch(false, {});
    // Both rectangles are served by a single paint event, and afterwards nothing is pending.
    EXPECT_EQ(window->eventsNamed("Paint").size(), 1u);
    EXPECT_FALSE(system->hasPendingEvents());
}

TEST_F(HeadlessWindowTest, LayeredWindowShowsPremultipliedPixels) {
    // Each colour channel is multiplied by alpha / 255. With alpha 128, the channels 50, 100 and
    // 200 become 25, 50 and 100, which is 0x19, 0x32 and 0x64; alpha itself stays. The
    // static_assert also requires the function to work at compile time.
    static_assert(LayeredPixels::premultiplied(0x803264C8u) == 0x80193264u);
    // The two ends of the range: alpha 255 leaves the colour as it is, and alpha 0 turns even
    // white into all zeros.
    EXPECT_EQ(LayeredPixels::premultiplied(0xFF325064u), 0xFF325064u);
    EXPECT_EQ(LayeredPixels::premultiplied(0x00FFFFFFu), 0x00000000u);

    WindowCreationParams params = clientSize(10, 10);
    params.styleFlags = WindowCreationParams::eLayered;
    DETAIL::HeadlessWindowImpl& impl = createWindow(params);
    EXPECT_TRUE(window->isLayered());
    Picture picture;
    ASSERT_TRUE(picture.allocate(3, 2));
    picture.fill(0xFF000000u);
    // The picture holds plain, not premultiplied, colours; updateLayered() does the conversion on
    // the way to the screen.
    picture.row(0)[0] = 0x803264C8u;  // (B, G, R, A) = (200, 100, 50, 128)
    EXPECT_TRUE(window->updateLayered(picture));
    // The screen takes the width of the picture, 3, and not the 10 the window was created with.
    ASSERT_EQ(impl.screen().width(), 3);
    EXPECT_EQ(impl.screen().pixelAt(0, 0), 0x80193264u);  // (100, 50, 25, 128)
    // A layered window is never asked to paint.
    window->invalidate();
    system->paintInvalidWindows();
    EXPECT_TRUE(window->eventsNamed("Paint").empty());
}

// While a button is held under a hidden cursor, reaching the screen's edge moves the pointer back
// to the centre, so a drag can go on without end. The widgets must not notice the jump: the
// positions they get carry on from where the pointer was.
TEST_F(HeadlessWindowTest, HiddenCursorDragWarpsToTheCentreAndPositionsContinue) {
    DETAIL::HeadlessWindowImpl& impl = createWindow(clientSize(1280, 1024));
    window->setCursor(CursorTable::standardCursor(eCursorHidden));
    EXPECT_EQ(impl.shownCursor(), CursorTable::standardCursor(eCursorHidden));
    // The pointer is placed near the edge before the press, so the drag starts at 1270 and has few
    // pixels left.
    impl.injectPointerMove(1270, 500);
    impl.injectButton(1, true);
    impl.injectPointerMove(1279, 500);  // at the screen's right edge: warped to (640, 512)
    EXPECT_EQ(impl.warpedPointer(), (GP::Point{640, 512}));
    // Drops the events up to and including the warp, so that the next move is compared alone.
    window->events.clear();
    impl.injectPointerMove(650, 512);
    // The move from 640 to 650 is 10 pixels, added to the 1279 before the warp: 1289. The row
    // stays at 500, since 512 is where the warp put the pointer. The reported position may thus
    // lie outside the 1280 pixels of the window.
    EXPECT_EQ(window->events, std::vector<std::string>{"MouseDrag 1289,500 mods 0x0"});
    impl.injectButton(1, false);

    window->restoreCursor();
    EXPECT_EQ(impl.shownCursor(), CursorTable::standardCursor(eCursorArrow));
}

TEST_F(HeadlessWindowTest, TitleIconAndScreenshot) {
    DETAIL::HeadlessWindowImpl& impl = createWindow(clientSize(40, 30));
    window->setTitle("Lumo Updater");
    // The mark is added to what is shown and leaves the title itself alone, so clearing the flag
    // brings back the exact text.
    impl.setModified(true);
    EXPECT_EQ(impl.shownTitle(), "Lumo Updater*");
    impl.setModified(false);
    EXPECT_EQ(impl.shownTitle(), "Lumo Updater");

    window->setIcon(programResources(), 1);
    EXPECT_FALSE(impl.icon().isEmpty());
    window->setIcon(programResources(), 999);  // missing: the icon stays

    Picture backBuffer;
    ASSERT_TRUE(backBuffer.allocate(40, 30));
    backBuffer.fill(0xFF204060);
    // The rectangle is given by its edges, so 7,7 is inside it and 0,0 is not; the two colours are
    // read back at those points to tell a real picture from a plain fill.
    backBuffer.fillRect({5, 5, 10, 10}, 0xFFFF8000);
    window->handled.push_back(ePaint);
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(backBuffer);
    };
    // The window must have painted before it is saved, because the expected colours reach it
    // through this paint.
    system->paintInvalidWindows();
    // The process id in the name keeps test runs going on at the same time from writing to the
    // same file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("lumo-headless-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(impl.saveAsPng(file.string()));
    GP::FileStorage storage;
    ASSERT_TRUE(storage.open(file, 1));
    GP::Stream stream(&storage);
    Picture saved;
    // The stream reads through the storage, so the picture is loaded before the storage is closed,
    // and the file is removed after that.
    ASSERT_TRUE(saved.load(stream));
    storage.close();
    std::filesystem::remove(file);
    ASSERT_EQ(saved.width(), 40);
    EXPECT_EQ(saved.pixelAt(0, 0), 0xFF204060u);
    EXPECT_EQ(saved.pixelAt(7, 7), 0xFFFF8000u);
}

TEST_F(HeadlessWindowTest, AboutToShowComesBeforeTheWindowIsFirstShown) {
    // The window is made by hand because createWindow() would already show it once.
    window = std::make_unique<RecordingWindow>();
    ASSERT_TRUE(window->create(clientSize(20, 20)));
    window->show();
    // Showing a window that is already visible must not announce it again; the count below stays
    // at 1.
    window->show();
    window->show(false);
    EXPECT_EQ(window->eventsNamed("AboutToShow").size(), 1u);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(HeadlessWindowTest, StandaloneWindowBecomesTheMainWindowAndQuitsWhenDestroyed) {
    createWindow(clientSize(20, 20));
    Application* application = currentApplication();
    // Nothing in the test names the window as the main one; creating it was enough.
    EXPECT_EQ(application->mainWindow(), window.get());
    // The quit command closes the main window.
    application->requestQuit();
    EXPECT_TRUE(application->isQuitting());
    static_cast<IMainWindow*>(window.get())->deliverCommand(eQuitCommand);
    // Closing destroys the platform side and clears the application's pointer, while the
    // RecordingWindow object lives on in the fixture until TearDown().
    EXPECT_EQ(window->impl(), nullptr);
    EXPECT_EQ(application->mainWindow(), nullptr);
}

// The asked position, 5000,-80, is right of and above the headless screen. The window is moved
// left until 250 of its pixels are on the 1280 wide screen, at x = 1030, and down to y = 0.
TEST_F(HeadlessWindowTest, CreationKeepsTheWindowOnAWorkArea) {
    WindowCreationParams params = clientSize(400, 300);
    params.flags |= WindowCreationParams::ePositionGiven;
    params.rect = GP::Rect::fromSize(5000, -80, 400, 300);
    createWindow(params);
    EXPECT_EQ(window->impl()->position(DETAIL::WindowImpl::ePixels), (GP::Point{1280 - 250, 0}));
}

// Sideways, 250 pixels of the window must stay visible: the right limit is 3200 - 250 = 2950, and
// the left limit for a width of 600 is 250 - 600 = -350. Downwards, 50 pixels must stay above the
// bottom of the work area: 1040 - 50 = 990. A position within these limits comes back unchanged.
TEST(ScreenListTest, KeepOnScreenMovesTheLeastWayOntoAWorkArea) {
    // Each screen has its monitor rectangle, its work area and its flags. The first work area ends
    // 40 pixels above its monitor's bottom, which shows that the work area sets the limit.
    const std::vector<ScreenInfo> screens = {
        {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, ScreenInfo::ePrimary},
        {{1920, 0, 3200, 1024}, {1920, 0, 3200, 1024}, 0},
    };
    struct tCase {
        GP::Point position;
        int32_t width;
        GP::Point expected;
    };
    const tCase cases[] = {
        {{100, 100}, 600, {100, 100}},     // on the first screen
        {{2500, 100}, 600, {2500, 100}},   // on the second
        {{4000, 100}, 600, {2950, 100}},   // beyond every right edge: 250 pixels stay visible
        {{-1000, 100}, 600, {-350, 100}},  // beyond the left edge
        {{100, -40}, 600, {100, 0}},       // above the top
        {{100, 1030}, 600, {100, 990}},    // too low on the first screen's work area
    };
    for (const tCase& placement : cases) {
        GP::Point moved = ScreenList::keepOnScreen(placement.position, placement.width, screens);
        EXPECT_EQ(moved, placement.expected) << placement.position.x << "," << placement.position.y;
    }
}

TEST(ScreenListTest, StackedDisplaysAreOrderedByTheirTops) {
    // The lower display is given first, so finding top 0 at the front proves the sorting. The work
    // areas are left empty, as neither the order nor the desktop's bounds, the union of the
    // monitors, needs them here.
    ScreenList stacked({{{0, 1080, 1920, 2160}, {}, 0}, {{0, 0, 1920, 1080}, {}, ScreenInfo::ePrimary}});
    EXPECT_EQ(stacked.screens()[0].monitor.top, 0);
    EXPECT_EQ(stacked.virtualDesktop(), (GP::Rect{0, 0, 1920, 2160}));
    ScreenList sideBySide({{{1920, 0, 3840, 1080}, {}, 0}, {{0, 0, 1920, 1080}, {}, ScreenInfo::ePrimary}});
    EXPECT_EQ(sideBySide.screens()[0].monitor.left, 0);
    // An empty list still yields one screen, so code that takes the first entry finds one.
    EXPECT_EQ(ScreenList(std::vector<ScreenInfo>{}).screens().size(), 1u);
}

// A scan code with 0xE0 in its high byte is a different key from the bare make code: 0x47 is the
// keypad's 7 and 0xE047 is Home. The physical key is one fixed value per key, for some the shifted
// character, such as '"' for 0x28, and -1 where there is none.
TEST(ScanCodeTableTest, PhysicalKeysFollowTheUsLayout) {
    struct tCase {
        uint16_t scanCode;
        int32_t physical;
    };
    const tCase cases[] = {
        {0x01, eKeyEscape},
        {0x10, 'Q'},
        {0x1E, 'A'},
        {0x28, '"'},
        {0x29, '~'},
        {0x35, '/'},
        {0x39, ' '},
        {0x3B, eKeyF1},
        {0x58, eKeyF12},
        {0x47, eKeypadFlag | '7'},
        {0x48, eKeypadFlag | '8'},
        {0x53, eKeypadDecimal},
        {0x37, eKeypadMultiply},
        {0x45, eKeyNumLock},
        {0xE047, eKeyHome},
        {0xE048, eKeyArrowUp},
        {0xE053, eKeyDelete},
        {0xE01C, eKeypadEnter},
        {0xE035, eKeypadDivide},
        // Keys without a physical key: the modifiers, and the E0 keys that only share a make code
        // (right Ctrl with left Ctrl's, previous track with Q's, Print Screen with keypad *'s).
        {0x2A, -1},
        {0x1D, -1},
        {0xE01D, -1},
        {0xE05B, -1},
        {0xE010, -1},
        {0xE037, -1},
        {ScanCodeTable::kNoScanCode, -1},
        {0xE11D, -1},
    };
    for (const tCase& key : cases) {
        EXPECT_EQ(ScanCodeTable::physicalKey(key.scanCode), key.physical) << std::hex << "scan code " << key.scanCode;
    }
}

// A window that notes the scan codes it is asked about before translation.
class PreTranslatingWindow : public RecordingWindow {
public:
    // Returning false lets the key go on to translation, so listening here does not change what
    // the widgets get.
    bool preTranslateKey(uint16_t scanCode, bool press) override {
        asked.push_back({scanCode, press});
        return false;
    }
    std::vector<std::pair<uint16_t, bool>> asked;
};

// Scan codes as the PC keyboard sends them reach the widgets as the key codes and physical keys of
// a US layout: the E0 keys apart from the keypad keys that share their make codes, Num Lock
// deciding what the keypad digits are, the right-hand modifiers as modifiers.
TEST_F(HeadlessWindowTest, ScanCodesDeliverTheKeyCodesAndPhysicalKeysOfTheUsLayout) {
    constexpr uint16_t kNumLockKey = 0x45;
    struct tCase {
        const char* name;
        uint16_t scanCode;
        bool numLock;
        std::optional<uint32_t> keyWord;  // none: the key gives no eKeyDown
        // This doesn't depend on Num Lock: 0x48 has the same physical key in both of its rows,
        // while the key code changes from arrow up to 8. It is -1 for the modifiers.
        int32_t physical;
        // Read between press and release, since the release takes the modifier away again.
        uint32_t modifiersWhileDown;
    };
    const tCase cases[] = {
        {"Escape", 0x01, false, eKeyEscape, eKeyEscape, 0},
        {"Digit1", 0x02, false, '1', '1', 0},
        {"Q", 0x10, false, 'Q', 'Q', 0},
        {"Enter", 0x1C, false, eKeyEnter, eKeyEnter, 0},
        {"Quote", 0x28, false, '\'', '"', 0},
        {"Slash", 0x35, false, '/', '/', 0},
        {"F4", 0x3E, false, functionKey(4), static_cast<int32_t>(functionKey(4)), 0},
        {"F11", 0x57, false, functionKey(11), static_cast<int32_t>(functionKey(11)), 0},
        {"ArrowUp", 0xE048, false, eKeyArrowUp, eKeyArrowUp, 0},
        {"ArrowDown", 0xE050, false, eKeyArrowDown, eKeyArrowDown, 0},
        {"ArrowLeft", 0xE04B, false, eKeyArrowLeft, eKeyArrowLeft, 0},
        {"ArrowRight", 0xE04D, false, eKeyArrowRight, eKeyArrowRight, 0},
        {"Home", 0xE047, false, eKeyHome, eKeyHome, 0},
        {"End", 0xE04F, false, eKeyEnd, eKeyEnd, 0},
        {"PageDown", 0xE051, false, eKeyPageDown, eKeyPageDown, 0},
        {"Insert", 0xE052, false, eKeyInsert, eKeyInsert, 0},
        {"Delete", 0xE053, false, eKeyDelete, eKeyDelete, 0},
        {"KeypadEnter", 0xE01C, false, eKeypadEnter, eKeypadEnter, 0},
        {"KeypadDivide", 0xE035, false, eKeypadDivide, eKeypadDivide, 0},
        {"KeypadMultiply", 0x37, false, eKeypadMultiply, eKeypadMultiply, 0},
        {"RightCtrl", 0xE01D, false, eModifierCtrl, -1, eModifierCtrl},
        // Alt on its own belongs to the system: only the modifiers change.
        {"RightAlt", 0xE038, false, std::nullopt, -1, eModifierAlt},
        {"LeftAlt", 0x38, false, std::nullopt, -1, eModifierAlt},
        {"Keypad8NumLockOff", 0x48, false, eKeypadFlag | eKeyArrowUp, eKeypadFlag | '8', 0},
        {"Keypad8NumLockOn", 0x48, true, eKeypadFlag | '8', eKeypadFlag | '8', 0},
        {"Keypad0NumLockOff", 0x52, false, eKeypadFlag | eKeyInsert, eKeypadDigit0, 0},
        {"Keypad0NumLockOn", 0x52, true, eKeypadDigit0, eKeypadDigit0, 0},
        {"Keypad5NumLockOff", 0x4C, false, eKeyNone, eKeypadFlag | '5', 0},
        {"KeypadDecimalNumLockOn", 0x53, true, eKeypadDecimal, eKeypadDecimal, 0},
    };
    auto owned = std::make_unique<PreTranslatingWindow>();
    // The typed pointer is taken before the window moves into the fixture, which knows it just as
    // a RecordingWindow. The fixture owns the window from then on.
    PreTranslatingWindow* keys = owned.get();
    window = std::move(owned);
    ASSERT_TRUE(window->create(clientSize(100, 50)));
    window->show();
    DETAIL::HeadlessWindowImpl& impl = *DETAIL::HeadlessWindowImpl::of(*window);
    std::optional<tKeyEventData> keyDown;
    uint32_t modifiers = 0;
    window->onEvent = [&](uint32_t type, void* data) {
        // The event data is copied, because the test looks at it after the handler has returned.
        if (type == eKeyDown) keyDown = *static_cast<const tKeyEventData*>(data);
        if (type == eModifiersChanged) modifiers = static_cast<const tModifiersEventData*>(data)->modifiers;
    };
    for (const tCase& key : cases) {
        SCOPED_TRACE(key.name);
        // Num Lock is switched on before the records are cleared, so its own key events are not
        // taken for those of the key under test.
        if (key.numLock) {
            impl.injectKey(kNumLockKey, true);
            impl.injectKey(kNumLockKey, false);
        }
        keyDown.reset();
        keys->asked.clear();
        impl.injectKey(key.scanCode, true);
        const uint32_t modifiersWhileDown = modifiers;
        impl.injectKey(key.scanCode, false);
        // The window is asked about the press and the release, in that order, also for keys that
        // give no eKeyDown, such as Alt.
        EXPECT_EQ(keys->asked, (std::vector<std::pair<uint16_t, bool>>{{key.scanCode, true}, {key.scanCode, false}}));
        EXPECT_EQ(modifiersWhileDown, key.modifiersWhileDown);
        EXPECT_EQ(modifiers, 0u);
        // Keypad 5 without Num Lock differs from Alt here: it does give an eKeyDown, with eKeyNone
        // as its code. Stopping on a mismatch also keeps the code below from reading an empty
        // expected value.
        ASSERT_EQ(keyDown.has_value(), key.keyWord.has_value());
        if (keyDown) {
            EXPECT_EQ(keyDown->keyWord, *key.keyWord) << std::hex << keyDown->keyWord;
            EXPECT_EQ(keyDown->physicalKey, key.physical) << std::hex << keyDown->physicalKey;
            EXPECT_EQ(keyDown->firstPress, 1);
        }
        // Num Lock is a toggle, so a second press puts it back to off for the next row.
        if (key.numLock) {
            impl.injectKey(kNumLockKey, true);
            impl.injectKey(kNumLockKey, false);
        }
    }
}

// The program's name comes first in the list, as on a real command line; without the switch the
// choice is left automatic.
TEST(WindowSystemTest, HeadlessSwitchOnTheCommandLine) {
    std::vector<std::string> headless{"lumo-updater", "--headless"};
    std::vector<std::string> plain{"lumo-updater"};
    EXPECT_EQ(WindowSystem::kindFromArguments(headless), eWindowSystemKind::eHeadless);
    EXPECT_EQ(WindowSystem::kindFromArguments(plain), eWindowSystemKind::eAutomatic);
}

// This test has no fixture, so it starts and stops the window system itself. The default answer is
// No, the second button, so a box that just took the first would fail; the question goes to
// standard error, where it can still be read.
TEST(WindowSystemTest, WithoutADisplayTheMessageBoxAnswersWithItsDefault) {
    ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eHeadless));
    testing::internal::CaptureStderr();
    GP::eMessageBoxResult answer = GP::showMessageBox("Continue?", GP::eMessageBoxButtons::eYesNo,
                                                      GP::eMessageBoxResult::eNo, GP::eMessageBoxIcon::eQuestion, "Q");
    std::string printed = testing::internal::GetCapturedStderr();
    WindowSystem::stop();
    EXPECT_EQ(answer, GP::eMessageBoxResult::eNo);
    EXPECT_NE(printed.find("Continue?"), std::string::npos);
}

}  // namespace
}  // namespace Orv::UIA::Testing
