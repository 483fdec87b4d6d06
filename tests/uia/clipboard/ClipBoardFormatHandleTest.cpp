#include "uia/clipboard/ClipBoardFormatHandle.h"

#include <gtest/gtest.h>

#include <regex>

namespace Orv::UIA {
namespace {

using H = ClipBoardFormatHandle;

struct HandleCase {
    const char* name;
    std::string formatName;
    uint32_t format;
    std::string target;
};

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
    const H other("IMAGE/PNG");
    EXPECT_GE(first.format(), H::kFirstNamedFormat);
    EXPECT_EQ(again.format(), first.format());
    EXPECT_NE(other.format(), first.format());
    EXPECT_EQ(H::selectionTargetOf(other.format()), "IMAGE/PNG");
    EXPECT_EQ(H::selectionTargetOf(other.format() + 1), "");
    EXPECT_EQ(H::selectionTargetOf(H::kNoFormat), "");
}

TEST(ClipBoardFormatHandle, ProcessHandles) {
    EXPECT_EQ(H::unicodeText().name(), H::kUnicodeTextName);
    EXPECT_EQ(H::fileList().name(), H::kFileListName);
    const H& own = H::privateFormat();
    EXPECT_TRUE(
        std::regex_match(own.name(), std::regex("corvanta\\.[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                                "[0-9a-f]{12}")))
        << own.name();
    EXPECT_EQ(own.format(), H::kFirstNamedFormat);
    EXPECT_EQ(own.selectionTarget(), own.name());
    EXPECT_EQ(&H::privateFormat(), &own);
}

}  // namespace
}  // namespace Orv::UIA
