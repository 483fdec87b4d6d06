// What only the Win32 desktop shows: the frame of a fixed-size window, a DPI change as the system
// announces it, the pixels of WM_PAINT's blit read back from the window, layered windows, owned
// dialogs, the routing of keys to a window that holds the input, text beyond the basic plane,
// cursors, screens, the system menu's items, the clipboard and its private format, the message
// box, the scan codes of key messages, the power broadcasts and the choice of the window system.
#include "../window-shared/EventRecorder.h"
#include "../window-shared/MessageBoxKeyboardCheck.h"
#include "Win32Driver.h"

#include "gp/common/MessageBox.h"
#include "gp/resources/ResourceModule.h"
#include "gp/text/Utf16Text.h"
#include "resources/ProgramResources.h"
#include "uia/UiaPlatform.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/clipboard/ClipBoardFormatHandle.h"
#include "uia/clipboard/Clipboard.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/dialogs/FileDialog.h"
#include "uia/input/CursorTable.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/ScanCodeTable.h"
#include "uia/platform/win32/ClipboardWin32.h"
#include "uia/platform/win32/FileDialogWin32.h"
#include "uia/platform/win32/KeyTranslatorWin32.h"
#include "uia/platform/win32/SystemSleepWatchWin32.h"
#include "uia/platform/win32/WindowImplWin32.h"
#include "uia/platform/win32/WindowSystemWin32.h"
#include "uia/window/DeviceContext.h"
#include "uia/window/Window.h"
#include "uia/window/WindowEvents.h"
#include "uia/window/WindowImpl.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Orv::UIA::Testing {
namespace {

// An empty table for the application module. As a namespace constant it is built before any test
// runs, so it is there for every TestModule the fixture makes.
const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};
// Both sides are odd on purpose of the arithmetic: at 144 DPI they come to 940.5 and 502.5, so the
// DPI test sees how half pixels are rounded and not only that the size is multiplied.
constexpr GP::Size kClientSize{627, 335};
// One and a half times the default 96 DPI, a scale that is no whole number: window sizes follow
// the 1.5, while the render scale told to the window is 2.
constexpr WORD kHighDpi = 144;
// Room for a registered format's name and its end.
constexpr int kFormatNameChars = 256;

// The application that the tests run in. init() attaches a RecordingApplication, and the fixture's
// app() casts the current application to that type without a check, so another type attached here
// would break the cast.
class TestModule : public AppModule {
public:
    TestModule() : AppModule(kNoResources) {}
    bool init() override { return attachApplication(std::make_unique<RecordingApplication>()); }
    void exit(bool) override { releaseApplication(); }
};

// The flags tell which fields count. The size is that of the client area, so the native frame
// comes on top of 627 x 335 and tests compare the client rectangle with kClientSize. The DPI
// options keep their defaults; a test that needs them sets them itself. The check mark in the
// title shows whether UTF-8 reaches the system as UTF-16.
WindowCreationParams fixedWindow() {
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                   WindowCreationParams::ePositionGiven | WindowCreationParams::eTitleGiven;
    params.styleFlags = WindowCreationParams::eFixedSize;
    params.rect = GP::Rect::fromSize(30, 40, kClientSize.width, kClientSize.height);
    params.title = "Lumo Updater ✓";
    return params;
}

// A picture whose every pixel tells where it is.
void fillPatterned(Picture& picture, GP::Size size, uint32_t seed) {
    picture.allocate(size.width, size.height);
    for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < size.width; ++x) {
            // The factors 7 and 13 make neighbours differ: with seed 17 a step right adds 119 and
            // a step down 221, so a picture shifted by one pixel does not match. The seed tells
            // two pictures apart at the same place: pixel (10, 20) gives 330, which is 5610 with
            // seed 17 and 30030 with seed 91. The alpha is full throughout.
            picture.row(y)[x] = 0xFF000000u | ((static_cast<uint32_t>(x * 7 + y * 13) * seed) & 0xFFFFFF);
        }
    }
}

// A plain window (a dialog, a popup menu) that records the events it gets.
class RecordingPlainWindow : public Window {
public:
    // Records first and then lets Window decide, so the record holds the event even when the base
    // class handles it, and the return value is the one of a plain window.
    bool handleEvent(uint32_t type, void* data, void* context) override {
        events.push_back(describeEvent(type, data));
        return Window::handleEvent(type, data, context);
    }
    std::vector<std::string> eventsNamed(const std::string& name) const {
        std::vector<std::string> named;
        for (const std::string& line : events) {
            // rfind from position 0 finds the name only at the start of the line. The space after
            // it keeps a longer name that begins the same way out, and the second comparison takes
            // events that are recorded without details.
            if (line.rfind(name + " ", 0) == 0 || line == name) named.push_back(line);
        }
        return named;
    }

    std::vector<std::string> events;
};

// Compares over the size of the expected picture, so the shown one must be at least as large. The
// top byte is masked out because GDI gives no meaning to the fourth byte of a 32-bit pixel read
// from the screen. The result counts all mismatches, though few are reported.
int mismatchedPixels(const Picture& shown, const Picture& expected) {
    int mismatches = 0;
    for (int32_t y = 0; y < expected.height(); ++y) {
        for (int32_t x = 0; x < expected.width(); ++x) {
            // The order of the two conditions matters: the counter moves only when the colours
            // differ. It is compared before it is raised, so mismatches 0 to 4 are printed and
            // later ones are just counted, which keeps a wholly wrong picture from printing 210045
            // lines.
            if ((shown.pixelAt(x, y) & 0xFFFFFF) != (expected.pixelAt(x, y) & 0xFFFFFF) && mismatches++ < 5) {
                ADD_FAILURE() << fmt::format("pixel {},{}: {:#08x} instead of {:#08x}", x, y, shown.pixelAt(x, y),
                                             expected.pixelAt(x, y));
            }
        }
    }
    return mismatches;
}

