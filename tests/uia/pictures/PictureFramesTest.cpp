/*
 * Checks which pixels Picture::drawNinePatch and Picture::drawFrame write, by comparing grids of
 * letters. A test paints a small source through PictureGrid, sets its margins and frames, draws it
 * onto white paper and reads the target back as rows of letters. Paper reads as '.', so a pixel
 * touched by mistake shows as plainly as one missed. The frame cases are a table run through one
 * parameterised body.
 */
#include "PictureGrid.h"

#include "uia/picture/Picture.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

// Sixteen opaque colours named by letters, and the paper '.'.
PictureGrid::Palette letters() {
    // PictureGrid::read goes from colour back to letter and keeps the last match, so two entries
    // of one colour could not be told apart.
    PictureGrid::Palette palette = {{'.', 0xFFFFFFFF}, {' ', 0x00000000}};
    // The multiples run from 0x0A0B0C for 'a' to 0xA0B0C0 for 'p'. No channel carries into the
    // next, so the sixteen colours differ from each other and from the paper.
    for (char c = 'a'; c <= 'p'; ++c) palette[c] = 0xFF000000u | static_cast<uint32_t>((c - 'a' + 1) * 0x0A0B0C);
    return palette;
}

// A 4 x 4 nine-patch with one-pixel margins on every side.
void makeNinePatch(Picture& source) {
    // With these margins a, d, m and p are the corners, bc, no, ei and hl the edges, and fg over
    // jk the centre.
    PictureGrid::paint(source, {"abcd", "efgh", "ijkl", "mnop"}, letters());
    source.setVerticalMargins(true);
    source.setHorizontalMargins(true);
    source.setTopMargin(1);
    source.setBottomMargin(1);
    source.setLeftMargin(1);
    source.setRightMargin(1);
}

// Draws frame 0 by plain copying onto fresh 8 x 7 paper and returns the result as letters. A null
// `visible` sets no limit beyond the destination.
std::vector<std::string> drawNinePatchOnPaper(const Picture& source, const Rect& destination, const Rect* visible) {
    Picture target;
    target.allocate(8, 7);
    target.fill(0xFFFFFFFF);
    target.drawNinePatch(source, 0, destination, visible, Picture::eCopySource);
    EXPECT_FALSE(target.isClipActive()) << "the clip is restored";
    return PictureGrid::read(target, letters());
}

TEST(NinePatch, KeepsCornersAndTilesEdgesAndCentre) {
    Picture source;
    makeNinePatch(source);
    // The destination is 6 x 5, which leaves 4 x 3 inside the margins. The 2 x 2 centre repeats
    // twice across and one and a half times down, so the third centre row starts again with f.
    EXPECT_EQ(
        drawNinePatchOnPaper(source, {1, 1, 7, 6}, nullptr),
        (std::vector<std::string>{"........", ".abcbcd.", ".efgfgh.", ".ijkjkl.", ".efgfgh.", ".mnonop.", "........"}));
}

TEST(NinePatch, VisibleRectangleLimitsThePixelsTouched) {
    Picture source;
    makeNinePatch(source);
    // Only columns 2 to 4 and rows 2 to 3 may change. The tiles still count from the destination,
    // not from this rectangle, so the letters are those of the full drawing at the same places.
    const Rect visible{2, 2, 5, 4};
    EXPECT_EQ(
        drawNinePatchOnPaper(source, {1, 1, 7, 6}, &visible),
        (std::vector<std::string>{"........", "........", "..fgf...", "..jkj...", "........", "........", "........"}));
}

TEST(NinePatch, NothingIsDrawnWithoutRoomForTheCentre) {
    Picture source;
    makeNinePatch(source);
    // Two columns hold just the left and right margins. With no width left for the centre even the
    // corners are not drawn, although the height would do.
    EXPECT_EQ(drawNinePatchOnPaper(source, {1, 1, 3, 6}, nullptr), (std::vector<std::string>(7, "........")));
}

TEST(NinePatch, PictureWithoutMarginsIsDrawnOnceAtItsOwnSize) {
    Picture source;
    PictureGrid::paint(source, {"ab", "cd"}, letters());
    EXPECT_EQ(
        drawNinePatchOnPaper(source, {1, 1, 7, 6}, nullptr),
        (std::vector<std::string>{"........", ".ab.....", ".cd.....", "........", "........", "........", "........"}));
}

TEST(NinePatch, EmptyPartsAreFoundPerFrameAndSkipped) {
    Picture source;
    // Two frames stacked: the first has transparent corners, the second a transparent centre.
    PictureGrid::paint(source, {" bc ", "efgh", "ijkl", " no ", "abcd", "e  h", "i  l", "mnop"}, letters());
    source.setHasAlpha(true);
    // The eight rows split into two frames of four, and the margins below apply inside each frame.
    source.setFrameCount(2);
    source.setVerticalMargins(true);
    source.setHorizontalMargins(true);
    source.setTopMargin(1);
    source.setBottomMargin(1);
    source.setLeftMargin(1);
    source.setRightMargin(1);
    source.computeEmptyParts();
    ASSERT_EQ(source.emptyPartMasks().size(), 2u);
    // The corners have bits 0, 2, 6 and 8 and the centre bit 4, as when the nine parts are
    // numbered row by row. A set bit marks a part with no visible pixel in that frame.
    EXPECT_EQ(source.emptyPartMasks()[0], 1 + 4 + 64 + 256);  // the four corners
    EXPECT_EQ(source.emptyPartMasks()[1], 16);                // the centre

    // Blending a skipped part would change nothing anyway; the centre of frame 1 stays paper.
    Picture target;
    target.allocate(6, 5);
    target.fill(0xFFFFFFFF);
    target.drawNinePatch(source, 1, {0, 0, 6, 5}, nullptr, Picture::eBlendUsingAlpha);
    EXPECT_EQ(PictureGrid::read(target, letters()),
              (std::vector<std::string>{"abcbcd", "e....h", "i....l", "e....h", "mnonop"}));
}

