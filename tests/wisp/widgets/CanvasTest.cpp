/*
 * Paints styled widgets into a BackgroundDrawingCanvas and checks the pixels that result. The
 * first fixture renders plain colours and turns the picture into rows of letters; the second gives
 * its own stylesheet a resource provider that draws pictures in memory, so image rules work
 * without image files. Both paint helpers follow the same path: load the style, size the pane, set
 * the root, resize the canvas, paint, and then the test reads the canvas picture. Two further
 * tests draw lines straight on the canvas at different scales.
 */
#include "CoreTestSupport.h"

#include "wisp/draw/BackgroundDrawingCanvas.h"
#include "wisp/style/IStyleResources.h"
#include "wisp/widgets/Bar.h"
#include "wisp/widgets/Label.h"

#include <algorithm>

#include <array>

namespace Orv::Wisp {
namespace {

using GP::InternedName;
using Testing::StyledFixture;

constexpr uint32_t kClear = 0;
constexpr uint32_t kWhite = 0xFFFFFFFF;
// Alpha is in the top byte, followed by red, so #FF0000 in a style reads back as this value.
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
        // An empty region stands for the whole pane here, not for nothing to paint.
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

// The frame lies inside the widget's size: of 5 x 4 pixels, 3 x 2 are left for the fill.
TEST_F(CanvasTest, ABorderColourDrawsAOnePixelFrameAroundTheFill) {
    paint("background-color: #FFFFFF; background-border-color: #FF0000;", {5, 4});
    EXPECT_EQ(rows(), (std::vector<std::string>{"rrrrr", "rwwwr", "rwwwr", "rrrrr"}));
}

TEST_F(CanvasTest, RepaintingARegionTouchesNothingOutsideIt) {
    paint("background-color: #FFFFFF;", {4, 2});
    // Overwrites the painted white with red, so that any pixel the next paint touches shows up as
    // white.
    canvas.storeRectangle({0, 0, 4, 2}, kRed);
    // The four numbers are edges, with right and bottom excluded: {1, 0, 3, 1} covers columns 1
    // and 2 of row 0, which gives "rwwr".
    pane.paint(canvas, GP::Region(GP::Rect{1, 0, 3, 1}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"rwwr", "rrrr"}));
}

TEST_F(CanvasTest, ResizingToTheSameSizeKeepsThePixels) {
    paint("background-color: #FFFFFF;", {3, 2});
    canvas.resize({3, 2});
    EXPECT_EQ(rows(), (std::vector<std::string>{"www", "www"}));
    // A different size drops the old pixels and leaves the canvas clear, unlike the resize to the
    // same size above.
    canvas.resize({2, 2});
    EXPECT_EQ(rows(), (std::vector<std::string>{"..", ".."}));
}

TEST_F(CanvasTest, ALabelWhoseForegroundIsNoDrawsNoText) {
    // The second colour is the control: it must leave some pixel that is not white, which shows
    // that the check can detect text. The canvas keeps its size between passes, but the first pass
    // leaves only white behind.
    for (const char* colour : {"no", "#000000"}) {
        SCOPED_TRACE(colour);
        loadStyle(std::string("Label.text { width: 60; height: 20; background-color: #FFFFFF; foreground-color: ") +
                  colour + "; }");
        auto label = std::make_shared<Label>();
        label->setup("Hello", InternedName("text"));
        pane.setSize(60, 20);
        pane.setRoot(label, InternedName("text"));
        canvas.resize({60, 20});
        pane.paint(canvas, GP::Region());
        const std::vector<std::string> painted = rows();
        const bool onlyBackground = std::all_of(painted.begin(), painted.end(), [](const std::string& row) {
            return row.find_first_not_of('w') == std::string::npos;
        });
        EXPECT_EQ(onlyBackground, std::string(colour) == "no");
    }
}

TEST_F(CanvasTest, AtScaleTwoALineIsAStrokeTwoPixelsWide) {
    canvas.resize({12, 3});
    canvas.setScale(2.0f);
    // At scale 2 the line's y of 1 becomes 2, and a stroke two pixels wide centred there covers
    // rows 1 and 2. Its x range 0 to 10 becomes pixels 0 to 19, so columns 20 to 23 stay
    // unpainted.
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
    // The end point is excluded, so x runs from 0 to 2 and column 3 stays clear.
    canvas.drawLine({0, 1}, {3, 1}, kWhite);
    EXPECT_EQ(rows(), (std::vector<std::string>{"....", "www."}));
}

}  // namespace
}  // namespace Orv::Wisp

