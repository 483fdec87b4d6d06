/*
 * Checks how a Region keeps a list of rectangles that covers whatever was added, merging them
 * where it can and falling back to one bounding rectangle when there are too many. Fixed cases pin
 * down the merging rules and the order of the list, and a randomized test compares the result
 * pixel by pixel. Right and bottom edges are exclusive throughout.
 */
#include "gp/geometry/Region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

namespace Orv::GP {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// Slow but independent of Region's own logic, which makes it a fair reference. Empty rectangles
// give no pixels, and the set counts overlapping ones once.
Pixels pixelsOf(const std::vector<Rect>& rects) {
    Pixels pixels;
    for (const Rect& rect : rects) {
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x) pixels.emplace(x, y);
        }
    }
    return pixels;
}

struct tAddCase {
    const char* name;
    std::vector<Rect> added;
    std::vector<Rect> expected;
};

class RegionAddTest : public testing::TestWithParam<tAddCase> {};

TEST_P(RegionAddTest, KeepsTheExpectedRectangles) {
    Region region;
    for (const Rect& rect : GetParam().added) region.add(rect);
    // Compares the lists element by element, so the order of the rectangles matters too.
    EXPECT_EQ(region.rectangles(), GetParam().expected);
}

// Two rectangles join when they share the same columns or rows and touch or overlap; a gap of one
// pixel, from 4 to 5, keeps them apart. A join can trigger more: adding {4,0,8,4} to {0,0,4,4}
// gives {0,0,8,4}, which then meets {8,0,12,4} and becomes {0,0,12,4}. A joined rectangle also
// drops the ones it now holds. A rectangle whose right edge lies left of its left edge counts as
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegionAddTest,
    testing::Values(
        tAddCase{"EmptyAddsNothing", {{5, 5, 5, 9}, {0, 0, 0, 0}, {3, 3, 1, 8}}, {}},
        tAddCase{"HeldRectangleDropped", {{0, 0, 10, 10}, {2, 2, 5, 5}}, {{0, 0, 10, 10}}},
        tAddCase{"HoldingRectangleReplaces", {{2, 2, 5, 5}, {7, 7, 8, 8}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
        tAddCase{"SameColumnsTouchingJoin", {{0, 0, 10, 5}, {0, 5, 10, 9}}, {{0, 0, 10, 9}}},
        tAddCase{"SameRowsOverlappingJoin", {{0, 0, 6, 4}, {4, 0, 9, 4}}, {{0, 0, 9, 4}}},
        tAddCase{"JoinCascades", {{0, 0, 4, 4}, {8, 0, 12, 4}, {4, 0, 8, 4}}, {{0, 0, 12, 4}}},
        tAddCase{"JoinedRectangleSwallowsHeldOnes", {{1, 4, 3, 6}, {0, 0, 4, 4}, {0, 4, 4, 8}}, {{0, 0, 4, 8}}},
        tAddCase{"OverlappingOtherwiseKeptApart", {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 10, 10}, {5, 5, 15, 15}}},
        tAddCase{"ApartWithAGap", {{0, 0, 4, 4}, {5, 0, 9, 4}}, {{0, 0, 4, 4}, {5, 0, 9, 4}}}),
    [](const testing::TestParamInfo<tAddCase>& info) { return info.param.name; });

TEST(RegionTest, CollapsesToItsBoundsPastTheLimit) {
    Region region;
    for (size_t i = 0; i < Region::kMaxRectangles; ++i) {
        // Steps of 10 and 3 with a size of 5 by 2 leave gaps in both directions, so nothing joins
        // and the list fills up. The bounds expected below hold only for a limit of up to 20: a
        // 21st rectangle would reach column 205, past 201.
        region.add(Rect::fromSize(static_cast<int32_t>(i) * 10, static_cast<int32_t>(i) * 3, 5, 2));
    }
    EXPECT_EQ(region.rectangles().size(), Region::kMaxRectangles);
    region.add(Rect{200, 100, 201, 101});
    ASSERT_EQ(region.rectangles().size(), 1u);
    EXPECT_EQ(region.rectangles()[0], (Rect{0, 0, 201, 101}));
}

// Whatever the merging does, the listed rectangles cover every added pixel and none outside the
// added rectangles' bounds.
TEST(RegionTest, ListedRectanglesCoverEveryAddedPixel) {
    // The fixed seed repeats the same rectangles on each run, so the round in a failure message
    // can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> coordinate(0, 40);
    for (int round = 0; round < 50; ++round) {
        Region region;
        std::vector<Rect> added;
        Rect bounds;
        for (int i = 0; i < 12; ++i) {
            Rect rect =
                Rect{coordinate(random), coordinate(random), coordinate(random), coordinate(random)}.normalized();
            added.push_back(rect);
            bounds = bounds.united(rect);
            region.add(rect);
        }
        Pixels covered = pixelsOf(region.rectangles());
        // Checked in one direction only, because a region may cover more than was added once it
        // has collapsed to its bounds.
        for (const auto& pixel : pixelsOf(added)) ASSERT_TRUE(covered.count(pixel)) << "round " << round;
        EXPECT_TRUE(bounds.containsRect(region.bounds()));
        // Two equal coordinates give an empty rectangle, which must not stretch the bounds on
        // either side.
        EXPECT_EQ(region.bounds(), bounds);
        for (const Rect& rect : region.rectangles()) EXPECT_FALSE(rect.isEmpty());
    }
}

TEST(RegionTest, OffsetIntersectionAndEmptiness) {
    Region region;
    EXPECT_TRUE(region.isEmpty());
    EXPECT_FALSE(region.intersects({0, 0, 100, 100}));
    EXPECT_TRUE(region.bounds().isEmpty());

    region.add(Rect{0, 0, 10, 10});
    region.add(Rect{20, 20, 30, 30});
    region.offset(5, -5);
    EXPECT_EQ(region.rectangles(), (std::vector<Rect>{{5, -5, 15, 5}, {25, 15, 35, 25}}));
    // The moved first rectangle ends before column 15 and row 5, so the two share just the pixel
    // at 14, 4.
    EXPECT_TRUE(region.intersects({14, 4, 20, 20}));
    EXPECT_FALSE(region.intersects({15, 5, 25, 15}));  // touches both at their edges only
    EXPECT_FALSE(region.intersects({16, 6, 16, 30}));  // empty
    EXPECT_FALSE(region.isEmpty());

    region.clear();
    EXPECT_TRUE(region.isEmpty());
}

TEST(RegionTest, AddingRegionsUnitesThem) {
    Region first(Rect{0, 0, 4, 4});
    Region second(Rect{4, 0, 8, 4});
    second.add(Rect{20, 20, 21, 21});
    first.add(second);
    EXPECT_EQ(first.rectangles(), (std::vector<Rect>{{0, 0, 8, 4}, {20, 20, 21, 21}}));

    Region self(Rect{0, 0, 2, 2});
    self.add(Rect{5, 5, 6, 6});
    // Adding a region to itself must cope with reading the list it is changing; each rectangle is
    // already held, so there are still two.
    self.add(self);
    EXPECT_EQ(self.rectangles().size(), 2u);
}

}  // namespace
}  // namespace Orv::GP
