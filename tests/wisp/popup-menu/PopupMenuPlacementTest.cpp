/*
 * Checks where PopupMenuPlacement::place puts a menu of a given size for an anchor and a work
 * area, with plain rectangles and no window. A table of anchors and expected results feeds one
 * parameterised test, which also demands that the result lies inside the work area. A separate
 * test takes a menu too large to fit, for which that demand cannot hold.
 */
#include "wisp/menu/PopupMenuPlacement.h"

#include <gtest/gtest.h>

namespace Orv::Wisp {
namespace {

constexpr GP::Rect kWorkArea{0, 0, 1000, 800};
constexpr GP::Size kMenu{200, 300};

struct tPlacementCase {
    const char* name;
    GP::Rect anchor;
    GP::Rect expected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const tPlacementCase& c, std::ostream* out) { *out << c.name; }

GP::Rect at(int32_t x, int32_t y) { return GP::Rect::fromSize(x, y, kMenu.width, kMenu.height); }
// A click position is an anchor of no width or height, so flipping about it puts the menu's far
// edge on the point itself.
GP::Rect point(int32_t x, int32_t y) { return {x, y, x, y}; }

// A menu that would cross an edge is moved to the anchor's other side: 900 + 200 passes 1000, so
// left becomes 900 - 200 = 700. A submenu flipped up ends at its item's bottom, 622 - 300 = 322.
const tPlacementCase kCases[] = {
    {"FitsRightAndDown", point(100, 100), at(100, 100)},
    {"TouchesTheRightAndBottomEdgesExactly", point(800, 500), at(800, 500)},
    {"FlippedLeftAtTheRightEdge", point(900, 100), at(700, 100)},
    {"FlippedUpAtTheBottomEdge", point(100, 700), at(100, 400)},
    {"FlippedBothWaysInTheCorner", point(995, 795), at(795, 495)},
    // A submenu goes beside its parent (x 300 to 500), level with its item (y 100 to 122).
    {"SubmenuBesideItsParent", {300, 100, 500, 122}, at(500, 100)},
    {"SubmenuFlippedToTheParentsLeft", {700, 100, 900, 122}, at(500, 100)},
    {"SubmenuFlippedUpEndsWithItsItem", {300, 600, 500, 622}, at(500, 322)},
    // Neither side has room: the menu is pushed inside the work area.
    {"PushedInWhenNeitherSideFits", {50, 100, 950, 122}, at(0, 100)},
    {"PointLeftOfTheWorkAreaIsPulledIn", point(-50, -20), at(0, 0)},
};

class PopupMenuPlacementTest : public testing::TestWithParam<tPlacementCase> {};

TEST_P(PopupMenuPlacementTest, TheMenuLiesInsideTheWorkAreaBesideItsAnchor) {
    const tPlacementCase& c = GetParam();
    const GP::Rect placed = PopupMenuPlacement::place(kMenu, c.anchor, kWorkArea);
    EXPECT_EQ(placed, c.expected);
    EXPECT_TRUE(kWorkArea.containsRect(placed));
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PopupMenuPlacementTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tPlacementCase>& info) { return info.param.name; });

TEST(PopupMenuPlacement, AMenuLargerThanTheWorkAreaKeepsItsTopLeftCornerInside) {
    // At 1200 by 900 the far edges must stick out of 1000 by 800, so only the top left corner is
    // checked.
    const GP::Rect placed = PopupMenuPlacement::place({1200, 900}, point(500, 400), kWorkArea);
    EXPECT_EQ(placed.left, kWorkArea.left);
    EXPECT_EQ(placed.top, kWorkArea.top);
}

}  // namespace
}  // namespace Orv::Wisp
