/*
 * Checks the drawing calls of Picture: lines, outlines, rectangles, inversion, and the effect of
 * clip and origin on them. Most cases draw on a blank 6 x 4 picture, which PictureGrid::read turns
 * into one string per row, so the expected result can be read as a small drawing. Two separate
 * tests look at blended pixel values, which such a grid of three known colours cannot express.
 */
#include "PictureGrid.h"

#include "uia/picture/Picture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Orv::UIA {
namespace {

constexpr uint32_t kInk = 0xFF204060;
constexpr uint32_t kPaper = 0xFFFFFFFF;
// The third entry is the ink with its colour bits flipped and its alpha kept, 0xFFDFBF9F, which is
// what invertRect should make of an ink pixel.
const PictureGrid::Palette kInkOnPaper = {{'#', kInk}, {'.', kPaper}, {'i', kInk ^ 0x00FFFFFF}};

// One drawing call on a blank 6 x 4 picture and the picture it must leave.
struct DrawCase {
    const char* name;
    std::function<void(Picture&)> draw;
    // Four strings of six characters, top row first.
    std::vector<std::string> expected;
};

void PrintTo(const DrawCase& c, std::ostream* out) { *out << c.name; }

class DrawOnBlankPicture : public testing::TestWithParam<DrawCase> {};

// The whole grid is compared and not just the drawn pixels, so a stray pixel anywhere in the
// picture fails the case.
TEST_P(DrawOnBlankPicture, LeavesTheExpectedPixels) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(6, 4));
    picture.fill(kPaper);
    GetParam().draw(picture);
    EXPECT_EQ(PictureGrid::read(picture, kInkOnPaper), GetParam().expected);
}

// Rectangles are given as left, top, right, bottom, with right and bottom left out: {1, 1, 5, 2}
// covers columns 1 to 4 of row 1. Lines leave out their end point too: from (0, 0) to (4, 2) the
// pixels are (0, 0), (1, 1), (2, 1) and (3, 2), so joined lines do not draw the shared point
// twice.
INSTANTIATE_TEST_SUITE_P(Operations, DrawOnBlankPicture,
                         testing::Values(DrawCase{"LineLeavesOutItsEndPoint",
                                                  [](Picture& p) { p.drawLine(0, 0, 4, 2, kInk); },
                                                  {"#.....", ".##...", "...#..", "......"}},
                                         DrawCase{"LineIsClipped",
                                                  [](Picture& p) {
                                                      // The clip keeps rows 0 and 1. The line runs upwards
                                                      // from row 3 to beyond the top edge, so it is cut at
                                                      // both ends.
                                                      p.setClip({0, 0, 6, 2});
                                                      p.drawLine(5, 3, 5, -3, kInk);
                                                  },
                                                  {".....#", ".....#", "......", "......"}},
                                         DrawCase{"LineFarOutsideTheBoundsDrawsOnlyWhatIsInside",
                                                  [](Picture& p) { p.drawLine(-100, 1, 100, 1, kInk); },
                                                  {"......", "######", "......", "......"}},
                                         DrawCase{"NegativeLengthsExtendLeftAndUp",
                                                  [](Picture& p) {
                                                      // A negative length ends just before the start
                                                      // position, which stays blank: from 4 with length -3
                                                      // the columns are 1, 2 and 3, and from 4 with length
                                                      // -2 the rows are 2 and 3.
                                                      p.drawHorizontalLine(4, 0, -3, kInk);
                                                      p.drawVerticalLine(5, 4, -2, kInk);
                                                  },
                                                  {".###..", "......", ".....#", ".....#"}},
                                         DrawCase{"OutlineOfOneRowDrawsOneRow",
                                                  [](Picture& p) {
                                                      // Top and bottom edge fall on the same row here, and
                                                      // nothing may spill into the row below.
                                                      p.drawRectOutline({1, 1, 5, 2}, kInk);
                                                  },
                                                  {"......", ".####.", "......", "......"}},
                                         DrawCase{"Outline",
                                                  [](Picture& p) {
                                                      p.drawRectOutline({0, 0, 4, 4}, kInk);
                                                  },
                                                  {"####..", "#..#..", "#..#..", "####.."}},
                                         DrawCase{"OriginShiftsDrawing",
                                                  [](Picture& p) {
                                                      // The origin is added to the coordinates, so the
                                                      // square from (0, 0) lands on columns 2 and 3 of
                                                      // rows 1 and 2.
                                                      p.setOrigin(2, 1);
                                                      p.blendRect({0, 0, 2, 2}, kInk);
                                                  },
                                                  {"......", "..##..", "..##..", "......"}},
                                         DrawCase{"FillRectIgnoresTheClipButNotTheBounds",
                                                  [](Picture& p) {
                                                      // The clip would allow only the pixel (0, 0), yet
                                                      // the lower right corner is filled; the size of 40
                                                      // is cut at the picture's edge.
                                                      p.setClip({0, 0, 1, 1});
                                                      p.fillRect({4, 2, 40, 40}, kInk);
                                                  },
                                                  {"......", "......", "....##", "....##"}},
                                         DrawCase{"BlendRectKeepsToTheClip",
                                                  [](Picture& p) {
                                                      // Only the overlap of rectangle and clip is drawn,
                                                      // columns 1 and 2 of rows 1 and 2.
                                                      p.setClip({1, 1, 3, 3});
                                                      p.blendRect({0, 0, 6, 4}, kInk);
                                                  },
                                                  {"......", ".##...", ".##...", "......"}},
                                         DrawCase{"TransparentRectangleDoesNothing",
                                                  [](Picture& p) {
                                                      // The colour channels are those of the ink, so a
                                                      // call that ignored the zero alpha would not leave
                                                      // the paper blank.
                                                      p.blendRect({0, 0, 6, 4}, 0x00204060);
                                                  },
                                                  {"......", "......", "......", "......"}},
                                         DrawCase{"InvertKeepsAlpha",
                                                  [](Picture& p) {
                                                      // The picture is first filled with ink, because the
                                                      // inverted ink is the only inverted colour the grid
                                                      // knows.
                                                      p.fill(kInk);
                                                      p.invertRect({2, 0, 4, 1});
                                                  },
                                                  {"##ii##", "######", "######", "######"}},
                                         DrawCase{"EmptyClipStopsEverything",
                                                  [](Picture& p) {
                                                      // This clip lies wholly outside the 6 x 4 picture,
                                                      // so nothing is left of it to draw in, for lines as
                                                      // well as for rectangles.
                                                      p.setClip({10, 10, 20, 20});
                                                      p.drawLine(0, 0, 5, 3, kInk);
                                                      p.blendRect({0, 0, 6, 4}, kInk);
                                                  },
                                                  {"......", "......", "......", "......"}}));

