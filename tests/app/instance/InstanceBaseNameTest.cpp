/*
 * Checks how instanceBaseName turns any text into a plain file name: separators, spaces and a
 * leading dot become underscores, and the length stops at 64.
 */
#include "app/instance/InstanceBaseName.h"

#include <gtest/gtest.h>

namespace Orv {
namespace {

TEST(InstanceBaseName, KeepsOnlyPlainCharacters) {
    EXPECT_EQ(instanceBaseName("Lumo Updater/../x"), "Lumo_Updater_.._x");
    EXPECT_EQ(instanceBaseName("Local\\Global\\x"), "Local_Global_x");
    EXPECT_EQ(instanceBaseName(".hidden"), "_hidden");
    EXPECT_EQ(instanceBaseName(""), "instance");
    EXPECT_EQ(instanceBaseName(std::string(100, 'a')).size(), 64u);
}

}  // namespace
}  // namespace Orv
