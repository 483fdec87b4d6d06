// Popup menus on the X server: opened at a point, driven with the pointer and the keyboard
// through XTEST, and read back from the server.
#include <gtest/gtest.h>

#include "../../uia/window-x11/X11Driver.h"

#include "PopupMenuTestSupport.h"
#include "resources/ProgramResources.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/menu/Menu.h"
#include "uia/platform/x11/X11WindowSystem.h"
#include "uia/window/StandaloneWindow.h"
#include "wisp/core/Window.h"
#include "wisp/menu/PopupMenu.h"
#include "wisp/menu/PopupMenuWindow.h"
#include "wisp/resources/ManagerContainer.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace Orv::Wisp {
namespace {

using UIA::Testing::fakeKeyX11;
using UIA::Testing::settleX11;

// Scan codes of the keys, and X's number of the button.
enum eKey : uint16_t { kEscape = 0x01, kReturn = 0x1C, kUp = 0xE048, kLeft = 0xE04B, kRight = 0xE04D, kDown = 0xE050 };
constexpr unsigned kLeftButton = 1;

enum eCommand : int32_t { kOpen = 101, kSave = 102, kDisabled = 103, kQuit = 104, kAlpha = 201, kBeta = 202 };
// Where each item sits in the menu.
enum eItem : size_t { kOpenItem, kSaveItem, kSeparatorItem, kDisabledItem, kMoreItem, kQuitItem };
enum eSubItem : size_t { kAlphaItem, kBetaItem };

// The point leaves 50 pixels and more to the left and above, so clickOutside can step back to
// (150, 100) and still hit the screen.
constexpr GP::Point kOpenedAt{200, 150};
constexpr uint32_t kHighlight = 0x265CA8;
// Drops the top byte of a pixel before it is compared, so that only the colour counts: 0xFF265CA8
// becomes 0x265CA8.
constexpr uint32_t kRgbMask = 0xFFFFFF;

// Each test gets a fresh window system, menu, owner window and recorder. Input goes in through the
// X server, and the helpers settle after sending it, so a test can check the result on its next
// line.
class PopupMenuTest : public testing::Test {
protected:
    void SetUp() override {
        // The variable is tested first, so without a display the window system is not started at
        // all. A skip here leaves the test body out, but TearDown still runs, with started false.
        const char* name = std::getenv("DISPLAY");
        if (name == nullptr || *name == '\0' || !UIA::WindowSystem::start(UIA::eWindowSystemKind::eNative)) {
            GTEST_SKIP() << "no X server";
        }
        // Set before the first assertion, so that a failure further down in SetUp still makes
        // TearDown stop the window system.
        started = true;
        ASSERT_TRUE(module.init());
        ManagerContainer::createInstance(programResources());

        // The order of these calls must match eItem. The separator takes a position of its own, so
        // "Disabled" is item 3 and "Quit" item 5.
        menu.appendItem("Open", kOpen);
        menu.appendItem("Save as...", kSave);
        menu.appendSeparator();
        menu.appendItem("Disabled", kDisabled);
        menu.enableCommand(kDisabled, false);
        UIA::Menu& more = menu.appendSubmenu("More");
        more.appendItem("Alpha", kAlpha);
        more.appendItem("Beta", kBeta);
        menu.appendItem("Quit", kQuit);

        // The application's own window, which the menu must leave the main window.
        UIA::WindowCreationParams params;
        params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                       UIA::WindowCreationParams::ePositionGiven;
        params.styleFlags = UIA::WindowCreationParams::eFixedSize;
        params.rect = GP::Rect::fromSize(600, 500, 120, 80);
        ASSERT_TRUE(owner.create(params));
        owner.show();
        settleX11();
    }
    // Takes things down in the reverse order of their making: the popup first, then the owner
    // window, the module and the window system. The settling in between needs a running window
    // system, so it depends on started.
    void TearDown() override {
        popup.reset();
        if (started) {
            settleX11();
            owner.destroy();
            settleX11();
        }
        module.exit(true);
        if (started) UIA::WindowSystem::stop();
    }

    Display* display() const { return UIA::DETAIL::X11WindowSystem::current()->display(); }
    GP::Rect screen() const { return UIA::WindowSystem::current()->screens().primary().monitor; }