TEST(PictureDrawing, TranslucentRectangleOnOpaqueTargetUsesTheCheapRule) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(2, 2));
    // This setting selects the shift rule; the rounded formula with division by 255 would give
    // 0xFF808080 here.
    picture.setOpaqueTarget(true);
    picture.fill(0xFF000000);
    picture.blendRect({0, 0, 1, 1}, 0x80FFFFFF);
    // (255 * 128 + 0 * 128) >> 8 = 127 per channel; the alpha is not kept.
    EXPECT_EQ(picture.pixelAt(0, 0), 0x007F7F7Fu);
    // The rectangle covers one pixel, and the others must keep their alpha of 255 although the
    // blended one loses it.
    EXPECT_EQ(picture.pixelAt(1, 1), 0xFF000000u);
}

TEST(PictureDrawing, SmoothLineSharesTheAlphaBetweenTheTwoStraddlingPixels) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(20, 12));
    picture.fill(0);
    // The line climbs 6.3 rows over 17 columns. At column 3 its height is about 2.74, so an exact
    // split gives row 2 about a quarter of the alpha and row 3 the rest.
    picture.drawSmoothLine(1.0f, 2.0f, 18.0f, 8.3f, 0xFF0000FF);
    // The columns near both ends are left out, as the line may cover them only partly.
    for (int32_t x = 3; x < 17; ++x) {
        uint32_t alphas = 0;
        // The picture started fully transparent, so the sum over a column holds nothing but what
        // the line added. The two shares are rounded separately, hence the tolerance of 2.
        for (int32_t y = 0; y < 12; ++y) alphas += picture.pixelAt(x, y) >> 24;
        EXPECT_NEAR(alphas, 255, 2) << "column " << x;
    }
    // A horizontal line on a pixel row covers that row fully.
    picture.fill(0);
    // A whole-number height leaves no fraction to share, so row 5 gets the full alpha and row 6
    // must stay at zero.
    picture.drawSmoothLine(2.0f, 5.0f, 12.0f, 5.0f, 0xFF0000FF);
    EXPECT_EQ(picture.pixelAt(6, 5), 0xFF0000FFu);
    EXPECT_EQ(picture.pixelAt(6, 6), 0u);
}

}  // namespace
}  // namespace Orv::UIA
