/*
 * Checks that a format registry hands out numbers in order from a given range, repeats the number
 * of a known name, and maps numbers back to names.
 */
#include "uia/clipboard/ClipBoardFormatRegistry.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

constexpr uint32_t kFirst = 0xC000;
constexpr uint32_t kLast = 0xC002;

TEST(ClipBoardFormatRegistry, GivesEachNameOneNumberUntilTheRangeIsUsedUp) {
    ClipBoardFormatRegistry registry(kFirst, kLast);
    EXPECT_EQ(registry.formatFor("a"), kFirst);
    EXPECT_EQ(registry.formatFor("b"), kFirst + 1);
    EXPECT_EQ(registry.formatFor("a"), kFirst);
    // The empty name uses up no number, so "c" still gets the last one.
    EXPECT_EQ(registry.formatFor(""), ClipBoardFormatRegistry::kNoFormat);
    EXPECT_EQ(registry.formatFor("c"), kLast);
    // The range holds three names, so a fourth gets none, while "b" keeps its number.
    EXPECT_EQ(registry.formatFor("d"), ClipBoardFormatRegistry::kNoFormat);
    EXPECT_EQ(registry.formatFor("b"), kFirst + 1);

    EXPECT_EQ(registry.nameOf(kFirst), "a");
    EXPECT_EQ(registry.nameOf(kLast), "c");
    EXPECT_EQ(registry.nameOf(kLast + 1), "");
    EXPECT_EQ(registry.nameOf(kFirst - 1), "");
    EXPECT_EQ(registry.nameOf(ClipBoardFormatRegistry::kNoFormat), "");
}

}  // namespace
}  // namespace Orv::UIA