// Each test gets a window system, an application and at most one main window of its own. Further
// windows are locals of the test body, so they are gone before TearDown runs.
class Win32WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The window system starts first because the pointer to the current one is read from it
        // right after, and the application is attached only once that is known to exist.
        ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eNative));
        system = DETAIL::WindowSystemWin32::current();
        ASSERT_NE(system, nullptr);
        ASSERT_TRUE(module.init());
    }
    void TearDown() override {
        // Taken down in the reverse order of the set-up: the window's destruction still finds its
        // application and its window system.
        window.reset();
        module.exit(true);
        WindowSystem::stop();
    }

    // Makes the fixture's main window and brings it to the state the tests start from: shown, in
    // the foreground, with the focus, so that injected keys reach it. The fixture owns the window;
    // the returned handle is good only until `window` is reset or replaced.
    HWND showWindow(const WindowCreationParams& params) {
        window = std::make_unique<RecordingWindow>();
        // An EXPECT, since gtest's ASSERT macros return without a value and this function has to
        // return one.
        EXPECT_TRUE(window->create(params));
        window->show();
        HWND handle = hwndOf(*window);
        ::SetForegroundWindow(handle);
        ::SetFocus(handle);
        settleWin32();
        // Creating, showing and focusing leave events of their own. They are dropped here, so what
        // a test finds later comes from its own steps, and a check for an empty list is possible.
        window->events.clear();
        return handle;
    }
    static RecordingApplication& app() { return *static_cast<RecordingApplication*>(currentApplication()); }
    static HWND hwndOf(const WindowBase& shown) { return reinterpret_cast<HWND>(shown.nativeHandle()); }
    // A client rectangle starts at (0, 0), so its right and bottom are the width and the height;
    // the tests use them as such.
    static RECT clientRectOf(HWND handle) {
        RECT client{};
        ::GetClientRect(handle, &client);
        return client;
    }

    // Not owned: it points at the system started in SetUp and is of no use after
    // WindowSystem::stop().
    DETAIL::WindowSystemWin32* system = nullptr;
    TestModule module;
    std::unique_ptr<RecordingWindow> window;
};

TEST_F(Win32WindowTest, FixedWindowHasNoSizingFrameAndKeepsItsSize) {
    HWND handle = showWindow(fixedWindow());
    const auto style = static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE));
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
              static_cast<DWORD>(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    wchar_t className[64] = {};
    ::GetClassNameW(handle, className, 64);
    // The native class name is made from the plain name and the instance, so the expected name is
    // asked from the same function and not written out.
    EXPECT_EQ(std::wstring(className), DETAIL::WindowClassesWin32::nameFor(L"OrvNormalWindow", system->instance()));
    wchar_t title[64] = {};
    ::GetWindowTextW(handle, title, 64);
    EXPECT_EQ(std::wstring(title), L"Lumo Updater \u2713");

    // The system asks the window for its limits before any sizing: both are its own frame.
    MINMAXINFO limits{};
    // A maximum far above the frame, and a minimum of zero from the initialisation: if the window
    // left the structure alone, the comparisons below would fail.
    limits.ptMaxTrackSize = {10000, 10000};
    ::SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT frame{};
    ::GetWindowRect(handle, &frame);
    EXPECT_EQ(limits.ptMinTrackSize.x, frame.right - frame.left);
    EXPECT_EQ(limits.ptMaxTrackSize.x, frame.right - frame.left);
    EXPECT_EQ(limits.ptMinTrackSize.y, frame.bottom - frame.top);
    EXPECT_EQ(limits.ptMaxTrackSize.y, frame.bottom - frame.top);

    // Another program sizing the window gets no further than the frame allows.
    ::SetWindowPos(handle, nullptr, 0, 0, 900, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    settleWin32();
    const RECT client = clientRectOf(handle);
    EXPECT_EQ(client.right, kClientSize.width);
    EXPECT_EQ(client.bottom, kClientSize.height);
    // The refused sizing must not be told as a change of size either: the client area was 627 x
    // 335 before and after it.
    EXPECT_TRUE(window->eventsNamed("Resized").empty());
}

// The system menu ends with the items the window asked for: "Show Toolbar" tells the window,
// "Zoom Window" takes the size the window answers.
TEST_F(Win32WindowTest, SystemMenuItemsTellTheWindowAndZoomIt) {
    // Differs from the window's first size in both directions, so the check at the end cannot pass
    // with the old size.
    constexpr GP::Size kZoomedSize{400, 300};
    constexpr int kMenuTextChars = 64;
    WindowCreationParams params = fixedWindow();
    params.styleFlags |= WindowCreationParams::eZoomMenuItem | WindowCreationParams::eToolbarMenuItem;
    HWND handle = showWindow(params);
    // The window answers the question by writing into the event's data; the size it puts there is
    // the one the zoom command then applies.
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == eQueryZoomSize) static_cast<tQueryZoomSizeEventData*>(data)->size = kZoomedSize;
    };
    window->handled = {eQueryZoomSize};
    // FALSE asks for the window's own copy of the menu, the one that carries added items; TRUE
    // would put the system's standard menu back.
    HMENU menu = ::GetSystemMenu(handle, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = ::GetMenuItemCount(menu);
    ASSERT_GE(count, 3);
    // Positions are counted from the end, as the number of standard items before them is the
    // system's affair. With ten entries the separator is at 7, the toolbar item at 8 and the zoom
    // item at 9.
    EXPECT_EQ(::GetMenuState(menu, count - 3, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
    // In the order of the menu. The ampersand belongs to the stored text: it marks the letter that
    // chooses the item from the keyboard.
    const std::vector<std::pair<UINT, std::wstring>> items = {{eShowToolbarCommand, L"Show &Toolbar"},
                                                              {eZoomWindowCommand, L"&Zoom Window"}};
    for (size_t i = 0; i < items.size(); ++i) {
        const int position = count - 2 + static_cast<int>(i);
        wchar_t text[kMenuTextChars] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(position), text, kMenuTextChars, MF_BYPOSITION);
        EXPECT_EQ(::GetMenuItemID(menu, position), items[i].first);
        EXPECT_EQ(std::wstring(text), items[i].second);
    }

    ::SendMessageW(handle, WM_SYSCOMMAND, eShowToolbarCommand, 0);
    // SendMessage returns after the window procedure has run, so the event is there without a
    // settle. The number is written out, which also notices a changed command number behind an
    // unchanged name.
    EXPECT_EQ(window->eventsNamed("Command"), std::vector<std::string>{"Command 30311"});
    ::SendMessageW(handle, WM_SYSCOMMAND, eZoomWindowCommand, 0);
    // This window is of fixed size, yet it must take the size it answered: the limits that stop
    // other programs from sizing it have to let its own change through.
    settleWin32();
    const RECT client = clientRectOf(handle);
    EXPECT_EQ(client.right, kZoomedSize.width);
    EXPECT_EQ(client.bottom, kZoomedSize.height);
}

TEST_F(Win32WindowTest, IconOfTheProgramReachesTheFrameAndTheTaskBar) {
    HWND handle = showWindow(fixedWindow());
    constexpr int32_t kProgramIcon = 1;
    window->setIcon(programResources(), kProgramIcon);
    // The system keeps two icons for a window, the small one for the caption and the big one for
    // larger places, and WM_GETICON asks for each by itself.
    for (WPARAM size : {ICON_BIG, ICON_SMALL}) {
        auto* icon = reinterpret_cast<HICON>(::SendMessageW(handle, WM_GETICON, size, 0));
        ASSERT_NE(icon, nullptr) << "icon " << size;
        // GetIconInfo hands out two new bitmaps that belong to the caller, so both are deleted at
        // the end of the round. The icon remains the window's and is not destroyed here.
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP colour{};
        ::GetObjectW(info.hbmColor, sizeof colour, &colour);
        EXPECT_EQ(colour.bmBitsPixel, 32) << "the picture's alpha is kept";
        EXPECT_GT(colour.bmWidth, 0);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }
}

TEST_F(Win32WindowTest, StatesAreReportedAsTheSystemChangesThem) {
    WindowCreationParams params = fixedWindow();
    // Without eFixedSize the window gets a sizing frame and a maximise box, which it needs to go
    // through all the states.
    params.styleFlags = 0;
    HWND handle = showWindow(params);
    EXPECT_NE(static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE)) & (WS_THICKFRAME | WS_MAXIMIZEBOX), 0u);
    window->impl()->maximize();
    settleWin32();
    EXPECT_TRUE(window->impl()->isMaximized());
    EXPECT_TRUE(::IsZoomed(handle));
    window->impl()->minimize();
    settleWin32();
    EXPECT_TRUE(window->impl()->isMinimized());
    EXPECT_FALSE(window->isVisible()) << "a minimised window is not on the screen";
    // Restored twice because a window minimised while maximised goes back to maximised first; only
    // the second call brings the normal state and the old size.
    window->impl()->restore();
    settleWin32();
    window->impl()->restore();
    settleWin32();
    EXPECT_TRUE(window->impl()->isNormal());
    EXPECT_EQ(window->size(), kClientSize);
    std::vector<std::string> states;
    for (const std::string& line : window->eventsNamed("Resized")) {
        // One change of state may be told more than once, so equal lines in a row count as one.
        // What is left is the path: 1 maximised, 2 minimised, 1 maximised again, 0 normal.
        if (states.empty() || states.back() != line) states.push_back(line);
    }
    EXPECT_EQ(states, (std::vector<std::string>{"Resized 1", "Resized 2", "Resized 1", "Resized 0"}));
}