namespace Orv::Wisp {
namespace {

constexpr int32_t kFrameSide = 14;
// Must match the "fixed: 6" in the styles below. Two corners of 6 in a side of 14 leave a middle
// strip 2 pixels wide.
constexpr int32_t kCorner = 6;
// Frame i has corners kCornerColours[i] and the rest kMiddleColours[i].
constexpr std::array<uint32_t, 3> kCornerColours{0xFF100000, 0xFF200000, 0xFF300000};
// Both tables have three entries and are read with at(), so a style asking for more than three
// animations would throw when its picture is drawn.
constexpr std::array<uint32_t, 3> kMiddleColours{0xFF000010, 0xFF000020, 0xFF000030};

// Pictures made on request: frames stacked top to bottom, with the frame count and fixed borders
// the stylesheet gives, each frame painted so that its corners and middle tell it apart.
class DrawnPictures : public IStyleResources {
public:
    GP::StreamPtr getStylesheetStream(const std::string&, bool) override { return nullptr; }
    UIA::FontDescription defaultFontDescription() const override {
        return ManagerContainer::instance().defaultFontDescription();
    }
    FontPtr getFont(const UIA::FontDescription& description) override {
        return ManagerContainer::instance().getFont(description);
    }
    LazyPicture makeLazyPicture(const std::string&, const UIA::PictureProperties& properties) override {
        // The properties are captured by copy because the picture is made later, when the caller's
        // reference may be gone.
        return LazyPicture([properties](float) -> LazyPicture::PicturePtr {
            auto picture = std::make_shared<UIA::Picture>();
            // Assigns just the base part, giving the picture the frame count and fixed borders
            // from the stylesheet before its pixels are allocated.
            static_cast<UIA::PictureProperties&>(*picture) = properties;
            const auto frames = static_cast<int32_t>(properties.frames());
            picture->allocate(kFrameSide, kFrameSide * frames);
            for (int32_t frame = 0; frame < frames; ++frame) {
                const int32_t top = frame * kFrameSide;
                // The middle colour fills the whole frame first and the corners are painted over
                // it. Frame 1 starts at y 14, with corners at x 0 and 8 and at y 14 and 22.
                picture->fillRect(GP::Rect::fromSize(0, top, kFrameSide, kFrameSide), kMiddleColours.at(frame));
                for (int32_t x : {0, kFrameSide - kCorner}) {
                    for (int32_t y : {top, top + kFrameSide - kCorner}) {
                        picture->fillRect(GP::Rect::fromSize(x, y, kCorner, kCorner), kCornerColours.at(frame));
                    }
                }
            }
            return picture;
        });
    }
};

class PictureTest : public StyledFixture {
protected:
    void paint(const std::string& style, GP::Size size, const char* state = nullptr) {
        ASSERT_TRUE(sheet->loadFromString(style.c_str()));
        // Uses this fixture's own sheet, since its image rules have to be resolved by
        // DrawnPictures.
        pane.setStyleSheet(sheet);
        pane.setSize(size.width, size.height);
        bar->setup(Bar::eTopToBottom, InternedName("box"));
        // Without a state the attribute is left unset, so only the plain Bar.box rule applies.
        if (state) {
            bar->setAttribute(InternedName("state"), state);
        }
        pane.setRoot(bar, InternedName("box"));
        canvas.resize(size);
        pane.paint(canvas, GP::Region());
    }
    uint32_t pixel(int32_t x, int32_t y) const { return canvas.picture().pixelAt(x, y); }

