/*
 * Checks how UTF-16 text becomes a clipboard block ending in a zero character, and how blocks are
 * read back when that zero is early, missing or cut.
 */
#include "uia/clipboard/TextClipBoardFormat.h"

#include "tests/uia/clipboard/ClipBoardBytes.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

using namespace ClipBoardBytes;
using namespace std::string_literals;

const Bytes kZeroCharacter = {0, 0};

TEST(TextClipBoardFormat, WritesTheCharactersAndAZero) {
    // 13 UTF-16 units, as the last character takes a surrogate pair, so 14 with the zero.
    const std::u16string text = u"Arden Q32 \u00e9\U0001F3B9";
    const TextClipBoardFormat format(text);
    EXPECT_EQ(format.handle().format(), ClipBoardFormatHandle::kUnicodeTextFormat);
    EXPECT_EQ(format.byteSize(), (text.size() + 1) * TextClipBoardFormat::kCharacterSize);
    Bytes block;
    ASSERT_TRUE(format.writeBlock(block));
    EXPECT_EQ(block, wide(text) + kZeroCharacter);

    // The block still holds the text above, so this also shows that writing replaces its content.
    ASSERT_TRUE(TextClipBoardFormat().writeBlock(block));
    EXPECT_EQ(block, kZeroCharacter);
}

struct ReadCase {
    const char* name;
    Bytes block;
    std::u16string text;
};

void PrintTo(const ReadCase& read, std::ostream* out) { *out << read.name; }

class TextBlockRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextBlockRead, StopsAtTheFirstZeroOrTheEnd) {
    // Starts with text so that a read giving nothing has something to replace.
    TextClipBoardFormat format(u"previous");
    EXPECT_TRUE(format.readBlock(GetParam().block));
    EXPECT_EQ(format.text(), GetParam().text);
}

// Half a character at the end is dropped: five bytes give "ab", one byte gives nothing. The s
// suffix keeps the zero inside the literal.
INSTANTIATE_TEST_SUITE_P(Blocks, TextBlockRead,
                         testing::Values(ReadCase{"Terminated", wide(u"ab") + kZeroCharacter, u"ab"},
                                         ReadCase{"Unterminated", wide(u"ab"), u"ab"},
                                         ReadCase{"StopsAtFirstZero", wide(u"a\0b"s) + kZeroCharacter, u"a"},
                                         ReadCase{"OddLastByte", wide(u"ab") + Bytes{'c'}, u"ab"},
                                         ReadCase{"Empty", Bytes{}, u""}, ReadCase{"OneByte", Bytes{'a'}, u""},
                                         ReadCase{"ZeroOnly", kZeroCharacter, u""}),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv::UIA