TEST_F(Win32WindowTest, FullScreenCoversTheMonitorAndGivesThePlaceBack) {
    HWND handle = showWindow(fixedWindow());
    RECT before{};
    ::GetWindowRect(handle, &before);
    ASSERT_TRUE(window->impl()->enterFullScreen());
    settleWin32();
    // The window was placed at (30, 40), which lies on the primary screen, so that is the monitor
    // it has to cover.
    const ScreenInfo& primary = system->screens().primary();
    RECT covered{};
    ::GetWindowRect(handle, &covered);
    EXPECT_EQ((GP::Rect{covered.left, covered.top, covered.right, covered.bottom}), primary.monitor);
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE)) & WS_CAPTION, 0u);
    window->impl()->exitFullScreen();
    settleWin32();
    RECT after{};
    ::GetWindowRect(handle, &after);
    // The whole frame is compared, not just its size: leaving full screen must bring back position
    // and border together, and the fixed size has to survive the larger one in between.
    EXPECT_EQ((GP::Rect{after.left, after.top, after.right, after.bottom}),
              (GP::Rect{before.left, before.top, before.right, before.bottom}));
    EXPECT_EQ(clientRectOf(handle).right, kClientSize.width);
}

TEST_F(Win32WindowTest, DpiChangeKeepsTheLogicalSizeAndTellsTheRenderScale) {
    WindowCreationParams params = fixedWindow();
    // A window follows the DPI only when it asks to. These two options are what differs from the
    // window in the next test, which gets the same message and ignores it.
    params.dpiAware = true;
    params.highResolutionRendering = true;
    HWND handle = showWindow(params);
    const int32_t dpiBefore = system->dpi();
    // An ASSERT, because each number below is worked out from 96 DPI: at another start the ratio
    // would not be 1.5 and the later checks would say nothing.
    ASSERT_EQ(dpiBefore, USER_DEFAULT_SCREEN_DPI) << "the display's DPI is not the default one";

    // As the system announces a move to a monitor of 144 DPI: the new DPI and where it puts the
    // frame.
    RECT placed{100, 80, 100 + 900, 80 + 600};
    ::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(kHighDpi, kHighDpi), reinterpret_cast<LPARAM>(&placed));
    settleWin32();
    EXPECT_EQ(system->dpi(), kHighDpi);
    // The render scale is a whole number: 144 / 96 is 1.5 and the window is told 2, though its
    // pixels on the screen grow by 1.5 only.
    EXPECT_EQ(window->eventsNamed("ScaleChanged"), std::vector<std::string>{"ScaleChanged 2"});
    const RECT client = clientRectOf(handle);
    EXPECT_EQ(client.right, 941);  // 627 x 1.5, rounded
    EXPECT_EQ(client.bottom, 503);
    // The logical size must not pick up the rounding of the pixels: 941 / 1.5 is about 627.3 and
    // 503 / 1.5 about 335.3, but the window still answers 627 x 335.
    EXPECT_EQ(window->size(), kClientSize);
    RECT frame{};
    ::GetWindowRect(handle, &frame);
    // Of the announced rectangle only the place is taken. Its width of 900 could not even hold the
    // client area of 941, so the size comes from the window's own logical size.
    EXPECT_EQ(frame.left, placed.left);
    EXPECT_EQ(frame.top, placed.top);
    EXPECT_FALSE(window->eventsNamed("Paint").empty()) << "the window is painted whole at its new scale";

    // Cleared so that the way back is judged alone; otherwise the first ScaleChanged would still
    // be in the list.
    window->events.clear();
    ::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(USER_DEFAULT_SCREEN_DPI, USER_DEFAULT_SCREEN_DPI),
                   reinterpret_cast<LPARAM>(&placed));
    settleWin32();
    EXPECT_EQ(window->eventsNamed("ScaleChanged"), std::vector<std::string>{"ScaleChanged 1"});
    // Back at 96 DPI the width is 627 again, so a trip to another monitor and back leaves no pixel
    // gained or lost.
    EXPECT_EQ(clientRectOf(handle).right, kClientSize.width);
}

