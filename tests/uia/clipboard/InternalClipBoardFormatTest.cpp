/*
 * Writes two pointers into a clipboard block and reads them back, then shortens the block to see
 * the read refused.
 */
#include "uia/clipboard/InternalClipBoardFormat.h"

#include <gtest/gtest.h>

namespace Orv::UIA {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(InternalClipBoardFormat, CarriesTwoPointersInSixteenBytes) {
    int object = 0;
    int window = 0;
    const InternalClipBoardFormat written(&object, &window);
    EXPECT_EQ(written.handle().format(), ClipBoardFormatHandle::privateFormat().format());
    Bytes block;
    ASSERT_TRUE(written.writeBlock(block));
    ASSERT_EQ(block.size(), InternalClipBoardFormat::kBlockSize);
    const auto objectBits = reinterpret_cast<uintptr_t>(&object);
    // Least significant byte first: at i = 1 the block must hold bits 8 to 15 of the address.
    for (size_t i = 0; i < sizeof(uint64_t); ++i) {
        EXPECT_EQ(block[InternalClipBoardFormat::kObjectField + i], static_cast<uint8_t>(objectBits >> (8 * i))) << i;
    }

    InternalClipBoardFormat read;
    EXPECT_TRUE(read.readBlock(block));
    EXPECT_EQ(read.object(), &object);
    EXPECT_EQ(read.sourceWindow(), &window);

    // One byte short: the failed read must also clear the pointers the good read left.
    block.pop_back();
    EXPECT_FALSE(read.readBlock(block));
    EXPECT_EQ(read.object(), nullptr);
    EXPECT_EQ(read.sourceWindow(), nullptr);
}

}  // namespace
}  // namespace Orv::UIA
