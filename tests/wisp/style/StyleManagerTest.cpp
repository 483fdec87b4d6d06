/*
 * Checks how StyleManager serves real widgets in a Pane: the rules it has before a stylesheet is
 * loaded, their replacement by a named one, and the release of styles with their widgets. The
 * first tests feed it from FakeStyleResources, while the fixture at the end loads the program's
 * own stylesheet and reads pictures, colours and sizes off a small widget tree. A manager is built
 * first in every test, since the widgets get their styles through it.
 */
#include "StyleTestSupport.h"

#include "resources/ProgramResources.h"
#include "wisp/core/Pane.h"
#include "wisp/core/Widget.h"
#include "wisp/resources/ManagerContainer.h"
#include "wisp/style/ManagerStyleResources.h"
#include "wisp/style/StyleManager.h"
#include "wisp/style/WidgetStyle.h"

#include <gtest/gtest.h>

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::ErrorLines;
using Testing::FakeStyleResources;

// Reports whatever type name the test passes, so type selectors such as "Bar" or "Button" match
// without the real control classes.
class NamedWidget : public Widget {
public:
    explicit NamedWidget(const char* type) : m_type(type) {}
    InternedName typeName() const override { return m_type; }

private:
    InternedName m_type;
};

const InternedName kBackground("background-color");
const InternedName kWidth("width");

// Follows one widget tree through the built-in rules, a successful load and two loads that must
// change nothing.
TEST(StyleManager, StartsWithTheDefaultRulesAndReplacesThemByName) {
    FakeStyleResources resources;
    resources.stylesheets["App.txt"] = "Label { background-color: #010203; width: 5 }";
    StyleManager manager(resources);
    ASSERT_EQ(StyleManager::current(), &manager);
    // Created after the manager and so destroyed before it, as are the widgets that follow.
    Pane pane;
    auto root = std::make_shared<NamedWidget>("Bar");
    auto button = std::make_shared<NamedWidget>("Button");
    auto label = std::make_shared<NamedWidget>("Label");
    pane.setRoot(root, InternedName("root"));
    root->addChild(InternedName("b"), button);
    root->addChild(InternedName("l"), label);

    EXPECT_EQ(root->styleColour(kBackground), 0xFF202020u);
    EXPECT_EQ(button->styleColour(kBackground), 0xFFC0C0C0u);
    EXPECT_EQ(button->styleColour(InternedName("background-border-color")), 0xFF808080u);
    pane.setHoveredWidget(button.get());
    EXPECT_EQ(button->styleColour(kBackground), 0xFFD0D0D0u);
    pane.setPressedWidget(button.get());
    // A pressed widget counts as down only while a pointer button is held, so both calls are
    // needed to reach the third colour. The button is still hovered at this point, and the down
    // colour wins.
    pane.setPointerButtonDown(1, true);
    EXPECT_EQ(button->styleColour(kBackground), 0xFFB0B0B0u);

    ErrorLines lines;
    manager.loadStyleSheet("App.txt");
    EXPECT_EQ(manager.name(), "App.txt");
    EXPECT_EQ(label->styleColour(kBackground), 0xFF010203u);
    // Starts as true, so a false afterwards proves that the lookup wrote it.
    bool found = true;
    root->styleColour(kBackground, 0, &found);
    // The loaded sheet has a rule for Label only. That Bar no longer finds a background shows the
    // built-in rules were replaced and not merged.
    EXPECT_FALSE(found);

    // A name that is already loaded, or a missing stylesheet, leaves the rules as they are.
    resources.stylesheets["App.txt"] = "Label { width: 6 }";
    // The text behind the name now says 6, so a width that stays 5 proves the second load did not
    // read it again.
    manager.loadStyleSheet("App.txt");
    manager.loadStyleSheet("Missing.txt");
    EXPECT_EQ(label->styleInteger(kWidth), 5);
    EXPECT_TRUE(lines.lines.empty());
}

TEST(StyleManager, ADestroyedWidgetLeavesNoStyleBehind) {
    FakeStyleResources resources;
    StyleManager manager(resources);
    Pane pane;
    auto root = std::make_shared<NamedWidget>("Bar");
    pane.setRoot(root, InternedName("root"));
    auto label = std::make_shared<NamedWidget>("Label");
    root->addChild(InternedName("l"), label);
    const Widget* identity = label.get();
    // Makes sure a style exists for the label; without it the null check at the end would prove
    // nothing.
    ASSERT_NE(label->refreshWidgetStyle(), nullptr);
    pane.setHoveredWidget(label.get());
    root->removeChild(label.get());
    // Taking the widget out of the tree clears the pane's hover as well, while the test still
    // holds the label.
    EXPECT_EQ(pane.hoveredWidget(), nullptr);
    label.reset();
    EXPECT_EQ(manager.widgetStyle(*identity), nullptr);
}

