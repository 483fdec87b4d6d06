/*
 * Checks that a descriptor has one owner at a time and is closed when that owner lets go, asking
 * the kernel about real descriptors as well as the class.
 */
#include "gp/platform/posix/UniqueFd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace Orv::GP {
namespace {

// F_GETFD changes nothing and fails on a closed number. The next open may reuse that number, so
// ask before opening anything else.
bool isOpenDescriptor(int descriptor) { return ::fcntl(descriptor, F_GETFD) != -1; }

int openDevNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFd, ClosesOnceWhenItsLastOwnerGoes) {
    int raw = openDevNull();
    ASSERT_GE(raw, 0);
    {
        UniqueFd first(raw);
        UniqueFd second(std::move(first));
        EXPECT_FALSE(first.isValid());
        EXPECT_EQ(second.get(), raw);
        UniqueFd third;
        third = std::move(second);
        EXPECT_FALSE(second.isValid());
        EXPECT_TRUE(isOpenDescriptor(raw));
    }
    EXPECT_FALSE(isOpenDescriptor(raw));
}

TEST(UniqueFd, ResetClosesTheOldDescriptorAndReleaseGivesItUp) {
    int a = openDevNull();
    int b = openDevNull();
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    UniqueFd owner(a);
    owner.reset(b);
    EXPECT_FALSE(isOpenDescriptor(a));
    EXPECT_EQ(owner.release(), b);
    EXPECT_FALSE(owner.isValid());
    EXPECT_TRUE(isOpenDescriptor(b));
    ::close(b);
}

}  // namespace
}  // namespace Orv::GP