TEST_F(Win32WindowTest, WindowThatIgnoresTheDpiKeepsItsPixels) {
    HWND handle = showWindow(fixedWindow());
    // The same rectangle as in the test before. Here neither its place nor the new DPI may have an
    // effect on the size, and the system object's own DPI stays at the default too.
    RECT placed{100, 80, 100 + 900, 80 + 600};
    ::SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(kHighDpi, kHighDpi), reinterpret_cast<LPARAM>(&placed));
    settleWin32();
    EXPECT_EQ(system->dpi(), USER_DEFAULT_SCREEN_DPI);
    EXPECT_TRUE(window->eventsNamed("ScaleChanged").empty());
    EXPECT_EQ(clientRectOf(handle).right, kClientSize.width);
}

TEST_F(Win32WindowTest, PaintBlitsTheBackBufferInWmPaint) {
    HWND handle = showWindow(fixedWindow());
    Picture backBuffer;
    fillPatterned(backBuffer, kClientSize, 17);
    // The test paints in place of the window's usual drawing, so the pixels on the screen come
    // from the picture below and can be compared one by one.
    window->handled = {ePaint};
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(backBuffer);
    };
    window->invalidate();
    settleWin32();
    ASSERT_FALSE(window->eventsNamed("Paint").empty());
    // The question whether the last blit happened inside WM_PAINT is known only to the Win32
    // implementation, hence the cast from the general interface.
    auto* impl = dynamic_cast<DETAIL::WindowImplBaseWin32*>(window->impl());
    ASSERT_NE(impl, nullptr);
    EXPECT_TRUE(impl->lastBlitWasInPaint());

    // The window's own device context has its origin at the client area, so the rectangle starts
    // at (0, 0) wherever the window stands on the screen.
    HDC dc = ::GetDC(handle);
    std::unique_ptr<Picture> shown = readPixels(dc, {0, 0, kClientSize.width, kClientSize.height});
    ::ReleaseDC(handle, dc);
    ASSERT_TRUE(shown);
    EXPECT_EQ(mismatchedPixels(*shown, backBuffer), 0);

    // A part the system finds invalid (another window was over it) is painted again from the
    // back buffer, and only that part.
    Picture second;
    // Another seed gives other colours at the same places, so each pixel read back tells whether
    // it was painted just now or is left from the first round.
    fillPatterned(second, kClientSize, 91);
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(second);
    };
    // Right and bottom are exclusive: the part is 100 x 50 pixels. Its last pixel, (99, 49) in the
    // picture read back, is therefore (109, 69) in the window.
    RECT exposed{10, 20, 110, 70};
    ::InvalidateRect(handle, &exposed, FALSE);
    settleWin32();
    dc = ::GetDC(handle);
    std::unique_ptr<Picture> inside = readPixels(dc, exposed);
    std::unique_ptr<Picture> outside = readPixels(dc, {200, 200, 300, 300});
    ::ReleaseDC(handle, dc);
    ASSERT_TRUE(inside && outside);
    EXPECT_EQ(inside->pixelAt(0, 0) & 0xFFFFFF, second.pixelAt(10, 20) & 0xFFFFFF);
    EXPECT_EQ(inside->pixelAt(99, 49) & 0xFFFFFF, second.pixelAt(109, 69) & 0xFFFFFF);
    // The handler blits the whole second picture, yet the pixel at (200, 200) keeps its first
    // colour: painting is clipped to the invalid part.
    EXPECT_EQ(outside->pixelAt(0, 0) & 0xFFFFFF, backBuffer.pixelAt(200, 200) & 0xFFFFFF);
}

TEST_F(Win32WindowTest, KeysGoToTheWindowThatHoldsTheInput) {
    HWND mainHandle = showWindow(fixedWindow());
    WindowCreationParams params;
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::ePositionGiven;
    params.styleFlags = WindowCreationParams::ePopupMenu;
    params.rect = GP::Rect::fromSize(200, 200, 120, 80);
    RecordingPlainWindow popup;
    ASSERT_TRUE(popup.create(params));
    popup.show();
    settleWin32();
    const auto extended = static_cast<DWORD>(::GetWindowLongW(hwndOf(popup), GWL_EXSTYLE));
    EXPECT_NE(extended & WS_EX_NOACTIVATE, 0u);
    // The main window has to keep the focus, because the system goes on sending keys to it; the
    // grab that follows works on top of that and does not move the focus.
    EXPECT_EQ(::GetFocus(), mainHandle) << "showing a popup menu leaves the focus where it was";

    // From here on keys that the system delivers to the focused main window must be handed to the
    // popup. The check that the main window recorded no KeyDown shows that they are moved and not
    // copied.
    ASSERT_TRUE(popup.grabInput(true));
    sendKeyWin32(kKeyEscape, true);
    sendKeyWin32(kKeyEscape, false);
    settleWin32();
    EXPECT_EQ(popup.eventsNamed("KeyDown"), std::vector<std::string>{"KeyDown 0x1 phys 0x1 first 1"});
    EXPECT_TRUE(window->eventsNamed("KeyDown").empty());

    // Once the grab is given back, the same key has to reach the main window again without any
    // change of focus. The list is cleared so that only the second press is counted.
    popup.grabInput(false);
    window->events.clear();
    sendKeyWin32(kKeyEscape, true);
    sendKeyWin32(kKeyEscape, false);
    settleWin32();
    EXPECT_EQ(window->eventsNamed("KeyDown").size(), 1u);
}

