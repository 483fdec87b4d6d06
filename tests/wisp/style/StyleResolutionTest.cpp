/*
 * Loads stylesheet texts, puts small widget trees under a pane and checks the values the widgets
 * end up with. StyleFixture sets up sheet, pane and root; a test then adds widgets, changes states
 * or attributes, and reads through the widget's own getters or through a WidgetStyle it refreshes
 * itself. The tests go from which rule wins, through selector, attribute and state matching, to
 * how values are converted. The compile tests at the end look mostly at the picture and font
 * requests that reach the fake resources.
 */
#include "StyleTestSupport.h"

#include "wisp/core/Pane.h"
#include "wisp/core/Widget.h"
#include "wisp/style/StyleSheet.h"
#include "wisp/style/WidgetStyle.h"

#include <gtest/gtest.h>

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::FakeStyleResources;

// A widget of any type name, optionally with a direction (as a row or column has) and a count
// of the times its type name was read.
class TestWidget : public Widget {
public:
    // Leaving out the direction means neither row nor column, which is not the same as false.
    explicit TestWidget(const char* type, std::optional<bool> horizontal = std::nullopt)
        : m_type(type), m_horizontal(horizontal) {}
    // Counting the reads lets a test see whether a lookup matched type names again or used what it
    // had kept.
    InternedName typeName() const override {
        ++typeNameReads;
        return m_type;
    }
    std::optional<bool> isHorizontal() const override { return m_horizontal; }
    bool isDormant() const override { return dormant; }

    // Mutable because typeName() is const and still has to count.
    mutable int typeNameReads = 0;
    bool dormant = false;

private:
    InternedName m_type;
    std::optional<bool> m_horizontal;
};

// A pane with its own style sheet and a root widget; widgets are added below it.
class StyleFixture {
public:
    // The text is loaded and the sheet handed to the pane before the root is set, so the root
    // never sits in the pane without these rules. The load is checked with EXPECT because an
    // ASSERT returns from the function, which a constructor does not allow.
    explicit StyleFixture(const std::string& text, const char* rootType = "Bar")
        : sheet(std::make_shared<StyleSheet>(&resources)), root(std::make_shared<TestWidget>(rootType)) {
        EXPECT_TRUE(sheet->loadFromString(text.c_str()));
        pane.setStyleSheet(sheet);
        pane.setRoot(root, InternedName("root"));
    }

    // The element name is empty unless a test needs a "#" selector to match.
    std::shared_ptr<TestWidget> add(Widget& parent, const char* type, const char* element = "",
                                    std::optional<bool> horizontal = std::nullopt) {
        auto widget = std::make_shared<TestWidget>(type, horizontal);
        parent.addChild(InternedName(element), widget);
        return widget;
    }

    // Declared before the sheet, which keeps its address: the resources must be built first and
    // destroyed last.
    FakeStyleResources resources;
    std::shared_ptr<StyleSheet> sheet;
    Pane pane;
    std::shared_ptr<TestWidget> root;
};

const InternedName kWidth("width");
const InternedName kHeight("height");

// No stylesheet below sets a negative width, so -1 always means that no usable value was found.
int32_t width(const Widget& widget, bool* found = nullptr) { return widget.styleInteger(kWidth, -1, found); }

// Both selectors have the same specificity, and the earlier rule stays in force, the reverse of
// CSS, where the later one would win.
TEST(StylePrecedence, TheFirstOfTwoEqualSelectorsWins) {
    StyleFixture fixture("Label { width: 1 }\nLabel { width: 2 }");
    auto label = fixture.add(*fixture.root, "Label");
    EXPECT_EQ(width(*label), 1);
}

// Element beats style plus state, a state beats an attribute condition, two type names beat one.
struct PrecedenceCase {
    // "E" is matched by the rule Button#E; "F" has no rule and takes the element out of the
    // contest.
    const char* element;
    bool hovered;
    // An empty string means the attribute is not set at all.
    const char* state;
    // Type of the root above the button: "Bar" lets the rule "Bar Button" apply, "Label" rules it
    // out.
    const char* parentType;
    int32_t expectedWidth;
};

class PrecedenceTest : public testing::TestWithParam<PrecedenceCase> {};

