/*
 * Checks that equal texts yield equal handles, including when several threads intern them at once,
 * and that the empty text equals a default-constructed name.
 */
#include "gp/text/InternedName.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Orv::GP {
namespace {

TEST(InternedName, EqualTextsShareOneHandleAndDifferentTextsDoNot) {
    // Put together at run time, so its characters lie elsewhere than the literal's and equality
    // must come from the content.
    std::string built = std::string("Bu") + "tton";
    InternedName a("Button");
    InternedName b(built);
    InternedName c("Label");
    EXPECT_EQ(a, b);
    // Same address, not just same text: equal names refer to one stored string.
    EXPECT_EQ(&a.str(), &b.str());
    EXPECT_NE(a, c);
    EXPECT_EQ(a.str(), "Button");
    // Byte strings, not C strings: an embedded zero is part of the text.
    EXPECT_NE(InternedName(std::string_view("a\0b", 3)), InternedName("a"));
}

TEST(InternedName, EmptyTextHasItsOwnHandle) {
    InternedName unset;
    InternedName empty("");
    EXPECT_EQ(unset, empty);
    EXPECT_TRUE(unset.empty());
    EXPECT_NE(unset, InternedName(" "));
    EXPECT_EQ(unset.str(), "");
}

TEST(InternedName, ThreadsInterningTheSameTextsGetTheSameHandles) {
    constexpr int kThreads = 4;
    constexpr int kNames = 500;
    // Sized before the threads start, so each one appends only to its own inner vector and needs
    // no lock.
    std::vector<std::vector<InternedName>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &made] {
            for (int i = 0; i < kNames; ++i) {
                // All threads go through the names in the same order, which makes them likely to
                // meet on a name not yet interned.
                made[t].emplace_back("concurrent-name-" + std::to_string(i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 1; t < kThreads; ++t) {
        EXPECT_EQ(made[t], made[0]);
    }
}

}  // namespace
}  // namespace Orv::GP
