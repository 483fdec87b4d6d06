/*
 * Lays out a single MultilineLabel in a pane from a generated style rule and checks its line
 * breaks, its height and the pixels it paints. The expected sizes come from the default font's own
 * metrics, so they hold whatever face is in use. Each test sets its label up through build(),
 * which leaves it laid out; a test that changes the label and then measures or paints it mostly
 * has to lay the pane out again first.
 */
#include "CoreTestSupport.h"

#include "uia/font/Font.h"
#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/widgets/MultilineLabel.h"

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::StyledFixture;

// The default font at its default size, as the labels below use it.
std::shared_ptr<UIA::Font> defaultFont() {
    ManagerContainer& manager = ManagerContainer::instance();
    return manager.getFont(manager.defaultFontDescription());
}

// A label as the root of a bare pane, `extra` added to its rule.
class MultilineTest : public StyledFixture {
protected:
    std::shared_ptr<MultilineLabel> build(int32_t width, const std::string& extra, const std::string& text) {
        // The width in the rule is also the pane's width, so it is the one that wraps the text.
        // Callers pass `extra` as whole declarations with their semicolons.
        loadStyle("MultilineLabel.t { width: " + std::to_string(width) + "; foreground-color: #000000; " + extra +
                  " }");
        pane.setSize(width, 200);
        auto label = std::make_shared<MultilineLabel>();
        label->setup(text, InternedName("t"));
        pane.setRoot(label, InternedName("text"));
        pane.relayout();
        return label;
    }
    // Copies every line into a string of its own, so that the result can be compared as a whole
    // with a list of expected lines.
    static std::vector<std::string> lines(const MultilineLabel& label) {
        std::vector<std::string> result;
        for (size_t index = 0; index < label.lineCount(); ++index) {
            result.emplace_back(label.line(index));
        }
        return result;
    }
    Pane pane;
};

struct tWrapCase {
    const char* name;
    const char* text;
    const char* fits;  // the widest text that fits the width
    std::vector<std::string> expected;
};

class WrapTest : public MultilineTest, public testing::WithParamInterface<tWrapCase> {};

TEST_P(WrapTest, LinesBreakWhereTheTextAllows) {
    // Measured, not written as a number: "aaa b" leaves room for one letter of the second word, so
    // the break after "aaa " shows that the word moves down whole instead of being cut.
    const int32_t width = defaultFont()->lineWidth(GetParam().fits);
    auto label = build(width, "", GetParam().text);
    EXPECT_EQ(lines(*label), GetParam().expected);
}

// Separators stay at the end of the line they close, while line feeds belong to no line. The tab
// after the second pair is dropped too, and the invalid bytes must come back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTest,
    testing::Values(tWrapCase{"AfterASpace", "aaa bbb", "aaa b", {"aaa ", "bbb"}},
                    tWrapCase{"AfterAHyphen", "aaa-bbb", "aaa-b", {"aaa-", "bbb"}},
                    tWrapCase{"AfterARunOfSeparatorsOnly", "aaa - bbb", "aaa - b", {"aaa - ", "bbb"}},
                    tWrapCase{"ALongWordBetweenCharacters", "abcdefgh", "abc", {"abc", "def", "gh"}},
                    tWrapCase{"LineFeeds", "a\nb", "abcdef", {"a", "b"}},
                    tWrapCase{"CarriageReturnLineFeedPairs", "a\r\nb\r\n\tc", "abcdef", {"a", "b", "c"}},
                    tWrapCase{"TrailingLineFeedGivesAnEmptyLine", "a\n", "abcdef", {"a", ""}},
                    tWrapCase{"InvalidUtf8IsACharacterLikeAnother", "aaa \xFF\xFE", "aaa ", {"aaa ", "\xFF\xFE"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MultilineTest, SizeToLinesMakesTheHeightLinesTimesLineHeightAndSpacing) {
    // With a 15-pixel font and spacing 1 three lines are 48 pixels high; the default face has no
    // size with exactly 15-pixel lines, so the rule is checked with its own line height.
    const int32_t lineHeight = defaultFont()->lineHeight();
    auto label = build(200, "line-spacing: 1;", "one\ntwo\nthree");
    label->setSizeToLines(true);
    pane.relayout();
    // Spacing counts after the last line as well: with 20-pixel lines the height is 63, not 62.
    EXPECT_EQ(label->height(), 3 * (lineHeight + 1));
    // No relayout follows, so the limit has to reach the height by itself.
    label->setMaximumSize({0, 40});
    EXPECT_EQ(label->height(), 40) << "the maximum height wins";
}

TEST_F(MultilineTest, SizedToItsLinesWithATopMarginEveryLineIsDrawn) {
    const int32_t lineHeight = defaultFont()->lineHeight();
    constexpr int32_t kTopMargin = 1;
    auto label = build(200, "margin-top: 1px;", "one\ntwo");
    label->setSizeToLines(true);
    pane.relayout();
    // The margin is not added to the height. The text starts a pixel lower, so the last line has
    // one pixel less than its full height and must still be drawn.
    ASSERT_EQ(label->height(), 2 * lineHeight);
    BackgroundDrawingCanvas canvas;
    canvas.resize({200, 200});
    pane.paint(canvas, GP::Region());
    for (int32_t line = 0; line < 2; ++line) {
        int inked = 0;
        // Starting below the margin keeps the line above out of the count: with 15-pixel lines the
        // second line is looked for in rows 16 to 29.
        for (int32_t y = kTopMargin + line * lineHeight; y < std::min(label->height(), (line + 1) * lineHeight); ++y) {
            for (int32_t x = 0; x < 200; ++x) {
                inked += canvas.picture().pixelAt(x, y) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 0) << "line " << line;
    }
}

TEST_F(MultilineTest, TooLittleHeightEndsTheLastVisibleLineWithDots) {
    const int32_t lineHeight = defaultFont()->lineHeight();
    // Two and a half lines: the second is the last one shown.
    const int32_t height = 2 * lineHeight + lineHeight / 2;
    auto label = build(200, "height: " + std::to_string(height) + ";", "one\ntwo\nthree");
    BackgroundDrawingCanvas shortened;
    shortened.resize({200, height});
    pane.paint(shortened, GP::Region());

    // The same label drawing "one" and "two.." itself shows the same pixels.
    label->setText("one\ntwo..");
    BackgroundDrawingCanvas expected;
    expected.resize({200, height});
    // The text has changed since the last layout, so the pane is laid out again before it is
    // painted.
    pane.relayout();
    pane.paint(expected, GP::Region());
    const UIA::Picture& a = shortened.picture();
    // Two empty pictures would also be equal, so ink in the second line's rows is required before
    // the comparison means anything.
    int inked = 0;
    for (int32_t x = 0; x < a.width(); ++x) {
        for (int32_t y = lineHeight; y < 2 * lineHeight; ++y) {
            inked += a.pixelAt(x, y) != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 0) << "the second line is drawn";
    const UIA::Picture& b = expected.picture();
    ASSERT_EQ(a.width(), b.width());
    int differences = 0;
    for (int32_t y = 0; y < a.height(); ++y) {
        for (int32_t x = 0; x < a.width(); ++x) {
            differences += a.pixelAt(x, y) != b.pixelAt(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace Orv::Wisp
