// Off-screen the same popup menu opens in windows of the headless system, which has no grab to
// take, and is driven by input injected into its window.
#include "PopupMenuTestSupport.h"
#include "resources/ProgramResources.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/MessageLoop.h"
#include "uia/menu/Menu.h"
#include "uia/platform/headless/HeadlessWindowImpl.h"
#include "uia/window/WindowSystem.h"
#include "wisp/menu/PopupMenu.h"
#include "wisp/menu/PopupMenuWindow.h"
#include "wisp/resources/ManagerContainer.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orv::Wisp {
namespace {

constexpr uint32_t kLeftButton = 1;  // X's numbering, as the headless system takes it
// The two ids differ from the items' positions 0 and 1, so a position sent in place of a command
// id would be noticed.
constexpr int32_t kFirst = 11;
constexpr int32_t kSecond = 12;

class PopupMenuHeadlessTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(UIA::WindowSystem::start(UIA::eWindowSystemKind::eHeadless));
        started = true;
        ASSERT_TRUE(module.init());
        ManagerContainer::createInstance(programResources());
        menu.appendItem("First", kFirst);
        menu.appendItem("Second", kSecond);
    }
    void TearDown() override {
        // The popup goes first, and the loop then carries out its deferred destruction, all while
        // the module and the window system are still running.
        popup.reset();
        UIA::MessageLoop::current().destroyDeferred();
        module.exit(true);
        if (started) UIA::WindowSystem::stop();
    }

    bool started = false;
    Testing::WidgetAppModule module;
    UIA::Menu menu;
    Testing::CommandRecorder target;
    std::unique_ptr<PopupMenu> popup;
};

TEST_F(PopupMenuHeadlessTest, TheMenuOpensOffScreenAndAnInjectedClickChoosesItsItem) {
    popup = PopupMenu::open(menu, {30, 40}, target);
    ASSERT_TRUE(popup);
    const PopupMenuWindow& level = popup->level(0);
    UIA::DETAIL::HeadlessWindowImpl* window = UIA::DETAIL::HeadlessWindowImpl::of(level);
    ASSERT_NE(window, nullptr);
    // Items count from zero, so this is "Second".
    const GP::Rect item = level.itemScreenRect(1);
    // Injected positions count from the window's corner while the item's rectangle is in screen
    // coordinates, so the window's own corner is subtracted. The extra 4 moves the pointer off the
    // item's edge.
    window->injectPointerMove(item.left + 4 - level.screenRect().left, item.top + 4 - level.screenRect().top);
    window->injectButton(kLeftButton, true);
    window->injectButton(kLeftButton, false);
    // The menu is closed as soon as the release has been handled, before the loop has run.
    EXPECT_FALSE(popup->isOpen());
    // The flag is posted behind whatever the click posted, so once it is set the command has been
    // delivered. The loop cannot end earlier, which keeps the captured reference valid.
    bool reached = false;
    UIA::currentApplication()->postToUiThread([&reached] { reached = true; });
    while (!reached) UIA::MessageLoop::current().runOnePass();
    EXPECT_EQ(target.commands, std::vector<int32_t>{kSecond});
}

}  // namespace
}  // namespace Orv::Wisp