// The rules stand in rising specificity: 0x1, 0x2, 0x10011, 0x10101 and 0x01000001. Since an
// earlier rule wins a tie, a comparison that ignored specificity would pick the first one and give
// 1 in each row.
TEST_P(PrecedenceTest, TheMostSpecificMatchingRuleWins) {
    const PrecedenceCase& test = GetParam();
    StyleFixture fixture(
        "Button { width: 1 }\n"
        "Bar Button { width: 2 }\n"
        "Button.S[state=x] { width: 3 }\n"
        "Button.S:over { width: 4 }\n"
        "Button#E { width: 5 }\n",
        test.parentType);
    auto button = fixture.add(*fixture.root, "Button", test.element);
    // Set for every case, so the two ".S" rules depend only on their attribute or state.
    button->setStyle(InternedName("S"));
    if (*test.state) {
        button->setAttribute(InternedName("state"), test.state);
    }
    fixture.pane.setHoveredWidget(test.hovered ? button.get() : nullptr);
    EXPECT_EQ(width(*button), test.expectedWidth);
}

// Each row takes away what made the row before it win: the element, then the hover, then the
// attribute, then the parent type. The width falls from 5 to 1 accordingly.
INSTANTIATE_TEST_SUITE_P(Precedence, PrecedenceTest,
                         testing::Values(PrecedenceCase{"E", true, "x", "Bar", 5},
                                         PrecedenceCase{"F", true, "x", "Bar", 4},
                                         PrecedenceCase{"F", false, "x", "Bar", 3},
                                         PrecedenceCase{"F", false, "", "Bar", 2},
                                         PrecedenceCase{"F", false, "", "Label", 1}));