    // Opens the menu with its corner at the point, which is in screen coordinates. A test that
    // calls this twice closes the first menu beforehand, because the assignment destroys the old
    // popup only after the new one has been opened.
    void openAt(GP::Point point) {
        popup = PopupMenu::open(menu, point, target);
        ASSERT_TRUE(popup);
        settleX11();
    }
    void moveTo(GP::Point point) {
        // The -1 stands for the screen the pointer is on already; the coordinates are absolute,
        // not a distance to move by.
        XTestFakeMotionEvent(display(), -1, point.x, point.y, CurrentTime);
        settleX11();
    }
    // Press and release are both sent before settling, so nothing can move the pointer between
    // them. Tests that need something to happen while the button is down send the two halves
    // themselves.
    void click() {
        XTestFakeButtonEvent(display(), kLeftButton, True, CurrentTime);
        XTestFakeButtonEvent(display(), kLeftButton, False, CurrentTime);
        settleX11();
    }
    void tap(uint16_t scanCode) {
        fakeKeyX11(scanCode, true);
        fakeKeyX11(scanCode, false);
        settleX11();
    }
    // Runs the loop until what was posted so far (a chosen command) has been delivered.
    void deliverPosted() {
        // The closure is queued behind whatever was posted earlier, so once it has run, the
        // earlier posts have run too. It may refer to the local flag because the loop below does
        // not end before the closure has set it.
        bool reached = false;
        UIA::currentApplication()->postToUiThread([&reached] { reached = true; });
        while (!reached) UIA::MessageLoop::current().runOnePass();
        settleX11();
    }
    // Halves are rounded down by the integer division: a rectangle from 10 with width 41 has its
    // centre at 10 + 20 = 30.
    static GP::Point centreOf(const GP::Rect& rect) {
        return {rect.left + rect.width() / 2, rect.top + rect.height() / 2};
    }
    // Level 0 is the menu and level 1 its open submenu, so the level must be open when this is
    // called. The result is in screen coordinates and can go straight to moveTo.
    GP::Point itemCentre(size_t level, size_t item) const { return centreOf(popup->level(level).itemScreenRect(item)); }
    // Whether the server shows a popup-menu window of ours: viewable and override-redirect.
    bool serverShowsWindow(uintptr_t id) {
        bool viewable = false;
        // The window may be destroyed already, and asking for it then raises an X error, which by
        // Xlib's default handler would end the program. In that case the call returns zero, the
        // attributes are not read and the answer is false.
        UIA::DETAIL::X11WindowSystem::current()->connection().withoutErrors([&] {
            XWindowAttributes attributes;
            viewable = XGetWindowAttributes(display(), static_cast<::Window>(id), &attributes) &&
                       attributes.map_state == IsViewable;
        });
        return viewable;
    }

    // True once the window system runs; tells TearDown whether there is anything to settle,
    // destroy and stop.
    bool started = false;
    Testing::WidgetAppModule module;
    Window<UIA::StandaloneWindow> owner;
    UIA::Menu menu;
    Testing::CommandRecorder target;
    // Declared last, so that it is destroyed before the menu and the target it was opened with.
    std::unique_ptr<PopupMenu> popup;
};

TEST_F(PopupMenuTest, ThePopupIsAnOverrideRedirectPopupMenuWindowAtItsPointAndNeverTheMainWindow) {
    openAt(kOpenedAt);
    const PopupMenuWindow& level = popup->level(0);
    // The leading colons pick X's window id type, since plain Window means the Wisp template in
    // this namespace.
    const ::Window id = static_cast<::Window>(level.nativeHandle());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display(), id, &attributes));
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_EQ(attributes.map_state, IsViewable);
    int x = 0, y = 0;
    ::Window child = 0;
    // Maps the window's own origin to the root window, which gives its place on the screen
    // whatever its parent is.
    XTranslateCoordinates(display(), id, DefaultRootWindow(display()), 0, 0, &x, &y, &child);
    EXPECT_EQ(GP::Point(x, y), kOpenedAt);

    const UIA::DETAIL::X11Connection& connection = UIA::DETAIL::X11WindowSystem::current()->connection();
    // Xlib hands out 32-bit property items as longs, hence the element type. At most one item is
    // asked for.
    std::vector<long> type = connection.readLongs(id, connection.atoms().netWmWindowType, XA_ATOM, 1);
    ASSERT_EQ(type.size(), 1u);
    // With False the atom is created if the server lacks it, so the comparison is against a real
    // atom and not against None.
    EXPECT_EQ(static_cast<Atom>(type[0]), XInternAtom(display(), "_NET_WM_WINDOW_TYPE_POPUP_MENU", False));

    // The cast turns the address of the owner into that of its IMainWindow part, which is what the
    // application keeps.
    EXPECT_EQ(UIA::currentApplication()->mainWindow(), static_cast<UIA::IMainWindow*>(&owner));
    popup->close();
    settleX11();
    EXPECT_FALSE(serverShowsWindow(id));
}