TEST_F(Win32WindowTest, TextBeyondTheBasicPlaneArrivesWhole) {
    showWindow(fixedWindow());
    // SendInput types characters as UTF-16 units: this one in two.
    INPUT units[2] = {};
    for (INPUT& unit : units) {
        unit.type = INPUT_KEYBOARD;
        // With this flag the scan code field carries a UTF-16 unit, and the virtual key has to be
        // 0, which it is from the initialisation.
        unit.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    // The surrogates of U+1F600: less 0x10000 it is 0xF600, whose upper ten bits are 0x3D, giving
    // 0xD800 + 0x3D = 0xD83D, and whose lower ten are 0x200, giving 0xDC00 + 0x200 = 0xDE00.
    units[0].ki.wScan = 0xD83D;
    units[1].ki.wScan = 0xDE00;
    ASSERT_EQ(::SendInput(2, units, sizeof(INPUT)), 2u);
    settleWin32();
    // One event with the four UTF-8 bytes of the character: the first unit must be held back until
    // the second arrives, as half a pair cannot be written in UTF-8.
    EXPECT_EQ(window->eventsNamed("TextInput"), std::vector<std::string>{"TextInput \xF0\x9F\x98\x80"});
    EXPECT_TRUE(window->eventsNamed("KeyDown").empty()) << "the units have no key of their own";
}

TEST_F(Win32WindowTest, CursorOverTheClientAreaIsTheOneSet) {
    HWND handle = showWindow(fixedWindow());
    const RECT client = clientRectOf(handle);
    POINT inside{client.right / 2, client.bottom / 2};
    ::ClientToScreen(handle, &inside);
    // The pointer is put inside the window first, so that the cursor shown is this window's
    // business and not that of whatever else lies under it.
    sendPointerTo(inside);
    settleWin32();
    window->setCursor(CursorTable::standardCursor(eCursorHand));
    ::SendMessageW(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    // LoadCursorW gives the same shared handle each time for a system cursor, so comparing handles
    // is enough. The WM_SETCURSOR sent before makes the window choose its cursor at once, with no
    // need for the mouse to move.
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<const wchar_t*>(IDC_HAND)));
    EXPECT_NE(CursorTable::standardCursor(eCursorHidden), 0u) << "the hidden cursor is a blank one of ours";
    window->restoreCursor();
    ::SendMessageW(handle, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, reinterpret_cast<const wchar_t*>(IDC_ARROW)));
}

TEST_F(Win32WindowTest, ScreensAreTheMonitorsWithTheirWorkAreas) {
    const ScreenInfo& primary = system->screens().primary();
    // The primary screen has its corner at (0, 0) by the system's own convention; other monitors
    // are placed around it.
    EXPECT_EQ(primary.monitor, (GP::Rect{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)}));
    RECT work{};
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(primary.workArea, (GP::Rect{work.left, work.top, work.right, work.bottom}));
    // The display changes as the system announces it; the same screens again tell nothing.
    ::SendMessageW(system->broadcastWindow(), WM_DISPLAYCHANGE, 32,
                   MAKELPARAM(primary.monitor.width(), primary.monitor.height()));
    settleWin32();
    // The message repeats the size the screen already has, so the list read again equals the old
    // one and the application hears nothing.
    EXPECT_EQ(std::count(app().events.begin(), app().events.end(), "DisplaysChanged"), 0);
}

TEST_F(Win32WindowTest, DialogGoesWithTheMainWindowThatOwnsIt) {
    HWND mainHandle = showWindow(fixedWindow());
    WindowCreationParams params = fixedWindow();
    params.rect = GP::Rect::fromSize(80, 90, 200, 100);
    // A local of the test, so it outlives the main window that is reset below. No owner is named
    // in its parameters: the main window becomes the owner by itself.
    RecordingPlainWindow dialog;
    ASSERT_TRUE(dialog.create(params));
    dialog.show();
    settleWin32();
    EXPECT_EQ(::GetWindow(hwndOf(dialog), GW_OWNER), mainHandle);

    // The system destroys an owned window with its owner, before it: the dialog hears it as its
    // own destruction and lets its native window go.
    window.reset();
    settleWin32();
    EXPECT_EQ(dialog.eventsNamed("WindowDestroyed").size(), 1u);
    // The dialog object is still alive here without a native window. Its destructor then has
    // nothing left to destroy, and the single WindowDestroyed shows that the end was told once.
    EXPECT_EQ(dialog.impl(), nullptr);
    EXPECT_FALSE(::IsWindow(mainHandle));
}

