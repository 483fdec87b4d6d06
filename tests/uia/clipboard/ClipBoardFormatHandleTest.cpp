/*
 * Checks how a clipboard format name maps to a number and to an X11 selection target, and back
 * from the number to the target. The parameterized cases cover the fixed names and the empty one.
 * The other tests cover names that get their number at run time; those numbers are shared by the
 * whole process, so the tests are not isolated from each other.
 */
#include "uia/clipboard/ClipBoardFormatHandle.h"

#include <gtest/gtest.h>

#include <string_view>

namespace Orv::UIA {
namespace {

using H = ClipBoardFormatHandle;

struct HandleCase {
    const char* name;
    std::string formatName;
    uint32_t format;
    std::string target;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const HandleCase& handle, std::ostream* out) { *out << handle.name; }

class FormatHandle : public testing::TestWithParam<HandleCase> {};

TEST_P(FormatHandle, MapsTheNameToItsNumberAndTarget) {
    const H handle(GetParam().formatName);
    EXPECT_EQ(handle.name(), GetParam().formatName);
    EXPECT_EQ(handle.format(), GetParam().format);
    EXPECT_EQ(handle.selectionTarget(), GetParam().target);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FormatHandle,
    testing::Values(HandleCase{"UnicodeText", "corvanta.unicodetext", H::kUnicodeTextFormat, "UTF8_STRING"},
                    HandleCase{"FileList", "corvanta.filelist", H::kFileListFormat, "text/uri-list"},
                    HandleCase{"Empty", "", H::kNoFormat, ""}),
    [](const testing::TestParamInfo<HandleCase>& info) { return info.param.name; });

TEST(ClipBoardFormatHandle, OneNameOneNumberForTheWholeProcess) {
    const H first("image/png");
    const H again("image/png");
    // Names are compared with their case, so this one gets a number of its own.
    const H other("IMAGE/PNG");
    EXPECT_GE(first.format(), H::kFirstNamedFormat);
    EXPECT_EQ(again.format(), first.format());
    EXPECT_NE(other.format(), first.format());
    EXPECT_EQ(H::selectionTargetOf(other.format()), "IMAGE/PNG");
    // Relies on "IMAGE/PNG" being the latest name registered, so that the next number is still
    // free.
    EXPECT_EQ(H::selectionTargetOf(other.format() + 1), "");
    EXPECT_EQ(H::selectionTargetOf(H::kNoFormat), "");
}

// "corvanta." and a random (version 4, RFC 4122 variant) UUID in lower case.
bool isPrivateFormatName(std::string_view name) {
    const std::string_view prefix = "corvanta.";
    // An x stands for any lower-case hex digit and v for 8, 9, a or b; the 4 and the dashes stand
    // for themselves. A full name has 9 + 36 = 45 characters.
    const std::string_view uuidShape = "xxxxxxxx-xxxx-4xxx-vxxx-xxxxxxxxxxxx";
    if (!name.starts_with(prefix) || name.size() != prefix.size() + uuidShape.size()) return false;
    const std::string_view uuid = name.substr(prefix.size());
    for (size_t i = 0; i < uuid.size(); ++i) {
        const std::string_view allowed = uuidShape[i] == 'x'   ? "0123456789abcdef"
                                         : uuidShape[i] == 'v' ? "89ab"
                                                               : uuidShape.substr(i, 1);
        if (allowed.find(uuid[i]) == std::string_view::npos) return false;
    }
    return true;
}

TEST(ClipBoardFormatHandle, ProcessHandles) {
    EXPECT_EQ(H::unicodeText().name(), H::kUnicodeTextName);
    EXPECT_EQ(H::fileList().name(), H::kFileListName);
    const H& own = H::privateFormat();
    EXPECT_TRUE(isPrivateFormatName(own.name())) << own.name();
    // Must hold even after another test has registered names, so the private name has to get its
    // number ahead of them.
    EXPECT_EQ(own.format(), H::kFirstNamedFormat);
    EXPECT_EQ(own.selectionTarget(), own.name());
    EXPECT_EQ(&H::privateFormat(), &own);
}

}  // namespace
}  // namespace Orv::UIA
