#include "CoreTestSupport.h"

#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/widgets/Bar.h"

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::StyledFixture;

constexpr uint32_t kClear = 0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;

// A small canvas and a pane whose root Bar is styled by the test.
class CanvasTest : public StyledFixture {
protected:
    // The root Bar gets exactly the size; `declarations` add to its rule.
    void paint(const std::string& declarations, GP::Size size) {
        loadStyle("Bar.box { width: " + std::to_string(size.width) + "; height: " + std::to_string(size.height) + "; " +
                  declarations + " }");
        pane.setSize(size.width, size.height);
        bar->setup(Bar::eTopToBottom, InternedName("box"));
        pane.setRoot(bar, InternedName("box"));
        canvas.resize(size);
        pane.paint(canvas, GP::Region());
    }
    // Rows of the picture as text: '.' clear, 'w' white, 'r' red, '?' anything else.
    std::vector<std::string> rows() const {
        std::vector<std::string> text;
        const UIA::Picture& picture = canvas.picture();
        for (int32_t y = 0; y < picture.height(); ++y) {
            std::string row;
            for (int32_t x = 0; x < picture.width(); ++x) {
                const uint32_t pixel = picture.pixelAt(x, y);
                row += pixel == kClear ? '.' : pixel == kWhite ? 'w' : pixel == kRed ? 'r' : '?';
            }
            text.push_back(row);
        }
        return text;
    }

    Pane pane;
    std::shared_ptr<Bar> bar = std::make_shared<Bar>();
    BackgroundDrawingCanvas canvas;
};

TEST_F(CanvasTest, ATransparentBackgroundWithoutBorderDrawsNothing) {
    paint("background-color: rgba(255, 255, 255, 0);", {4, 3});
    EXPECT_EQ(rows(), (std::vector<std::string>{"....", "....", "...."}));
}

TEST_F(CanvasTest, ABorderColourDrawsAOnePixelFrameAroundTheFill) {
    paint("background-color: #FFFFFF; background-border-color: #FF0000;", {5, 4});
    EXPECT_EQ(rows(), (std::vector<std::string>{"rrrrr", "rwwwr", "rwwwr", "rrrrr"}));
}

TEST_F(CanvasTest, RepaintingARegionTouchesNothingOutsideIt) {
    paint("background-color: #FFFFFF;", {4, 2});
    canvas.storeRectangle({0, 0, 4, 2}, kRed);
    pane.paint(canvas, GP::Region(GP::Rect{1, 0, 3, 1}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"rwwr", "rrrr"}));
}

TEST_F(CanvasTest, ResizingToTheSameSizeKeepsThePixels) {
    paint("background-color: #FFFFFF;", {3, 2});
    canvas.resize({3, 2});
    EXPECT_EQ(rows(), (std::vector<std::string>{"www", "www"}));
    canvas.resize({2, 2});
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", ".."}));
}

TEST_F(CanvasTest, AtScaleTwoALineIsAStrokeTwoPixelsWide) {
    canvas.resize({12, 3});
    canvas.setScale(2.0f);
    canvas.drawLine({0, 1}, {10, 1}, kWhite);
    const UIA::Picture& picture = canvas.picture();
    ASSERT_EQ(picture.width(), 24);
    for (int32_t x = 0; x < picture.width(); ++x) {
        SCOPED_TRACE(x);
        const bool inside = x < 20;
        EXPECT_EQ(picture.pixelAt(x, 0), kClear);
        EXPECT_EQ(picture.pixelAt(x, 1) == kWhite, inside) << "upper half of the stroke";
        EXPECT_EQ(picture.pixelAt(x, 2) == kWhite, inside) << "lower half of the stroke";
        EXPECT_EQ(picture.pixelAt(x, 3), kClear);
    }
}

TEST_F(CanvasTest, AtScaleOneALineUsesWholePixelsWithoutItsEndPoint) {
    canvas.resize({4, 2});
    canvas.drawLine({0, 1}, {3, 1}, kWhite);
    EXPECT_EQ(rows(), (std::vector<std::string>{"....", "www."}));
}

}  // namespace
}  // namespace Orv::Wisp
