/*
 * Checks how a key press finds its command and how menu items are enabled by command.
 * AcceleratorManagerImplMap maps a key word, made of modifier bits and a key code, to a command,
 * and 0 stands for none. Menu is a tree whose items share command numbers freely, so one command
 * may reach items in several submenus. HMenuBar and HMenu are handles: a change made through one
 * shows in the Menu it points to.
 */
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "uia/menu/AcceleratorManagerImplMap.h"
#include "uia/menu/Menu.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

constexpr int32_t kOpen = 101;
constexpr int32_t kSave = 102;
constexpr int32_t kZoomIn = 201;
constexpr int32_t kZoomOut = 202;
constexpr int32_t kConfirm = 301;
constexpr int32_t kDeepCommand = 401;
constexpr int32_t kAbsent = 999;

TEST(AcceleratorMap, LooksUpExactlyThenTheMainKeyboardTwin) {
    AcceleratorManagerImplMap map;
    map.addAccelerator(eModifierCtrl | 'O', kOpen);
    map.addAccelerator(eModifierCtrl | 'S', kSave);
    map.addAccelerator('+', kZoomIn);
    map.addAccelerator(eModifierCtrl | '-', kZoomOut);
    map.addAccelerator(eKeyEnter, kConfirm);
    map.addAccelerator(eKeypadEnter, kOpen);  // the keypad key's own command wins over its twin's

    struct Case {
        const char* name;
        uint32_t keyWord;
        int32_t command;
    };
    const Case cases[] = {
        {"exact with a modifier", eModifierCtrl | 'O', kOpen},
        {"another modifier is another key", eModifierShift | 'O', 0},
        {"no modifier is another key", 'S', 0},
        {"keypad + finds +", eKeypadAdd, kZoomIn},
        {"keypad - with Ctrl finds Ctrl -", uint32_t{eModifierCtrl} | eKeypadSubtract, kZoomOut},
        {"keypad - without Ctrl finds nothing", eKeypadSubtract, 0},
        {"keypad Enter's own command", eKeypadEnter, kOpen},
        {"Enter", eKeyEnter, kConfirm},
        {"modifier bits are not twin bits", eModifierAlt | eModifierCtrl | 'O', 0},
        {"a key without a command", functionKey(5), 0},
    };
    // A keypad key without a command of its own is tried again as its main keyboard twin, with the
    // modifiers kept. Ctrl with keypad minus thus finds Ctrl and minus, while keypad minus alone
    // finds nothing, because plain minus was not added.
    for (const Case& c : cases) {
        EXPECT_EQ(map.commandFor(c.keyWord), c.command) << c.name;
    }
    map.addAccelerator(eModifierCtrl | 'O', kSave);
    EXPECT_EQ(map.commandFor(eModifierCtrl | 'O'), kSave) << "adding a key again replaces its command";
    map.clearAccelerators();
    EXPECT_EQ(map.commandFor(eModifierCtrl | 'S'), 0);
}

// File (Open, -, Save), View (Zoom > (In, Out), Open again), and a four-deep chain.
class MenuTest : public testing::Test {
protected:
    // The positions matter to the tests: View is item 1 of the bar, and its own item 1 is the
    // second Open, after the Zoom submenu.
    void SetUp() override {
        Menu& file = bar.appendSubmenu("File");
        file.appendItem("Open", kOpen);
        file.appendSeparator();
        file.appendItem("Save", kSave);
        Menu& view = bar.appendSubmenu("View");
        Menu& zoom = view.appendSubmenu("Zoom");
        zoom.appendItem("In", kZoomIn);
        zoom.appendItem("Out", kZoomOut);
        view.appendItem("Open", kOpen);
        bar.appendSubmenu("A").appendSubmenu("B").appendSubmenu("C").appendItem("Deep", kDeepCommand);
    }
    Menu bar;
};

TEST_F(MenuTest, CountsItemsAndTellsSubmenusFromItems) {
    EXPECT_EQ(bar.itemCount(), 3u);
    EXPECT_TRUE(bar.isSubmenu(0));
    const Menu& file = *bar.itemAt(0).submenu;
    // The separator counts as an item, so Save sits at position 2.
    EXPECT_EQ(file.itemCount(), 3u);
    EXPECT_FALSE(file.isSubmenu(0));
    EXPECT_TRUE(file.itemAt(1).separator);
    EXPECT_FALSE(file.isSubmenu(7)) << "past the end";
    EXPECT_EQ(HMenuBar(&bar).itemCount(), 3u);
    // A handle without a menu answers as an empty one, so callers need no null check for the
    // count.
    EXPECT_EQ(HMenu().itemCount(), 0u);
}

TEST_F(MenuTest, EnablingByCommandReachesEveryItemInEverySubmenu) {
    HMenuBar handle(&bar);
    // The result tells whether an item with the command was found, not whether its state changed.
    EXPECT_TRUE(handle.enableCommand(kOpen, false));
    const Menu& file = *bar.itemAt(0).submenu;
    const Menu& view = *bar.itemAt(1).submenu;
    EXPECT_FALSE(file.itemAt(0).enabled);
    EXPECT_FALSE(view.itemAt(1).enabled) << "the second item with the same command";
    EXPECT_EQ(bar.isCommandEnabled(kSave), true);
    // Deep sits below A, B and C, so the search has to go down through each level and not just the
    // bar's direct submenus.
    EXPECT_TRUE(handle.enableCommand(kDeepCommand, false));
    EXPECT_EQ(bar.isCommandEnabled(kDeepCommand), false);
    EXPECT_TRUE(handle.enableCommand(kOpen, true));
    EXPECT_EQ(bar.isCommandEnabled(kOpen), true);
    EXPECT_FALSE(handle.enableCommand(kAbsent, false));
    // An empty optional keeps a command that is in no menu apart from one that is disabled.
    EXPECT_EQ(bar.isCommandEnabled(kAbsent), std::nullopt);
    EXPECT_FALSE(handle.enableCommand(0, false)) << "separators and submenu titles carry no command";
    EXPECT_FALSE(HMenu().enableCommand(kOpen, false));
}

}  // namespace
}  // namespace Orv::UIA