// The layered window is shown over a black window of ours: what the screen shows there is its
// premultiplied pixels, blended or not.
TEST_F(Win32WindowTest, LayeredWindowShowsPremultipliedPixelsAtThePictureSize) {
    HWND below = showWindow(fixedWindow());
    Picture black;
    ASSERT_TRUE(black.allocate(kClientSize.width, kClientSize.height));
    black.fill(0xFF000000u);
    window->handled = {ePaint};
    window->onEvent = [&](uint32_t type, void* data) {
        if (type == ePaint) static_cast<DeviceContext*>(data)->blitPicture(black);
    };
    window->invalidate();
    settleWin32();

    POINT origin{100, 100};
    ::ClientToScreen(below, &origin);
    WindowCreationParams params;
    // The place was computed with ClientToScreen and so is in screen pixels already, which
    // ePositionInPixels says.
    params.flags = WindowCreationParams::eSizeGiven | WindowCreationParams::eSizeIsClientSize |
                   WindowCreationParams::ePositionGiven | WindowCreationParams::ePositionInPixels;
    params.styleFlags = WindowCreationParams::eLayered;
    // Smaller than the picture on purpose of the check below: the window starts at 4 x 4 and must
    // grow to the picture's 8 x 6 when it is updated.
    params.rect = GP::Rect::fromSize(origin.x, origin.y, 4, 4);
    RecordingPlainWindow layered;
    ASSERT_TRUE(layered.create(params));
    layered.show();
    HWND handle = hwndOf(layered);
    EXPECT_NE(static_cast<DWORD>(::GetWindowLongW(handle, GWL_EXSTYLE)) & WS_EX_LAYERED, 0u);
    Picture picture;
    ASSERT_TRUE(picture.allocate(8, 6));
    picture.fill(0x803264C8u);  // (B, G, R, A) = (200, 100, 50, 128)
    EXPECT_TRUE(layered.updateLayered(picture));
    settleWin32();
    EXPECT_EQ(layered.size(DETAIL::WindowImpl::eClient | DETAIL::WindowImpl::ePixels), (GP::Size{8, 6}));
    RECT frame{};
    ::GetWindowRect(handle, &frame);
    EXPECT_EQ(frame.right - frame.left, 8) << "a layered window has no frame";
    EXPECT_EQ(frame.bottom - frame.top, 6);
    EXPECT_TRUE(layered.eventsNamed("Paint").empty()) << "a layered window shows what it was given";

    HDC screen = ::GetDC(nullptr);
    // The frame's rectangle is in screen coordinates, as is the screen's device context, so it can
    // be read as it stands.
    std::unique_ptr<Picture> shown = readPixels(screen, frame);
    ::ReleaseDC(nullptr, screen);
    ASSERT_TRUE(shown);
    // Each channel is multiplied by 128 / 255: 200 gives 100, 100 gives 50 and 50 gives 25. The
    // black below adds nothing. Pixels passed on without premultiplying would show up twice as
    // bright.
    EXPECT_EQ(shown->pixelAt(3, 2) & 0xFFFFFF, 0x193264u);  // (100, 50, 25)
}

TEST_F(Win32WindowTest, ClipboardCarriesTextAndFileListsBetweenPrograms) {
    Clipboard& clipboard = system->clipboard();
    ASSERT_TRUE(clipboard.putText("Lumo ✓ \xF0\x9F\x98\x80"));
    EXPECT_TRUE(clipboard.ownsClipboard());
    EXPECT_EQ(clipboard.getText(), "Lumo ✓ \xF0\x9F\x98\x80");
    // Another program reads it as the system's unicode text.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // The handle stays the clipboard's: it is locked for reading and not freed, and it must not be
    // used after CloseClipboard.
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(::GlobalLock(data))), L"Lumo \u2713 \U0001F600");
    ::GlobalUnlock(data);
    ::CloseClipboard();

    // One path with a drive letter and a character outside ASCII, and one on a network share: both
    // forms count as full paths.
    const std::vector<std::string> paths = {"C:\\Firmware\\q32 ✓.bin", "\\\\server\\share\\notes.txt"};
    ASSERT_TRUE(clipboard.putFileList(paths));
    EXPECT_EQ(clipboard.getFileList(), paths);
    EXPECT_EQ(clipboard.getText(), "") << "the file list replaced the text";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    auto* drop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    ASSERT_NE(drop, nullptr);
    // The index 0xFFFFFFFF asks DragQueryFileW for the number of files instead of a name.
    EXPECT_EQ(::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0), 2u);
    wchar_t first[MAX_PATH] = {};
    ::DragQueryFileW(drop, 0, first, MAX_PATH);
    EXPECT_EQ(std::wstring(first), L"C:\\Firmware\\q32 \u2713.bin");
    ::CloseClipboard();

    // A list with a path that names no file on its own is refused whole.
    EXPECT_FALSE(clipboard.putFileList({"C:\\fine.txt", "relative\\file.txt"}));
    EXPECT_FALSE(clipboard.putFileList({"C:\\fine.txt", ""}));
    // The refused lists must leave the clipboard as it was: the earlier two paths are still there,
    // so the check of the paths comes before anything is replaced.
    EXPECT_EQ(clipboard.getFileList(), paths);

    // What another program puts up is no longer ours.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    const wchar_t other[] = L"from elsewhere";
    // The clipboard takes movable memory only. The size includes the end of the string, 15 units
    // of two bytes, and once SetClipboardData has taken the block it belongs to the system, so it
    // is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof other);
    std::memcpy(::GlobalLock(block), other, sizeof other);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_UNICODETEXT, block);
    ::CloseClipboard();
    EXPECT_FALSE(clipboard.ownsClipboard());
    EXPECT_EQ(clipboard.getText(), "from elsewhere");
    EXPECT_TRUE(clipboard.getFileList().empty());
}

// The private format under its registered name, as another program sees it: the name, and a
// block of null pointers whatever the content.
TEST_F(Win32WindowTest, ClipboardMarksItsOwnDataWithThePrivateFormatButNoObject) {
    Clipboard& clipboard = system->clipboard();
    const UINT privateFormat = DETAIL::ClipboardWin32::privateFormat();
    ASSERT_NE(privateFormat, 0u);
    const std::u16string name = GP::Utf16Text::fromUtf8(ClipBoardFormatHandle::privateFormat().name());
    // The system keeps registered formats by name, so registering the name again finds the
    // existing number. The cast holds because wchar_t is a 16-bit unit on Windows.
    EXPECT_EQ(::RegisterClipboardFormatW(reinterpret_cast<const wchar_t*>(name.c_str())), privateFormat)
        << "another program that registers the name gets the same number";
    wchar_t registered[kFormatNameChars] = {};
    ASSERT_GT(::GetClipboardFormatNameW(privateFormat, registered, kFormatNameChars), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(registered)), name);

    // Each way of putting data has to add the mark, so the same checks run for text and for a file
    // list.
    const std::vector<std::function<bool()>> puts = {
        [&] { return clipboard.putText("Lumo"); },
        [&] { return clipboard.putFileList({"C:\\Firmware\\q32.bin"}); },
    };
    for (size_t i = 0; i < puts.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(puts[i]());
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE data = ::GetClipboardData(privateFormat);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(::GlobalSize(data), InternalClipBoardFormat::kBlockSize);
        const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(data));
        // Starts with two pointers that are not null. That they are null after readBlock() thus
        // comes from the block and not from a fresh object.
        InternalClipBoardFormat internal(&clipboard, &clipboard);
        EXPECT_TRUE(internal.readBlock({bytes, InternalClipBoardFormat::kBlockSize}));
        ::GlobalUnlock(data);
        ::CloseClipboard();
        EXPECT_EQ(internal.object(), nullptr);
        EXPECT_EQ(internal.sourceWindow(), nullptr);
    }

    // Another program's data carries no mark of ours.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_FALSE(::IsClipboardFormatAvailable(privateFormat));
}