TEST_F(PopupMenuTest, APopupMenuWindowIsNeverTheMainWindowAndItsEndDoesNotQuit) {
    UIA::Application& application = *UIA::currentApplication();
    // As at start-up, before any window: the first standalone window would become the main one.
    application.setMainWindow(nullptr);
    // The same class as the owner, so the popup-menu style below is what has to keep it from
    // becoming the main window.
    Window<UIA::StandaloneWindow> menuWindow;
    UIA::WindowCreationParams params;
    params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                   UIA::WindowCreationParams::ePositionGiven | UIA::WindowCreationParams::ePositionInPixels;
    params.styleFlags = UIA::WindowCreationParams::ePopupMenu;
    params.rect = GP::Rect::fromSize(10, 10, 50, 40);
    ASSERT_TRUE(menuWindow.create(params));
    EXPECT_EQ(application.mainWindow(), nullptr);
    menuWindow.destroy();
    // Events that follow from the destruction are handled before the application is asked whether
    // it is quitting.
    settleX11();
    EXPECT_FALSE(application.isQuitting());
    // Puts back what SetUp had arranged, so that TearDown meets the owner as the main window
    // again.
    application.setMainWindow(&owner);
}

TEST_F(PopupMenuTest, ClickingTheSecondItemSendsExactlyItsCommandOnceTheMenuIsGone) {
    openAt(kOpenedAt);
    // Taken now, because the window is to be looked up by its id after the click has closed the
    // menu.
    const uintptr_t id = popup->level(0).nativeHandle();
    moveTo(itemCentre(0, kSaveItem));
    EXPECT_EQ(popup->level(0).highlighted(), std::optional<size_t>(kSaveItem));
    // Due timers are run by hand and the server settles once more, so the screenshot is taken
    // after any drawing they cause.
    UIA::EventTimerManager::current()->tick();
    settleX11();
    std::unique_ptr<UIA::Picture> shot = UIA::Testing::screenshotWithXwd();
    ASSERT_TRUE(shot);
    const GP::Rect row = popup->level(0).itemScreenRect(kSaveItem);
    // Looks one pixel inside the left edge of the row, at half its height, and away from the
    // middle, where the label could be hit instead of the background.
    EXPECT_EQ(shot->pixelAt(row.left + 1, row.top + row.height() / 2) & kRgbMask, kHighlight)
        << "the item under the pointer is drawn highlighted";

    click();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_TRUE(target.commands.empty()) << "the command comes through the loop, not from inside the click";
    deliverPosted();
    EXPECT_EQ(target.commands, std::vector<int32_t>{kSave});
    EXPECT_FALSE(serverShowsWindow(id));
}

// A menu opened by a press (a context menu) sees that press's release: where the pointer has not
// moved it chooses nothing, even over an item; dragged to an item, the release chooses it.
TEST_F(PopupMenuTest, TheReleaseOfTheOpeningPressChoosesOnlyAfterADragToAnItem) {
    // This is (220, 158), inside the first item once the menu is open; the assertion on itemAt
    // below guards that against a change of the layout.
    const GP::Point pressedAt{kOpenedAt.x + 20, kOpenedAt.y + 8};
    moveTo(pressedAt);
    // Only the press is sent, so the button is still down while the menu opens, as it is for a
    // context menu.
    XTestFakeButtonEvent(display(), kLeftButton, True, CurrentTime);
    settleX11();
    openAt(kOpenedAt);
    ASSERT_EQ(popup->level(0).itemAt(pressedAt), std::optional<size_t>(kOpenItem));
    XTestFakeButtonEvent(display(), kLeftButton, False, CurrentTime);
    settleX11();
    deliverPosted();
    EXPECT_TRUE(target.commands.empty());
    ASSERT_TRUE(popup->isOpen());
    popup->close();
    settleX11();

    // The second round repeats the press but moves to another item before letting go. The recorder
    // is still empty from the first round, so the final comparison covers both: one command in
    // all, and it is the save command.
    moveTo(pressedAt);
    XTestFakeButtonEvent(display(), kLeftButton, True, CurrentTime);
    settleX11();
    openAt(kOpenedAt);
    moveTo(itemCentre(0, kSaveItem));
    XTestFakeButtonEvent(display(), kLeftButton, False, CurrentTime);
    settleX11();
    deliverPosted();
    EXPECT_EQ(target.commands, std::vector<int32_t>{kSave});
}