    // Comes before the sheet, which is built with a pointer to it; members are destroyed in
    // reverse order, so the pictures outlast the sheet member.
    DrawnPictures pictures;
    std::shared_ptr<StyleSheet> sheet = std::make_shared<StyleSheet>(&pictures);
    Pane pane;
    std::shared_ptr<Bar> bar = std::make_shared<Bar>();
    BackgroundDrawingCanvas canvas;
};

// The first rule applies in each state and the other two change only the frame index, so a box
// without a state shows frame 0.
constexpr const char* kFramedStyle = R"(
Bar.box { width: 40; height: 30; image: url("frames.png"); fixed: 6; animations: 3; }
Bar.box[state=second] { animation-index: 1; }
Bar.box[state=third] { animation-index: 2; }
)";

class FrameSelectionTest : public PictureTest, public testing::WithParamInterface<int> {};

// Stretching 14 x 14 to 40 x 30 leaves the corners at 6 x 6 and widens only the middle. The middle
// therefore spans x 6 to 33 and y 6 to 23, and the probes check the pixels on both sides of these
// borders: (5, 5) and (6, 6), then (33, 23) and (34, 24).
TEST_P(FrameSelectionTest, TheAttributeChoosesTheFrameStretchedWithItsCornersKept) {
    const int frame = GetParam();
    const char* states[] = {nullptr, "second", "third"};
    paint(kFramedStyle, {40, 30}, states[frame]);
    EXPECT_EQ(pixel(0, 0), kCornerColours.at(frame));
    EXPECT_EQ(pixel(kCorner - 1, kCorner - 1), kCornerColours.at(frame));
    EXPECT_EQ(pixel(kCorner, kCorner), kMiddleColours.at(frame));
    EXPECT_EQ(pixel(39 - kCorner, 29 - kCorner), kMiddleColours.at(frame));
    EXPECT_EQ(pixel(40 - kCorner, 30 - kCorner), kCornerColours.at(frame));
    EXPECT_EQ(pixel(39, 29), kCornerColours.at(frame));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameSelectionTest, testing::Values(0, 1, 2));

// A margin of 10 in a 40 x 40 box leaves the picture the pixels 10 to 29 on both axes, so 9 and 30
// are the nearest ones that must stay clear.
TEST_F(PictureTest, WithoutPictureIncludesMarginThePictureSitsInsideTheMargins) {
    paint(R"(Bar.box { width: 40; height: 40; margin: 10; image: url("frames.png"); fixed: 6;
                       picture-includes-margin: no; })",
          {40, 40});
    EXPECT_EQ(pixel(9, 9), 0u);
    EXPECT_EQ(pixel(10, 10), kCornerColours[0]);
    EXPECT_EQ(pixel(29, 29), kCornerColours[0]);
    EXPECT_EQ(pixel(30, 30), 0u);
}

// No fixed borders are given, so the picture is not stretched and decides the size, even against
// "width: 80". The stacked picture is 14 x 42, but only one frame counts: 14 + 3 + 3 = 20 both
// ways.
TEST_F(PictureTest, AFixedSizePictureSetsTheWidgetsSizeToOneFramePlusMargins) {
    paint(R"(Bar.box { width: 80; margin: 3; image: url("frames.png"); animations: 3; })", {100, 100});
    EXPECT_EQ(bar->size(), (GP::Size{kFrameSide + 6, kFrameSide + 6}));
    EXPECT_EQ(pixel(3, 3), kCornerColours[0]);
    EXPECT_EQ(pixel(2, 2), 0u);
}

}  // namespace
}  // namespace Orv::Wisp
