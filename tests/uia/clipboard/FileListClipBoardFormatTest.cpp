/*
 * Checks the file list format in its two forms: the binary block, with a header followed by
 * zero-terminated names, and the text/uri-list body. Expected blocks are put together from byte
 * pieces, so the layout is spelled out independently of the writer. Reading and writing share the
 * object's path list. A false result can still leave or produce a usable part, so the tests check
 * the result and what was kept.
 */
#include "uia/clipboard/FileListClipBoardFormat.h"

#include "tests/uia/clipboard/ClipBoardBytes.h"
#include "uia/clipboard/UriList.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

using namespace ClipBoardBytes;
using namespace std::string_literals;
using F = FileListClipBoardFormat;
using Paths = std::vector<std::u16string>;

// Ends a name, and standing where a name would begin it ends the list; kNarrowZero does the same
// for one-byte names.
const Bytes kWideZero = {0, 0};
const Bytes kNarrowZero = {0};
constexpr uint32_t kWide = 1;
constexpr uint32_t kNarrow = 0;

// Writes both fields little-endian and leaves the rest of the header zero: an offset of 22 becomes
// 16 00 00 00.
Bytes header(uint32_t namesOffset, uint32_t wideFlag) {
    Bytes bytes(F::kHeaderSize, 0);
    for (size_t i = 0; i < sizeof(uint32_t); ++i) {
        bytes[F::kNamesOffsetField + i] = static_cast<uint8_t>(namesOffset >> (8 * i));
        bytes[F::kWideField + i] = static_cast<uint8_t>(wideFlag >> (8 * i));
    }
    return bytes;
}

const Bytes kWideHeader = header(F::kHeaderSize, kWide);

TEST(FileListClipBoardFormat, WritesTheHeaderTheNamesAndAFinalZero) {
    F format;
    EXPECT_EQ(format.handle().format(), ClipBoardFormatHandle::kFileListFormat);
    ASSERT_TRUE(format.setPaths({u"/a", u"/bc"}));
    EXPECT_EQ(format.byteSize(), 22u + (2 * 2 + 2) + (2 * 3 + 2));
    Bytes block;
    ASSERT_TRUE(format.writeBlock(block));
    EXPECT_EQ(block, kWideHeader + wide(u"/a") + kWideZero + wide(u"/bc") + kWideZero + kWideZero);

    // An empty list is still a valid block: the header and the zero that ends the list, 22 + 2 =
    // 24 bytes.
    ASSERT_TRUE(format.setPaths({}));
    ASSERT_TRUE(format.writeBlock(block));
    EXPECT_EQ(block, kWideHeader + kWideZero);
}

TEST(FileListClipBoardFormat, KeepsOnlyPathsABlockCanCarry) {
    F format;
    // An empty path would read as the end of the list, and an embedded zero would cut the name to
    // "/b". The s suffix keeps that zero in the string, where a plain literal would stop at it.
    EXPECT_FALSE(format.setPaths({u"/a", u"", u"/b\0c"s, u"/d"}));
    EXPECT_EQ(format.paths(), (Paths{u"/a", u"/d"}));
}

struct ReadCase {
    const char* name;
    Bytes block;
    bool whole;
    Paths paths;
};

void PrintTo(const ReadCase& read, std::ostream* out) { *out << read.name; }

class FileListBlockRead : public testing::TestWithParam<ReadCase> {};

TEST_P(FileListBlockRead, KeepsOnlyWholeNames) {
    F format;
    // Leaves a path behind, so that the cases expecting no paths show that a read replaces the old
    // list even when it fails.
    format.setPaths({u"/previous"});
    EXPECT_EQ(format.readBlock(GetParam().block), GetParam().whole);
    EXPECT_EQ(format.paths(), GetParam().paths);
}