TEST_F(PopupMenuTest, ADisabledItemClickedChoosesNothingAndTheMenuStays) {
    openAt(kOpenedAt);
    moveTo(itemCentre(0, kDisabledItem));
    // The pointer does not highlight a disabled item, so the click that follows has nothing to
    // choose.
    EXPECT_EQ(popup->level(0).highlighted(), std::nullopt);
    click();
    // A chosen command travels through the loop, so the empty list proves something only after the
    // loop has delivered what was posted.
    deliverPosted();
    EXPECT_TRUE(target.commands.empty());
    EXPECT_TRUE(popup->isOpen());
    EXPECT_TRUE(serverShowsWindow(popup->level(0).nativeHandle()));
}

// One way of closing the menu. It takes the base fixture because the derived one, which has the
// methods to call, needs this type complete for its own declaration.
struct tDismissal {
    const char* name;
    std::function<void(PopupMenuTest&)> act;
};

// googletest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its raw bytes.
void PrintTo(const tDismissal& dismissal, std::ostream* out) { *out << dismissal.name; }

// The methods are public because the lambdas in the parameter list call them from outside the
// class.
class PopupMenuDismissalTest : public PopupMenuTest, public testing::WithParamInterface<tDismissal> {
public:
    void clickOutside() {
        moveTo({kOpenedAt.x - 50, kOpenedAt.y - 50});
        click();
    }
    void pressEscape() { tap(kEscape); }
    // Another window of the program takes the pointer from the menu.
    void takeTheGrab() {
        static_cast<UIA::WindowBase&>(owner).beginRelativeMouse();
        settleX11();
        // The pointer is given back only after settling, so the menu has seen the loss before the
        // grab ends.
        static_cast<UIA::WindowBase&>(owner).endRelativeMouse();
        settleX11();
    }
};