// ---- The application's stylesheet, loaded from the program's resources -------------------------

class AppStyleSheetTest : public testing::Test {
protected:
    // The root gets the same name twice, as its element name and as its style name, so that both
    // "#" and "." selectors for it can match. The body runs after all members are built, which is
    // why m_root can be used.
    AppStyleSheetTest() : m_container(programResources(), {}), m_resources(m_container), m_manager(m_resources) {
        m_manager.loadStyleSheet("FirmwareUpdaterStyles.txt");
        m_pane.setRoot(m_root, InternedName("FirmwareUpdaterMainWidget"));
        m_root->setStyle(InternedName("FirmwareUpdaterMainWidget"));
    }

    // The name under which the parent holds the child is what "#" selectors compare with.
    std::shared_ptr<NamedWidget> add(Widget& parent, const char* type, const char* element) {
        auto widget = std::make_shared<NamedWidget>(type);
        parent.addChild(InternedName(element), widget);
        return widget;
    }

    // Refreshes first, because tests change attributes and states between calls, and then reads
    // the frame for the current states. -1 stands for no style or no frame.
    int32_t frame(Widget& widget) {
        const WidgetStyle* style = widget.refreshWidgetStyle();
        const int32_t* index = style ? style->pictureFrame(widget.styleStates()) : nullptr;
        return index ? *index : -1;
    }

    // Has to stay the first member: members are built in this order, and errors raised by the load
    // in the constructor are collected here. Container, resources and manager follow in the order
    // in which they need one another.
    ErrorLines m_errors;
    ManagerContainer m_container;
    ManagerStyleResources m_resources;
    StyleManager m_manager;
    Pane m_pane;
    std::shared_ptr<NamedWidget> m_root = std::make_shared<NamedWidget>("Bar");
};

// Builds the panels nested as named and reads back the values the stylesheet gives them.
TEST_F(AppStyleSheetTest, LoadsWithoutErrorAndStylesTheWizard) {
    EXPECT_TRUE(m_errors.lines.empty()) << m_errors.lines.front();
    EXPECT_EQ(m_root->styleInteger(kWidth), 628);
    EXPECT_EQ(m_root->styleColour(kBackground), 0xFFF2F2F2u);

    auto body = add(*m_root, "Bar", "FirmwareUpdaterBodyPanel");
    auto info = add(*body, "Bar", "FirmwareUpdaterInfoPanel");
    info->setAttribute(InternedName("background"), "ok");
    EXPECT_EQ(frame(*info), 1);
    EXPECT_NE(info->font(), nullptr);

    auto wheel = add(*info, "Bar", "FirmwareUpdaterSpinningProgressWheel");
    // The step is a string matched by attribute conditions, and "S11" selects frame 11.
    wheel->setAttribute(InternedName("step"), "S11");
    EXPECT_EQ(frame(*wheel), 11);
}

// "hasFocus" is an ordinary attribute set by the test, not the pane's focus. Alone it gives the
// button no frame; hovering it then gives frame 4.
TEST_F(AppStyleSheetTest, ButtonsFollowFocusHoverAndEnabling) {
    auto panel = add(*m_root, "Bar", "FirmwareUpdaterButtonPanel");
    auto action = add(*panel, "Button", "FirmwareUpdaterButtonAction");
    const InternedName foreground("foreground-color");
    action->setAttribute(InternedName("hasFocus"), "true");
    EXPECT_EQ(frame(*action), -1);
    m_pane.setHoveredWidget(action.get());
    EXPECT_EQ(frame(*action), 4);
    EXPECT_EQ(action->styleColour(foreground), 0xFF46647Au);
    // Hover is taken away before disabling, so frame 6 and its colour come from the disabled state
    // and not from a mixture of the two.
    m_pane.setHoveredWidget(nullptr);
    action->setEnabled(false);
    EXPECT_EQ(frame(*action), 6);
    EXPECT_EQ(action->styleColour(foreground), 0xFFB6C3CBu);
}

// Looks at which rule won instead of its picture. An entry without attribute conditions is the
// general rule, so "Lumo" has no rule of its own that applies, whereas "Q16" is met by a
// conditional one.
TEST_F(AppStyleSheetTest, TheLumoShowsTheDefaultDevicePicture) {
    auto device = add(*m_root, "Bar", "FirmwareUpdaterFirmwarePanelDeviceImage");
    device->setAttribute(InternedName("product"), "Lumo");
    const StyleCandidate* lumo = m_manager.styleSheet().lookup(*device, InternedName("picture"));
    ASSERT_NE(lumo, nullptr);
    EXPECT_TRUE(lumo->entry->attributes.empty());
    device->setAttribute(InternedName("product"), "Q16");
    const StyleCandidate* other = m_manager.styleSheet().lookup(*device, InternedName("picture"));
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->entry->attributes.empty());
}

}  // namespace
}  // namespace Orv::Wisp