TEST_F(Win32WindowTest, MessageBoxIsAnsweredWithTheKeyboard) {
    // The check is shared with other window systems, so it is given the two things that differ: a
    // number that tells which window has the focus, and a way to press a key.
    expectMessageBoxAnsweredWithTheKeyboard([] { return reinterpret_cast<uintptr_t>(::GetFocus()); },
                                            [](uint16_t scanCode, bool press) { sendKeyWin32(scanCode, press); });
}

// Runs passes of the loop, each ended within 20 ms by a call of its own, until `done` or 20 s.
template <class Done>
bool runLoopUntil(Done&& done) {
    constexpr int64_t kPassMicroseconds = 20000;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < until) {
        // The empty call gives the pass something to wake up for. Without it, a pass with no other
        // work could wait past the time limit, and `done` would not be asked again.
        currentApplication()->callLater(kPassMicroseconds, [] {});
        MessageLoop::current().runOnePass();
    }
    // Asked once more, so that a condition met in the very last pass still counts although the
    // time is up.
    return done();
}

TEST_F(Win32WindowTest, FileDialogRunsBesideTheLoopAndIsCancelledWhenDropped) {
    FileDialogRequest request;
    request.title = "Lumo Updater: choose an image";
    request.fileTypes = {{"Firmware images", {"bin", "dfu"}}};
    bool called = false;
    // The call returns while the dialog is still open, and the returned object holds it: the
    // answer comes through the callback, and dropping the object cancels.
    std::unique_ptr<FileDialog> dialog = Platform::showFileDialog(request, [&](const std::string&) { called = true; });
    auto* win32 = dynamic_cast<FileDialogWin32*>(dialog.get());
    ASSERT_NE(win32, nullptr);
    // There is no window handle right after the call, so the loop runs until the dialog has one.
    ASSERT_TRUE(runLoopUntil([&] { return win32->dialogWindow() != nullptr; }));
    // The loop's timers run while the dialog is up.
    int ticks = 0;
    currentApplication()->callLater(1000, [&] { ++ticks; });
    ASSERT_TRUE(runLoopUntil([&] { return ticks > 0; }));
    EXPECT_FALSE(dialog->hasEnded());
    HWND shown = win32->dialogWindow();
    wchar_t title[64] = {};
    ::GetWindowTextW(shown, title, 64);
    EXPECT_EQ(std::wstring(title), L"Lumo Updater: choose an image");
    // Dropping the object has to close the dialog before it returns: the window is checked right
    // after, with no pass of the loop in between, and the callback must not have been called.
    dialog.reset();
    EXPECT_FALSE(::IsWindow(shown));
    EXPECT_FALSE(called);
}