TEST_P(PopupMenuDismissalTest, TheMenuClosesWithoutACommand) {
    openAt(kOpenedAt);
    // A submenu is open too: it closes with its parent.
    moveTo(itemCentre(0, kMoreItem));
    ASSERT_EQ(popup->levelCount(), 2u);
    // Both ids are read while the levels exist, since the dismissal is expected to take the
    // windows away.
    const uintptr_t menuWindow = popup->level(0).nativeHandle();
    const uintptr_t submenuWindow = popup->level(1).nativeHandle();
    GetParam().act(*this);
    EXPECT_FALSE(popup->isOpen());
    deliverPosted();
    EXPECT_TRUE(target.commands.empty());
    EXPECT_FALSE(serverShowsWindow(menuWindow));
    EXPECT_FALSE(serverShowsWindow(submenuWindow));
    // The pointer and keyboard are free again: another program could grab them.
    EXPECT_EQ(XGrabPointer(display(), DefaultRootWindow(display()), False, ButtonPressMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(display(), CurrentTime);
}

// The casts down are valid because TEST_P derives its test from PopupMenuDismissalTest and passes
// itself. The last argument turns the name into the end of the test's name, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ways, PopupMenuDismissalTest,
    testing::Values(
        tDismissal{"ClickOutside", [](PopupMenuTest& t) { static_cast<PopupMenuDismissalTest&>(t).clickOutside(); }},
        tDismissal{"Escape", [](PopupMenuTest& t) { static_cast<PopupMenuDismissalTest&>(t).pressEscape(); }},
        tDismissal{"GrabTaken", [](PopupMenuTest& t) { static_cast<PopupMenuDismissalTest&>(t).takeTheGrab(); }}),
    [](const testing::TestParamInfo<tDismissal>& info) { return info.param.name; });

TEST_F(PopupMenuTest, ASubmenuOpensBesideItsItemAndItsItemIsChosen) {
    openAt(kOpenedAt);
    moveTo(itemCentre(0, kMoreItem));
    ASSERT_EQ(popup->levelCount(), 2u);
    const GP::Rect parent = popup->level(0).screenRect();
    const GP::Rect submenu = popup->level(1).screenRect();
    // The right edge is exclusive, so equal values mean that the two windows touch without a gap
    // or an overlap.
    EXPECT_EQ(submenu.left, parent.right);
    EXPECT_EQ(submenu.top, popup->level(0).itemScreenRect(kMoreItem).top);

    // Across the parent's item into the submenu: it stays open, and its item is chosen.
    moveTo({submenu.left + 2, itemCentre(1, kAlphaItem).y});
    // Beta is highlighted by a second move inside the submenu, which must not close the level the
    // pointer is in.
    moveTo(itemCentre(1, kBetaItem));
    ASSERT_EQ(popup->levelCount(), 2u);
    click();
    deliverPosted();
    EXPECT_EQ(target.commands, std::vector<int32_t>{kBeta});
    EXPECT_FALSE(popup->isOpen());
}

TEST_F(PopupMenuTest, TheKeyboardMovesThroughEnabledItemsAndIntoAndOutOfSubmenus) {
    openAt(kOpenedAt);
    // With nothing highlighted yet, the first Down goes to item 0 and not to item 1.
    tap(kDown);
    EXPECT_EQ(popup->level(0).highlighted(), std::optional<size_t>(kOpenItem));
    tap(kUp);
    EXPECT_EQ(popup->level(0).highlighted(), std::optional<size_t>(kQuitItem)) << "round the end";
    // The three steps go from item 5 round to 0, then to 1, then to 4, passing the separator at 2
    // and the disabled item at 3.
    tap(kDown);
    tap(kDown);
    tap(kDown);
    EXPECT_EQ(popup->level(0).highlighted(), std::optional<size_t>(kMoreItem))
        << "past the separator and disabled item";
    tap(kRight);
    ASSERT_EQ(popup->levelCount(), 2u);
    EXPECT_EQ(popup->level(1).highlighted(), std::optional<size_t>(kAlphaItem));
    tap(kLeft);
    EXPECT_EQ(popup->levelCount(), 1u);
    EXPECT_EQ(popup->level(0).highlighted(), std::optional<size_t>(kMoreItem));
    tap(kReturn);
    ASSERT_EQ(popup->levelCount(), 2u) << "Return on a submenu opens it";
    // One step is enough for Beta, because opening by Return highlights Alpha just as opening by
    // Right did.
    tap(kDown);
    tap(kReturn);
    deliverPosted();
    EXPECT_EQ(target.commands, std::vector<int32_t>{kBeta});
}

TEST_F(PopupMenuTest, AMenuOpenedInTheBottomRightCornerLiesInsideTheScreenAndItsSubmenuFlipsLeft) {
    const GP::Rect bounds = screen();
    // Five pixels are too few for the menu on either axis, so it has to flip both ways. On a
    // screen of 1920 by 1080 the point is (1915, 1075), and the menu must end there instead of
    // starting there.
    openAt({bounds.right - 5, bounds.bottom - 5});
    const ::Window id = static_cast<::Window>(popup->level(0).nativeHandle());
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display(), id, &attributes));
    // An override-redirect window is not reparented by the window manager, so its position
    // relative to its parent is its position on the screen.
    const GP::Rect shown = GP::Rect::fromSize(attributes.x, attributes.y, attributes.width, attributes.height);
    EXPECT_TRUE(bounds.containsRect(shown));
    EXPECT_EQ(shown, popup->level(0).screenRect());
    EXPECT_EQ(shown.right, bounds.right - 5) << "flipped left of the point";
    EXPECT_EQ(shown.bottom, bounds.bottom - 5) << "flipped up from the point";

    moveTo(itemCentre(0, kMoreItem));
    ASSERT_EQ(popup->levelCount(), 2u);
    const GP::Rect submenu = popup->level(1).screenRect();
    EXPECT_TRUE(bounds.containsRect(submenu));
    // To the right of the parent there are only the same five pixels, so here the submenu's right
    // edge meets the parent's left one, the mirror image of the usual case.
    EXPECT_EQ(submenu.right, shown.left) << "beside its parent, on the side with room";
}

}  // namespace
}  // namespace Orv::Wisp