// A missing list end is accepted, but a name without its own zero is dropped and makes the read
// fail. Names start at the header's offset: 22 + 3 = 25 lies past a block of 24 bytes, 18 lies
// inside the header, and 26 skips the four filler bytes. A narrow name that is not UTF-8 is left
// out, and reading goes on with the next.
INSTANTIATE_TEST_SUITE_P(
    Blocks, FileListBlockRead,
    testing::Values(ReadCase{"Written",
                             kWideHeader + wide(u"/a") + kWideZero + wide(u"/bc") + kWideZero + kWideZero,
                             true,
                             {u"/a", u"/bc"}},
                    ReadCase{"WithoutTheFinalZero", kWideHeader + wide(u"/a") + kWideZero, true, {u"/a"}},
                    ReadCase{"CutInsideAName", kWideHeader + wide(u"/a") + kWideZero + wide(u"/bc"), false, {u"/a"}},
                    ReadCase{"CutInsideACharacter", kWideHeader + wide(u"/a") + kWideZero + Bytes{'/'}, false, {u"/a"}},
                    ReadCase{"EmptyFirstNameEndsTheList", kWideHeader + kWideZero + wide(u"/a") + kWideZero, true, {}},
                    ReadCase{"HeaderOnly", kWideHeader, true, {}},
                    ReadCase{"ShorterThanTheHeader", Bytes(F::kHeaderSize - 1, 0), false, {}},
                    ReadCase{"OffsetBeyondTheBlock", header(F::kHeaderSize + 3, kWide) + kWideZero, false, {}},
                    ReadCase{
                        "OffsetIntoTheHeader", header(F::kHeaderSize - 4, kWide) + wide(u"/a") + kWideZero, false, {}},
                    ReadCase{"GapAfterTheHeader",
                             header(F::kHeaderSize + 4, kWide) + Bytes{9, 9, 9, 9} + wide(u"/a") + kWideZero,
                             true,
                             {u"/a"}},
                    ReadCase{"NarrowUtf8",
                             header(F::kHeaderSize, kNarrow) + narrow("/r\xc3\xa9") + kNarrowZero + narrow("/b") +
                                 kNarrowZero + kNarrowZero,
                             true,
                             {u"/r\u00e9", u"/b"}},
                    ReadCase{"NarrowNotUtf8",
                             header(F::kHeaderSize, kNarrow) + narrow("/\xff") + kNarrowZero + narrow("/b") +
                                 kNarrowZero + kNarrowZero,
                             false,
                             {u"/b"}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

TEST(FileListClipBoardFormat, ReadsAndWritesUriLists) {
    F format;
    // The comment line is skipped without failing the read, and %C3%A9 decodes to the two UTF-8
    // bytes of one character, U+00E9.
    EXPECT_TRUE(format.readUriList("# copied\r\nfile:///home/u/R%C3%A9sum%C3%A9.txt\r\nfile:///a%20b\r\n"));
    EXPECT_EQ(format.paths(), (Paths{u"/home/u/R\u00e9sum\u00e9.txt", u"/a b"}));
    std::string body;
    EXPECT_TRUE(format.writeUriList(body));
    EXPECT_EQ(body, "file:///home/u/R%C3%A9sum%C3%A9.txt\r\nfile:///a%20b\r\n");

    // %FF decodes to a byte that UTF-8 never uses, so that path is dropped and the rest is kept.
    EXPECT_FALSE(format.readUriList("file:///not-utf8-%FF\r\nfile:///b\r\n"));
    EXPECT_EQ(format.paths(), Paths{u"/b"});

    // setPaths takes all three, but two cannot be written as URIs: a file URI needs an absolute
    // path, and the lone surrogate D800 has no UTF-8 form.
    ASSERT_TRUE(format.setPaths({u"/kept", u"relative", u"/lone-\xD800"}));
    EXPECT_FALSE(format.writeUriList(body));
    EXPECT_EQ(body, "file:///kept\r\n");
}

TEST(FileListClipBoardFormat, SaysWhenAUriListWasCutByItsBounds) {
    std::string body;
    // With <= the body gets one line more than the limit, so exactly one path is cut.
    for (size_t i = 0; i <= UriList::kMaxPaths; ++i) body += "file:///f\r\n";
    F format;
    EXPECT_FALSE(format.readUriList(body));
    EXPECT_EQ(format.paths().size(), UriList::kMaxPaths);
}

}  // namespace
}  // namespace Orv::UIA