// The Panel between root and grandchild breaks "Bar::Label", while "Bar Label" still finds the
// root two levels up. The child's width shows that "::" does match one level down.
TEST(StyleMatching, DirectChildAppliesOneLevelDownAndDescendantAtAnyDepth) {
    StyleFixture fixture("Bar::Label { width: 1 }\nBar Label { height: 1 }", "Bar");
    auto child = fixture.add(*fixture.root, "Label");
    auto panel = fixture.add(*fixture.root, "Panel");
    auto grandchild = fixture.add(*panel, "Label");
    bool found = false;
    EXPECT_EQ(width(*child), 1);
    width(*grandchild, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(grandchild->styleInteger(kHeight, -1), 1);
}

TEST(StyleMatching, ADirectParentConditionRetriesWithTheNearestConditionHigherUp) {
    // "A::B C": the B nearest to C is below another B, so only the higher B has A as its parent.
    StyleFixture fixture("A::B C { width: 1 }", "A");
    auto outer = fixture.add(*fixture.root, "B");
    auto inner = fixture.add(*outer, "B");
    auto subject = fixture.add(*inner, "C");
    // Taking the nearest B and giving up when its parent is not A would leave the width at -1.
    EXPECT_EQ(width(*subject), 1);
}

// Pairs a type name as written in a selector with the type name a widget reports.
struct TypeCase {
    const char* selectorType;
    const char* widgetType;
    bool matches;
};

class TypeNameTest : public testing::TestWithParam<TypeCase> {};

// Reads only whether the width was found, since the one rule either applies to the widget or does
// not.
TEST_P(TypeNameTest, ATypeMatchesItsTemplateInstances) {
    const TypeCase& test = GetParam();
    StyleFixture fixture(std::string(test.selectorType) + " { width: 1 }");
    auto widget = fixture.add(*fixture.root, test.widgetType);
    bool found = false;
    width(*widget, &found);
    EXPECT_EQ(found, test.matches);
}

// A selector without template arguments matches when the widget's name continues with "<". So
// "tree" matches "tree<Bar>" but not "treeView", and "tre" matches neither form. Arguments that
// are written out must be the same.
INSTANTIATE_TEST_SUITE_P(TypeNames, TypeNameTest,
                         testing::Values(TypeCase{"tree", "tree<Bar>", true}, TypeCase{"tree<Bar>", "tree<Bar>", true},
                                         TypeCase{"tree<Label>", "tree<Bar>", false},
                                         TypeCase{"tre", "tree<Bar>", false}, TypeCase{"tree", "treeView", false},
                                         TypeCase{"*", "tree<Bar>", true}));

struct AttributeCase {
    // Brackets included, as it is appended directly to "Label" to form the selector.
    const char* condition;
    const char* attributeValue;  // null: attribute not set
    bool passes;
};

class AttributeTest : public testing::TestWithParam<AttributeCase> {};

// The label gets the element name "Value" and the style name "Display" so that getId and getStyle
// have something to answer with.
TEST_P(AttributeTest, ComparesTheAttributeByTheOperator) {
    const AttributeCase& test = GetParam();
    StyleFixture fixture(std::string("Label") + test.condition + " { width: 1 }");
    auto label = fixture.add(*fixture.root, "Label", "Value");
    label->setStyle(InternedName("Display"));
    // A null value leaves the attribute unset, which is tested apart from an attribute with a
    // value that does not match.
    if (test.attributeValue) {
        label->setAttribute(InternedName("state"), test.attributeValue);
    }
    bool found = false;
    width(*label, &found);
    EXPECT_EQ(found, test.passes);
}

// An attribute that is not set fails even "!=", so "[state!=fail]" needs a state to be present.
// getClass, getStyle and getId are answered by the widget's type, style and element name without
// any attribute being set. isHorizontal=false fails on the Label because it has no direction, not
// because it is horizontal.
INSTANTIATE_TEST_SUITE_P(
    Attributes, AttributeTest,
    testing::Values(
        AttributeCase{"[state=success]", "success", true}, AttributeCase{"[state=success]", "successful", false},
        AttributeCase{"[state^=succ]", "success", true}, AttributeCase{"[state^=cess]", "success", false},
        AttributeCase{"[state$=cess]", "success", true}, AttributeCase{"[state*=cce]", "success", true},
        AttributeCase{"[state!=fail]", "success", true}, AttributeCase{"[state!=success]", "success", false},
        AttributeCase{"[state=success]", nullptr, false}, AttributeCase{"[state!=fail]", nullptr, false},
        AttributeCase{"[getClass=Label]", nullptr, true}, AttributeCase{"[getStyle=Display]", nullptr, true},
        AttributeCase{"[getId=Value]", nullptr, true}, AttributeCase{"[isHorizontal=false]", nullptr, false},
        AttributeCase{"[unknown=x]", nullptr, false}));

// The row is matched with "yes" and the column with "false", so a direction is compared as a truth
// value and not by one fixed spelling. The label has no direction and therefore fails the "false"
// condition too.
TEST(StyleMatching, IsHorizontalAnswersForRowsAndColumnsOnly) {
    StyleFixture fixture("*[isHorizontal=false] { width: 1 }\n*[isHorizontal=yes] { height: 1 }");
    auto column = fixture.add(*fixture.root, "Bar", "", false);
    auto row = fixture.add(*fixture.root, "Bar", "", true);
    auto label = fixture.add(*fixture.root, "Label");
    bool found = false;
    EXPECT_EQ(width(*column), 1);
    width(*row, &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(row->styleInteger(kHeight, -1), 1);
    width(*label, &found);
    EXPECT_FALSE(found);
}

// An attribute may change often, so the result of matching names is kept and only the conditions
// are tested again. "neutral" meets neither condition and falls back to the plain rule, frame 0.
TEST(StyleMatching, AttributeChangesApplyWithoutMatchingNamesAgain) {
    StyleFixture fixture(
        "Label { animation-index: 0 }\n"
        "Label[state=success] { animation-index: 1 }\n"
        "Label[state=fail] { animation-index: 2 }");
    auto label = fixture.add(*fixture.root, "Label");
    const InternedName frame("animation-index");
    InternedName state("state");
    label->setAttribute(state, "success");
    EXPECT_EQ(label->styleInteger(frame, -1), 1);
    // Taken after the first lookup, because that lookup does the name matching and may read the
    // type name.
    int readsAfterFirstLookup = label->typeNameReads;
    label->setAttribute(state, "fail");
    EXPECT_EQ(label->styleInteger(frame, -1), 2);
    label->setAttribute(state, "neutral");
    EXPECT_EQ(label->styleInteger(frame, -1), 0);
    EXPECT_EQ(label->typeNameReads, readsAfterFirstLookup);
}

// A style name takes part in selector matching, so unlike an attribute it makes the kept matches
// invalid.
TEST(StyleMatching, ChangingTheStyleNameDropsTheCachedMatches) {
    StyleFixture fixture("Label.A { width: 1 }\nLabel.B { width: 2 }\nBar.B Label { height: 3 }");
    auto label = fixture.add(*fixture.root, "Label");
    label->setStyle(InternedName("A"));
    EXPECT_EQ(width(*label), 1);
    label->setStyle(InternedName("B"));
    EXPECT_EQ(width(*label), 2);
    // Besides checking the default, this lookup happens while the root has no style B, so a result
    // without the height rule may be kept for the label.
    EXPECT_EQ(label->styleInteger(kHeight, -1), -1);
    // The change is on the parent, yet it must also drop what was kept for the label below it, or
    // the height would stay -1.
    fixture.root->setStyle(InternedName("B"));
    EXPECT_EQ(label->styleInteger(kHeight, -1), 3);
}

struct StateCase {
    const char* selector;
    // Runs once the button is in the pane, since hover, press and focus are set on the pane and
    // refer to a widget.
    std::function<void(StyleFixture&, TestWidget&)> setup;
    bool applies;
};

class StateTest : public testing::TestWithParam<StateCase> {};

// The button's own state is changed by setup before the first lookup, and the rule's presence
// shows whether the condition held.
TEST_P(StateTest, StateConditionsFollowTheWidgetAndItsPane) {
    const StateCase& test = GetParam();
    StyleFixture fixture(std::string(test.selector) + " { width: 1 }");
    auto button = fixture.add(*fixture.root, "Button");
    test.setup(fixture, *button);
    bool found = false;
    width(*button, &found);
    EXPECT_EQ(found, test.applies);
}

// For the case that tests a button exactly as it was added, which is enabled.
auto none = [](StyleFixture&, TestWidget&) {};

// ":enabled" fails as soon as eEnabledInEffect is cleared, although setEnabled was not called.
// ":down" takes a pressed widget and a held pointer button, so the press alone does not pass. With
// two states in one selector both must hold: hovering does not satisfy ":selected:over".
INSTANTIATE_TEST_SUITE_P(
    States, StateTest,
    testing::Values(
        StateCase{"Button:enabled", none, true},
        StateCase{"Button:!enabled", [](StyleFixture&, TestWidget& w) { w.setEnabled(false); }, true},
        StateCase{"Button:enabled", [](StyleFixture&, TestWidget& w) { w.setFlags(Widget::eEnabledInEffect, false); },
                  false},
        StateCase{"Button:selected", [](StyleFixture&, TestWidget& w) { w.setSelected(true); }, true},
        StateCase{"Button:down", [](StyleFixture& f, TestWidget& w) { f.pane.setPressedWidget(&w); }, false},
        StateCase{"Button:down",
                  [](StyleFixture& f, TestWidget& w) {
                      f.pane.setPressedWidget(&w);
                      f.pane.setPointerButtonDown(1, true);
                  },
                  true},
        StateCase{"Button:over", [](StyleFixture& f, TestWidget& w) { f.pane.setHoveredWidget(&w); }, true},
        StateCase{"Button:focus", [](StyleFixture& f, TestWidget& w) { f.pane.setFocusedWidget(&w); }, true},
        StateCase{"Button:input", [](StyleFixture& f, TestWidget& w) { f.pane.setTextInputWidget(&w); }, true},
        StateCase{"Button:dormant", [](StyleFixture&, TestWidget& w) { w.dormant = true; }, true},
        StateCase{"Button:selected:over", [](StyleFixture& f, TestWidget& w) { f.pane.setHoveredWidget(&w); }, false}));

// The shorthand comes from the stronger selector Label#x, yet margin-left from plain Label still
// sets its side. The left side becomes 2 and the other three stay 10.
TEST(StyleGetters, SideMarginsOverrideAMoreSpecificShorthand) {
    StyleFixture fixture("Label#x { margin: 10 }\nLabel { margin-left: 2 }\nLabel { outer-margin-bottom: no }");
    auto label = fixture.add(*fixture.root, "Label", "x");
    EXPECT_EQ(label->styleBox(StyleQuery::eMargin), (StyleQuery::Box{2, 10, 10, 10}));
    // "no" for one side gives 0, so the box equals one with no margin set.
    EXPECT_EQ(label->styleBox(StyleQuery::eOuterMargin), (StyleQuery::Box{}));
}

// The "no" rule has the stronger selector and hides the plain one. The getters then return 0 or an
// empty string with found set, not the defaults 7 and "x" they were given, so a caller can tell
// "switched off" from "not styled".
TEST(StyleGetters, TheWordNoIsFoundAndReadsAsNothing) {
    StyleFixture fixture(
        "Label { background-color: #FF0000; image: url('a.png'); width: 5; name: text }\n"
        "Label#x { background-color: no; image: no; width: no; name: no; }");
    auto label = fixture.add(*fixture.root, "Label", "x");
    bool found = false;
    EXPECT_EQ(label->styleColour(InternedName("background-color"), 7, &found), 0u);
    EXPECT_TRUE(found);
    EXPECT_EQ(label->styleInteger(kWidth, 7, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(label->styleString(InternedName("name"), "x", &found), "");
    EXPECT_TRUE(found);
    WidgetStyle style;
    style.refresh(*fixture.sheet, *label);
    // The picture exists but is empty; a null pointer would mean that no rule gave one.
    ASSERT_NE(style.picture(label->styleStates()), nullptr);
    EXPECT_TRUE(style.picture(label->styleStates())->empty());
}

// A real or a colour is not converted to an integer: the getter returns its default and clears
// found. Booleans are more lenient, and take both the word "yes" and the number 2 as true.
TEST(StyleGetters, AValueOfAnotherKindGivesTheDefault) {
    StyleFixture fixture("Label { width: 10.5; height: rgb(1,2,3); draw_foreground: yes; flag: 2; }");
    auto label = fixture.add(*fixture.root, "Label");
    bool found = true;
    EXPECT_EQ(width(*label, &found), -1);
    EXPECT_FALSE(found);
    EXPECT_EQ(label->styleInteger(kHeight, -1), -1);
    EXPECT_TRUE(label->styleBool(InternedName("draw_foreground")));
    EXPECT_TRUE(label->styleBool(InternedName("flag")));
}

// The widget is never added below the root, so although its type matches the rule, there is no
// sheet to ask.
TEST(StyleGetters, AWidgetOutsideAPaneGetsTheDefault) {
    StyleFixture fixture("Label { width: 1 }");
    TestWidget loose("Label");
    bool found = true;
    EXPECT_EQ(width(loose, &found), -1);
    EXPECT_FALSE(found);
}

// The style is refreshed once, and afterwards only the states passed in change. Its lists must
// therefore hold the entries for hover and disabling from the start.
TEST(WidgetStyleLists, EntriesAreReadForTheCurrentStates) {
    StyleFixture fixture(
        "Button { animation-index: 0; horizontal-alignment: center; vertical-alignment: top }\n"
        "Button:over { animation-index: 4; horizontal-alignment: right }\n"
        "Button:!enabled { animation-index: 6; vertical-alignment: middle }");
    auto button = fixture.add(*fixture.root, "Button");
    WidgetStyle style;
    style.refresh(*fixture.sheet, *button);
    // Asks for the states anew on each call. The pointer can be dereferenced because the plain
    // Button rule gives a frame in every state.
    auto frame = [&] { return *style.pictureFrame(button->styleStates()); };
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(*style.horizontalAlignment(button->styleStates()), WidgetStyle::eCentre);
    EXPECT_EQ(*style.verticalAlignment(button->styleStates()), WidgetStyle::eTop);
    fixture.pane.setHoveredWidget(button.get());
    EXPECT_EQ(frame(), 4);
    EXPECT_EQ(*style.horizontalAlignment(button->styleStates()), WidgetStyle::eRight);
    fixture.pane.setHoveredWidget(nullptr);
    button->setEnabled(false);
    EXPECT_EQ(frame(), 6);
    EXPECT_EQ(*style.verticalAlignment(button->styleStates()), WidgetStyle::eLeft);
}

// Palette 2 and index 3 form the name "palette2-color3", which is looked up on the root and not on
// the label.
TEST(WidgetStyleLists, APaletteReadsItsColourOnThePaneRoot) {
    StyleFixture fixture(
        "Bar#root { palette2-color3: #0000FF }\n"
        "Label { background-color: #00FF00; background-color-palette: 2;"
        "        background-border-color: #111111; foreground-border-color: #222222 }");
    auto label = fixture.add(*fixture.root, "Label");
    WidgetStyle style;
    style.refresh(*fixture.sheet, *label);
    EXPECT_EQ(style.resolveColour(WidgetStyle::eBackground, 3, false, *fixture.sheet, *label), 0xFF0000FFu);
    // The root has no colour for index 4, so the label's own background colour is used.
    EXPECT_EQ(style.resolveColour(WidgetStyle::eBackground, 4, false, *fixture.sheet, *label), 0xFF00FF00u);
    // With the border flag set the result is the border colour, even though the palette has an
    // entry for index 3.
    EXPECT_EQ(style.resolveColour(WidgetStyle::eBackground, 3, true, *fixture.sheet, *label), 0xFF111111u);
    EXPECT_EQ(style.resolveColour(WidgetStyle::eForeground, 3, true, *fixture.sheet, *label), 0xFF222222u);
}

// ---- Compile step ---------------------------------------------------------------------------------

TEST(StyleCompile, ImageFramesAndBordersMakeOnePicturePerRule) {
    StyleFixture fixture(
        "Bar#a { image: url('Bg_Status.png'); fixed: 6; animations: 3; dye-mask: url('m.png');"
        "        dye-mask-animations: 2 }\n"
        "Bar#b { image: url('Text.png'); fixed-left: 2px; fixed-right: 2px; animations: 4.5 }\n"
        "Bar#c { width: 1 }");
    // Loading the sheet in the fixture has already made the requests, so no widget has to be
    // added.
    auto& requests = fixture.resources.pictureRequests;
    // Bar#a accounts for two, its image and its dye mask, and Bar#b for one. Bar#c has no image
    // and asks for nothing.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].first, "Bg_Status.png");
    const UIA::PictureProperties& status = requests[0].second;
    EXPECT_EQ(status.frameCount(), 3u);
    EXPECT_EQ(status.marginFlags(), 3u);
    // "fixed: 6" applies to four sides, which adds up to 24.
    EXPECT_EQ(status.topMargin() + status.bottomMargin() + status.leftMargin() + status.rightMargin(), 24);
    EXPECT_EQ(requests[1].first, "m.png");
    EXPECT_EQ(requests[1].second.frameCount(), 2u);
    // The mask takes the image's margin of 6 but has its own number of frames.
    EXPECT_EQ(requests[1].second.leftMargin(), 6);
    const UIA::PictureProperties& text = requests[2].second;
    EXPECT_EQ(text.frameCount(), 1u);  // a real number of frames is ignored
    // Only left and right were given, so the vertical direction is not flagged and its margins
    // stay 0.
    EXPECT_EQ(text.marginFlags(), uint32_t{UIA::PictureProperties::eHorizontalMargins});
    EXPECT_EQ(text.leftMargin(), 2);
    EXPECT_EQ(text.topMargin(), 0);
}

// Four rules lead to three requests: Label#d sets a size and nothing else about the font, and asks
// for none. Label#b has no font name but adds hinting, and gets a request with an empty name and
// resource id 1.
TEST(StyleCompile, FontRulesAskForTheirFontOnce) {
    StyleFixture fixture(
        "Label#a { font-name: url('tessel.ttf'); font-size: 13; font-style: bold }\n"
        "Label#b { font-size: 14px; font-hinting: true }\n"
        "Label#c { font-family: DejaVu; font-resid: 1 }\n"
        "Label#d { width: 1; font-size: 12 }");
    auto& requests = fixture.resources.fontRequests;
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].name, "tessel.ttf");
    EXPECT_EQ(requests[0].resourceId, 0);
    EXPECT_EQ(requests[0].size, 13);
    EXPECT_EQ(requests[0].style, uint32_t{UIA::FontDescription::eBold});
    EXPECT_EQ(requests[1].name, "");
    EXPECT_EQ(requests[1].resourceId, 1);
    // The unit is dropped: "14px" and a bare number both arrive as plain sizes.
    EXPECT_EQ(requests[1].size, 14);
    EXPECT_EQ(requests[1].style, uint32_t{UIA::FontDescription::eHinting});
    EXPECT_EQ(requests[2].name, "DejaVu");
    // A name given by the rule takes precedence, so the font-resid of 1 in Label#c is not passed
    // on. The family flag marks the name as a family and not a file.
    EXPECT_EQ(requests[2].resourceId, 0);
    EXPECT_EQ(requests[2].style, uint32_t{UIA::FontDescription::eFamilyName});
}

// One side is enough to make a point, and the axis that is not given becomes 0. Plain "relative-"
// names move the picture, those starting with "foreground-" the text.
TEST(StyleCompile, OffsetsBecomePoints) {
    StyleFixture fixture("Label { relative-left: 3; foreground-relative-top: -2px }");
    auto label = fixture.add(*fixture.root, "Label");
    WidgetStyle style;
    style.refresh(*fixture.sheet, *label);
    EXPECT_EQ(*style.pictureOffset(label->styleStates()), (Point{3, 0}));
    EXPECT_EQ(*style.textOffset(label->styleStates()), (Point{0, -2}));
}

}  // namespace
}  // namespace Orv::Wisp