TEST(NinePatch, HugeFrameCountFromAStylesheetStaysCheap) {
    Picture source;
    makeNinePatch(source);
    source.setHasAlpha(true);
    // Sizing the mask list by this number would ask for some four billion entries, while the
    // picture has just four rows to share out.
    source.setFrameCount(0xFFFFFFFFu);
    source.computeEmptyParts();
    EXPECT_LE(source.emptyPartMasks().size(), 4u) << "at most one mask per row of pixels";
    Picture target;
    target.allocate(8, 7);
    target.fill(0xFFFFFFFF);
    target.drawNinePatch(source, 0xFFFFFFFFu, {1, 1, 7, 6}, nullptr, Picture::eCopySource);
    EXPECT_EQ(PictureGrid::read(target, letters()), std::vector<std::string>(7, "........"));
}

TEST(NinePatch, MarginsWiderThanTheFrameStayInsideIt) {
    Picture source;
    makeNinePatch(source);
    for (auto setter :
         {&Picture::setTopMargin, &Picture::setBottomMargin, &Picture::setLeftMargin, &Picture::setRightMargin}) {
        (source.*setter)(3);
    }
    const auto drawn = drawNinePatchOnPaper(source, {0, 0, 8, 7}, nullptr);
    // A '?' is a colour outside the palette, the likely sign of a pixel read from beyond the
    // source.
    for (const std::string& line : drawn) EXPECT_EQ(line.find('?'), std::string::npos) << line;
    EXPECT_EQ(drawn.front().substr(0, 3), "abc");
}

TEST(NinePatch, DyeFillsTheMaskWithTheColour) {
    Picture mask, target;
    // The mask's letter only supplies opaque pixels; its own colour must not reach the target.
    PictureGrid::paint(mask, {"    ", " aa ", " aa ", "    "}, letters());
    mask.setHasAlpha(true);
    mask.setVerticalMargins(true);
    mask.setHorizontalMargins(true);
    mask.setTopMargin(1);
    mask.setBottomMargin(1);
    mask.setLeftMargin(1);
    mask.setRightMargin(1);
    target.allocate(6, 4);
    target.fill(0xFFFFFFFF);
    target.drawNinePatch(mask, 0, {0, 0, 6, 4}, nullptr, Picture::eDyeUsingAlphaMask, 0xFF000000);
    // The dye is pure black, which letters() lacks, so the result needs a palette of its own.
    const PictureGrid::Palette inkOnPaper = {{'.', 0xFFFFFFFF}, {'#', 0xFF000000}};
    EXPECT_EQ(PictureGrid::read(target, inkOnPaper),
              (std::vector<std::string>{"......", ".####.", ".####.", "......"}));
}

// drawFrame: which pixels of which frame land where.
struct FrameCase {
    const char* name;
    int32_t orientation;
    uint32_t frame;
    // When false, drawFrame gets a null rectangle and takes the whole frame; sourceRect is then
    // ignored.
    bool useSourceRect;
    Rect sourceRect;
    int32_t x, y;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in place of the raw
// bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class DrawFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(DrawFrame, CopiesTheRightPixels) {
    const FrameCase& c = GetParam();
    Picture source, target;
    // Three 2 x 2 frames, stacked or side by side.
    if (c.orientation == PictureProperties::kFramesStacked) {
        PictureGrid::paint(source, {"ab", "cd", "ef", "gh", "ij", "kl"}, letters());
    } else {
        // Both layouts hold the same frames: frame 1 is ef over gh in either.
        PictureGrid::paint(source, {"abefij", "cdghkl"}, letters());
    }
    source.setFrameCount(3);
    source.setFrameOrientation(c.orientation);
    target.allocate(4, 3);
    target.fill(0xFFFFFFFF);
    target.drawFrame(source, c.x, c.y, c.frame, c.useSourceRect ? &c.sourceRect : nullptr, Picture::eCopySource);
    EXPECT_EQ(PictureGrid::read(target, letters()), c.expected);
}

// Source rectangles count from the frame's corner: {1, 0, 2, 2} in frame 1 is its right column, f
// over h. A destination of -1, -1 pushes the first row and column of frame 2 off the target and
// leaves only l.
INSTANTIATE_TEST_SUITE_P(
    Frames, DrawFrame,
    testing::Values(
        FrameCase{"FirstStacked", 1, 0, false, {}, 0, 0, {"ab..", "cd..", "...."}},
        FrameCase{"SecondSideBySide", 2, 1, false, {}, 1, 1, {"....", ".ef.", ".gh."}},
        FrameCase{"IndexBeyondTheLastDrawsTheLast", 1, 7, false, {}, 0, 0, {"ij..", "kl..", "...."}},
        FrameCase{"SubRectangleIsInsideTheFrame", 1, 1, true, {1, 0, 2, 2}, 3, 0, {"...f", "...h", "...."}},
        FrameCase{"SourceOutsideThePictureDrawsNothing", 1, 0, true, {5, 9, 7, 11}, 0, 0, {"....", "....", "...."}},
        FrameCase{"ClippedAtTheTopLeft", 1, 2, false, {}, -1, -1, {"l...", "....", "...."}}));

}  // namespace
}  // namespace Orv::UIA
