/*
 * Lays out probe widgets in a Bar and compares the resulting rectangles and heights with
 * worked-out values. The first suite loads a style, builds a root Bar with three probes, runs one
 * relayout on the pane and reads position and size back from the probes. The second nests a row in
 * a column and checks the row's height, along with the lines sent to the style error listeners.
 * Selectors such as Probe#a match the name passed to addChild, so names in the code and in the
 * style texts must agree.
 */
#include "CoreTestSupport.h"

#include "wisp/style/StyleErrorListeners.h"
#include "wisp/widgets/Bar.h"

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::ProbeWidget;
using Testing::StyledFixture;

struct tLayoutCase {
    const char* name;
    int32_t direction;
    GP::Size bar;
    const char* style;
    std::vector<GP::Rect> expected;  // the children's rectangles in the Bar's content coordinates
    // When true, child a is hidden and expected must list just b and c. The default lets the other
    // cases leave it out.
    bool hideFirst = false;
};

class BarLayoutTest : public StyledFixture, public testing::WithParamInterface<tLayoutCase> {};

// Three probes a, b and c in a root Bar as big as the pane.
TEST_P(BarLayoutTest, ChildrenArePlacedAndStretched) {
    const tLayoutCase& param = GetParam();
    loadStyle(param.style);
    Pane pane;
    pane.setSize(param.bar.width, param.bar.height);
    auto bar = std::make_shared<Bar>();
    bar->setup(param.direction, InternedName("row"));
    pane.setRoot(bar, InternedName("bar"));
    std::vector<std::shared_ptr<ProbeWidget>> children;
    for (const char* name : {"a", "b", "c"}) {
        auto child = std::make_shared<ProbeWidget>();
        bar->addChild(InternedName(name), child);
        child->setStyle(InternedName("cell"));
        children.push_back(child);
    }
    if (param.hideFirst) {
        children[0]->setVisible(false);
    }
    pane.relayout();
    std::vector<GP::Rect> placed;
    // Starts at index 1 when a is hidden, because a child left out of the layout has no meaningful
    // rectangle to compare.
    for (size_t index = param.hideFirst ? 1 : 0; index < children.size(); ++index) {
        placed.push_back(GP::Rect::fromSize(children[index]->position().x, children[index]->position().y,
                                            children[index]->width(), children[index]->height()));
    }
    EXPECT_EQ(placed, param.expected);
}

// a and b have no height and stretch to the bar's 33, while c keeps its 20. Left to right, b
// starts at 100 + 7 = 107 and c at 107 + 80 + 7 = 194. Right to left counts down from 571: 471,
// then 471 - 7 - 80 = 384, then 384 - 7 - 10 = 367. With a hidden its spacing goes too, so c lands
// at 80 + 7 = 87.
constexpr const char* kRowStyle =
    "Bar.row { spacing: 7; } Probe#a { width: 100; } Probe#b { width: 80; } Probe#c { width: 10; height: 20; }";
// The margin of 4 leaves 92 x 52 of a 100 x 60 bar. a gives up 3 + 2 of that width, so it is 87
// wide at x 3; b fills the 92 and c keeps its 30. Bottom to top counts up from 52: 42, 30, 25.
constexpr const char* kColumnStyle =
    "Bar.row { margin: 4; } Probe#a { height: 10; outer-margin-left: 3; outer-margin-right: 2; } "
    "Probe#b { height: 12; } Probe#c { height: 5; width: 30; }";

INSTANTIATE_TEST_SUITE_P(
    Directions, BarLayoutTest,
    testing::Values(tLayoutCase{"LeftToRight",
                                Bar::eLeftToRight,
                                {571, 33},
                                kRowStyle,
                                {GP::Rect::fromSize(0, 0, 100, 33), GP::Rect::fromSize(107, 0, 80, 33),
                                 GP::Rect::fromSize(194, 0, 10, 20)}},
                    tLayoutCase{"RightToLeft",
                                Bar::eRightToLeft,
                                {571, 33},
                                kRowStyle,
                                {GP::Rect::fromSize(471, 0, 100, 33), GP::Rect::fromSize(384, 0, 80, 33),
                                 GP::Rect::fromSize(367, 0, 10, 20)}},
                    tLayoutCase{"HiddenChildTakesNoSpace",
                                Bar::eLeftToRight,
                                {571, 33},
                                kRowStyle,
                                {GP::Rect::fromSize(0, 0, 80, 33), GP::Rect::fromSize(87, 0, 10, 20)},
                                true},
                    tLayoutCase{"TopToBottomWithMargins",
                                Bar::eTopToBottom,
                                {100, 60},
                                kColumnStyle,
                                {GP::Rect::fromSize(3, 0, 87, 10), GP::Rect::fromSize(0, 10, 92, 12),
                                 GP::Rect::fromSize(0, 22, 30, 5)}},
                    tLayoutCase{"BottomToTop",
                                Bar::eBottomToTop,
                                {100, 60},
                                kColumnStyle,
                                {GP::Rect::fromSize(3, 42, 87, 10), GP::Rect::fromSize(0, 30, 92, 12),
                                 GP::Rect::fromSize(0, 25, 30, 5)}}),
    [](const auto& info) { return std::string(info.param.name); });

// A row whose height follows its children, inside a column root.
class BreadthTest : public StyledFixture {
protected:
    // Runs the layout before returning, so a test has to load its style and install its listener
    // before calling this.
    std::shared_ptr<Bar> build() {
        pane.setSize(200, 100);
        auto column = std::make_shared<Bar>();
        column->setup(Bar::eTopToBottom, InternedName("column"));
        pane.setRoot(column, InternedName("column"));
        auto row = std::make_shared<Bar>();
        column->addChild(InternedName("Labels"), row);
        row->setup(Bar::eLeftToRight, InternedName("labels"));
        row->setBreadthFromChildren();
        for (const char* name : {"a", "b", "c"}) {
            auto child = std::make_shared<ProbeWidget>();
            row->addChild(InternedName(name), child);
            child->setStyle(InternedName("cell"));
        }
        pane.relayout();
        return row;
    }
    Pane pane;
};

TEST_F(BreadthTest, TheRowTakesTheHeightOfItsTallestChild) {
    loadStyle("Probe#a { height: 16; } Probe#b { height: 16; } Probe#c { height: 20; }");
    std::vector<std::string> lines;
    // Declared after lines, so the listener is removed before the vector its callback writes to is
    // destroyed.
    ScopedStyleErrorListener listener([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(build()->height(), 20);
    EXPECT_TRUE(lines.empty());
}

TEST_F(BreadthTest, AStylesheetHeightWinsAndTheContradictionIsReported) {
    loadStyle("Probe#c { height: 20; }\nBar#Labels {\n  height: 33;\n}");
    std::vector<std::string> lines;
    ScopedStyleErrorListener listener([&lines](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(build()->height(), 33);
    // Stops the test here when nothing was reported, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(),
              "Layout contradiction - height of Bar Labels is given at line (StyleParser2::processString):2 of the "
              "stylesheet but also computed "
              "automatically by styleBreadthXXX!!!");
}

}  // namespace
}  // namespace Orv::Wisp