TEST_F(Win32WindowTest, FileDialogHandsTheChosenPathToTheLoop) {
    wchar_t folder[MAX_PATH] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
    // The process number in the name keeps test runs that share the temporary folder apart.
    const std::wstring name = L"lumo-q32-" + std::to_wstring(::GetCurrentProcessId()) + L".bin";
    const std::wstring file = std::wstring(folder) + name;
    HANDLE made = ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    ::CloseHandle(made);

    FileDialogRequest request;
    request.title = "Lumo Updater: open an image";
    // The buffer is longer than the path, so the range ends at the terminating zero; the rest of
    // the buffer must not get into the request.
    request.initialDirectory = GP::Utf16Text::toUtf8(std::u16string(folder, folder + std::wcslen(folder)));
    // A list and not a single string, so that a callback called twice would be noticed.
    std::vector<std::string> chosen;
    std::unique_ptr<FileDialog> dialog =
        Platform::showFileDialog(request, [&](const std::string& path) { chosen.push_back(path); });
    auto* win32 = dynamic_cast<FileDialogWin32*>(dialog.get());
    ASSERT_NE(win32, nullptr);
    ASSERT_TRUE(runLoopUntil([&] { return win32->dialogWindow() != nullptr; }));
    // The user writes the name in the dialog's name box, once it is on the screen, and presses OK.
    HWND nameBox = nullptr;
    // The dialog builds its controls after its window exists, so the search is repeated in each
    // pass. EnumChildWindows goes through nested children as well and stops as soon as the
    // callback returns FALSE.
    ASSERT_TRUE(runLoopUntil([&] {
        ::EnumChildWindows(
            win32->dialogWindow(),
            [](HWND child, LPARAM found) {
                wchar_t className[16] = {};
                ::GetClassNameW(child, className, 16);
                // The whole class name is compared and hidden boxes are passed over; a longer name
                // cut off at the buffer's end cannot equal "Edit".
                if (std::wstring(className) != L"Edit" || !::IsWindowVisible(child)) return TRUE;
                *reinterpret_cast<HWND*>(found) = child;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&nameBox));
        return nameBox != nullptr;
    }));
    ::SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
    HWND open = ::GetDlgItem(win32->dialogWindow(), IDOK);
    ASSERT_NE(open, nullptr);
    ::PostMessageW(win32->dialogWindow(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(open));
    // The click was posted and not sent, so this thread is free to run the loop, which is where
    // the answer is delivered.
    EXPECT_TRUE(runLoopUntil([&] { return dialog->hasEnded(); }));
    const std::string expected = GP::Utf16Text::toUtf8(std::u16string(file.begin(), file.end()));
    EXPECT_EQ(chosen, std::vector<std::string>{expected});
    ::DeleteFileW(file.c_str());
}

// ---- without windows ----------------------------------------------------------------------------

TEST(KeyTranslatorWin32Test, ScanCodesOfKeyMessages) {
    struct tCase {
        const char* name;
        WPARAM virtualKey;
        LPARAM flags;
        uint16_t scanCode;
    };
    constexpr LPARAM kExtended = LPARAM{1} << 24;
    // A key message keeps the make code in bits 16 to 23 of its flags and the extended mark in bit
    // 24. Up is thus 0x01480000 and must come out as 0xE048, while keypad 8 lacks the mark and
    // stays 0x48.
    auto scan = [](LPARAM makeCode) { return makeCode << 16; };
    // Num Lock and Pause share the make code 0x45, so the virtual key has to tell them apart: Num
    // Lock gives 0x45 with or without the extended mark, and Pause gives no scan code at all.
    const tCase cases[] = {
        {"Escape", VK_ESCAPE, scan(0x01), 0x01},
        {"keypad 8", VK_UP, scan(0x48), 0x48},
        {"Up", VK_UP, scan(0x48) | kExtended, 0xE048},
        {"keypad Enter", VK_RETURN, scan(0x1C) | kExtended, 0xE01C},
        {"right Ctrl", VK_CONTROL, scan(0x1D) | kExtended, 0xE01D},
        {"Num Lock, as Windows flags it", VK_NUMLOCK, scan(0x45) | kExtended, 0x45},
        {"Num Lock, as Wine reports it", VK_NUMLOCK, scan(0x45), 0x45},
        {"Pause", VK_PAUSE, scan(0x45), ScanCodeTable::kNoScanCode},
        {"no scan code", VK_PACKET, 0, ScanCodeTable::kNoScanCode},
    };
    for (const tCase& key : cases) {
        EXPECT_EQ(DETAIL::KeyTranslatorWin32::scanCodeOf(key.virtualKey, key.flags), key.scanCode) << key.name;
    }
}

TEST(KeyTranslatorWin32Test, KeyCodesOfVirtualKeys) {
    struct tCase {
        const char* name;
        WPARAM virtualKey;
        LPARAM flags;
        uint32_t keyCode;
    };
    // The mark means opposite things for different keys: an Enter with it is the keypad's, whereas
    // an arrow without it is the keypad's. A translator that read it one way for all keys would
    // fail one of the pairs below.
    constexpr LPARAM kExtended = LPARAM{1} << 24;
    const tCase cases[] = {
        {"Enter", VK_RETURN, 0, eKeyEnter},
        {"keypad Enter", VK_RETURN, kExtended, eKeypadEnter},
        {"Up", VK_UP, kExtended, eKeyArrowUp},
        {"keypad 8 without Num Lock", VK_UP, 0, eKeypadFlag | eKeyArrowUp},
        {"keypad 8", VK_NUMPAD8, 0, eKeypadFlag | '8'},
        {"keypad decimal", VK_DECIMAL, 0, eKeypadDecimal},
        {"F12", VK_F12, 0, eKeyF12},
        {"Num Lock", VK_NUMLOCK, kExtended, eKeyNumLock},
        {"a letter of the layout", 'A', 0, 'A'},
        {"the Windows key", VK_LWIN, kExtended, eKeyNone},
    };
    // One constant translator serves all the cases, so no case can depend on a key translated
    // before it.
    const DETAIL::KeyTranslatorWin32 translator;
    for (const tCase& key : cases) EXPECT_EQ(translator.keyCodeOf(key.virtualKey, key.flags), key.keyCode) << key.name;
}

TEST(SystemSleepWatchWin32Test, EachSleepAndWakeIsToldOnce) {
    int suspended = 0, resumed = 0;
    std::unique_ptr<SystemSleepWatchWin32> watch =
        SystemSleepWatchWin32::watch({[&] { ++suspended; }, [&] { ++resumed; }});
    ASSERT_TRUE(watch);
    HWND window = watch->window();
    EXPECT_EQ(::GetParent(window), nullptr) << "broadcasts reach top-level windows only";
    EXPECT_FALSE(::IsWindowVisible(window));
    // The two numbers are totals since the start and not the change of this step, so a callback
    // that comes too often also shows in all steps after it.
    struct tStep {
        WPARAM event;
        int suspended;
        int resumed;
    };
    // A wake-up counts only after a sleep, and a repeated message of either kind counts once. The
    // last pair shows that PBT_APMRESUMESUSPEND alone is enough to end a sleep when no automatic
    // resume came before it.
    const tStep steps[] = {
        {PBT_APMRESUMEAUTOMATIC, 0, 0},  // no sleep began
        {PBT_APMSUSPEND, 1, 0},           {PBT_APMSUSPEND, 1, 0}, {PBT_APMRESUMEAUTOMATIC, 1, 1},
        {PBT_APMRESUMESUSPEND, 1, 1},  // the same wake-up, with a user there
        {PBT_APMPOWERSTATUSCHANGE, 1, 1}, {PBT_APMSUSPEND, 2, 1}, {PBT_APMRESUMESUSPEND, 2, 2},
    };
    for (const tStep& step : steps) {
        // The message is sent directly, so the callbacks have run when it returns. TRUE is
        // expected for events that change nothing too.
        EXPECT_EQ(::SendMessageW(window, WM_POWERBROADCAST, step.event, 0), TRUE);
        EXPECT_EQ(suspended, step.suspended) << "after " << step.event;
        EXPECT_EQ(resumed, step.resumed) << "after " << step.event;
    }
}

TEST(WindowSystemChoiceWin32Test, TheDesktopGivesWin32AndHeadlessOnlyWhenAsked) {
    // On this platform the automatic choice has to be the native system and must not fall back to
    // the headless one, which could let tests pass with no window on the screen.
    EXPECT_EQ(Platform::createWindowSystem(eWindowSystemKind::eAutomatic)->kind(), eWindowSystemKind::eNative);
    // The kind alone is what the object says of itself; the cast shows that it really is the Win32
    // class. Each object here is a temporary that is destroyed at the end of its statement.
    EXPECT_NE(dynamic_cast<DETAIL::WindowSystemWin32*>(Platform::createWindowSystem(eWindowSystemKind::eNative).get()),
              nullptr);
    EXPECT_EQ(Platform::createWindowSystem(eWindowSystemKind::eHeadless)->kind(), eWindowSystemKind::eHeadless);
}

}  // namespace
}  // namespace Orv::UIA::Testing
