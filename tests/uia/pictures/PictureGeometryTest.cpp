/*
 * Checks what Picture and PictureProperties do apart from drawing: memory reuse, clipping against
 * a moved origin, scaling, the file name for high resolutions and the serialized form. Each test
 * builds its own small picture or property set and shares nothing with the others. The
 * serialization tests put a GP::Stream over memory, so that exact bytes can be compared and a
 * stream can be cut short.
 */
#include "uia/picture/Picture.h"

#include "gp/storage/MemoryStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace Orv::UIA {
namespace {

TEST(PictureAllocation, ReusesABigEnoughBlockUnlessForced) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(10, 10));
    EXPECT_EQ(picture.allocatedSize(), 10u * 10u * 4u);
    // Set so that the next allocate can be seen to reset both, even though it keeps the memory.
    picture.setOrigin(3, 4);
    picture.setClip({0, 0, 2, 2});

    ASSERT_TRUE(picture.allocate(5, 5));
    EXPECT_EQ(picture.allocatedSize(), 10u * 10u * 4u) << "the larger block is kept";
    EXPECT_EQ(picture.width(), 5);
    EXPECT_EQ(picture.originX(), 0);
    EXPECT_FALSE(picture.isClipActive());

    // The third argument forces a block of the exact size: 100 bytes in place of the 400 kept so
    // far.
    ASSERT_TRUE(picture.allocate(5, 5, true));
    EXPECT_EQ(picture.allocatedSize(), 5u * 5u * 4u);

    // A failed allocation leaves the picture empty; the 5 x 5 one from before does not survive it.
    EXPECT_FALSE(picture.allocate(-1, 5));
    EXPECT_TRUE(picture.isEmpty());
}

TEST(PictureClip, IsIntersectedWithTheBoundsInOriginCoordinates) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(10, 8));
    picture.setOrigin(2, 3);
    picture.setClip({-5, -5, 20, 2});
    // With its origin at (2, 3) the 10 x 8 picture spans -2 to 8 across and -3 to 5 down. Left,
    // top and right are cut to that; the bottom, 2, already lies inside.
    EXPECT_EQ(picture.clip(), (Rect{-2, -3, 8, 2}));
    // A clip wholly outside the bounds becomes empty, not a rectangle with its sides swapped.
    picture.setClip({20, 20, 30, 30});
    EXPECT_TRUE(picture.clip().isEmpty());
}

TEST(PictureScaling, ScalesSizeAndMargins) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(10, 3));
    picture.fill(0xFF336699);
    picture.setHasAlpha(true);
    picture.setFrameCount(3);
    picture.setHorizontalMargins(true);
    picture.setLeftMargin(3);
    picture.setRightMargin(1);
    // The second argument chooses nearest-pixel sampling; false blends between pixels.
    auto scaled = picture.scaled(2.0f, false);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width(), 20);
    EXPECT_EQ(scaled->height(), 6);
    // Margins are pixel lengths and grow with the picture, while the frame count below stays as it
    // was.
    EXPECT_EQ(scaled->leftMargin(), 6);
    EXPECT_EQ(scaled->rightMargin(), 2);
    EXPECT_EQ(scaled->frameCount(), 3u);
    EXPECT_TRUE(scaled->hasAlpha());
    EXPECT_TRUE(scaled->hasHorizontalMargins());
    EXPECT_FALSE(scaled->hasVerticalMargins());
    EXPECT_EQ(scaled->pixelAt(19, 5), 0xFF336699u) << "a flat picture stays flat";
}

TEST(PictureScaling, NearestRepeatsAndBilinearBlendsBetweenPixelCentres) {
    Picture picture;
    ASSERT_TRUE(picture.allocate(2, 1));
    picture.row(0)[0] = 0xFF000000;
    picture.row(0)[1] = 0xFFFFFFFF;

    auto nearest = picture.scaled(2.0f, true);
    ASSERT_TRUE(nearest);
    const uint32_t expectedNearest[] = {0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF};
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(nearest->pixelAt(x, 0), expectedNearest[x]) << "x " << x;

    // Target centres 0.5, 1.5, 2.5, 3.5 sample the source at -0.25 (edge), 0.25, 0.75, 1.25 (edge).
    auto bilinear = picture.scaled(2.0f, false);
    ASSERT_TRUE(bilinear);
    // A quarter of the way from black to white is 63.75, three quarters 191.25. The tolerance of 1
    // leaves the rounding open.
    const int expectedGrey[] = {0, 64, 191, 255};
    for (int32_t x = 0; x < 4; ++x) {
        EXPECT_NEAR(static_cast<int>(bilinear->pixelAt(x, 0) & 0xFF), expectedGrey[x], 1) << "x " << x;
        EXPECT_EQ(bilinear->pixelAt(x, 0) >> 24, 0xFFu);
    }
}

TEST(PictureNames, HighResolutionNameForScales) {
    struct Case {
        const char* name;
        float scale;
        const char* expected;
    };
    // The suffix goes before the last dot of the last path component. The dot in "v1.2" belongs to
    // a directory, so that name gets it at the end. A scale of 1.5 already asks for the @2x
    // picture.
    const Case cases[] = {
        {"top_bar.png", 2.0f, "top_bar@2x.png"},       {"top_bar.png", 1.5f, "top_bar@2x.png"},
        {"top_bar.png", 1.0f, "top_bar.png"},          {"skins/v1.2/logo", 2.0f, "skins/v1.2/logo@2x"},
        {"archive.tar.gz", 2.0f, "archive.tar@2x.gz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Picture::highResolutionName(c.name, c.scale), c.expected) << c.name << " at " << c.scale;
    }
}

TEST(PictureProperties, RoundTripInBothByteOrdersWithTheSerializedLayout) {
    PictureProperties written;
    written.setHasAlpha(true);
    written.setFramesSideBySide(true);
    written.setFrameCount(7);
    written.setVerticalMargins(true);
    written.setTopMargin(1);
    written.setBottomMargin(2);
    // A negative margin shows that the sign survives the trip through unsigned bytes.
    written.setLeftMargin(-3);
    written.setRightMargin(4);

    for (int order : {GP::Stream::eLittleEndian, GP::Stream::eBigEndian}) {
        SCOPED_TRACE(order == GP::Stream::eLittleEndian ? "little-endian" : "big-endian");
        GP::MemoryStorage storage;
        storage.openOwned();
        GP::Stream stream(&storage);
        stream.setByteOrder(order);
        ASSERT_TRUE(written.writeProperties(stream));
        // Eight four-byte numbers and a single byte for the alpha flag.
        ASSERT_EQ(storage.size(), 33u);
        // version 1, has alpha, orientation 2, count 7, flags 1, margins 1, 2, -3, 4
        std::vector<uint8_t> expected;
        // Builds the bytes by shifting, so the expectation does not depend on the machine's own
        // order: 7 gives 07 00 00 00 in little-endian and 00 00 00 07 in big-endian.
        auto put = [&](uint32_t value) {
            for (int i = 0; i < 4; ++i) {
                expected.push_back(
                    static_cast<uint8_t>(value >> (8 * (order == GP::Stream::eLittleEndian ? i : 3 - i))));
            }
        };
        put(1);
        expected.push_back(1);
        for (uint32_t value : {2u, 7u, 1u, 1u, 2u, static_cast<uint32_t>(-3), 4u}) put(value);
        EXPECT_EQ(std::vector<uint8_t>(storage.data(), storage.data() + storage.size()), expected);

        // Writing left the position at the end, so reading has to start over.
        storage.seek64(0, GP::IStorage::eFromStart);
        PictureProperties read;
        ASSERT_TRUE(read.readProperties(stream));
        EXPECT_TRUE(read.hasAlpha());
        EXPECT_EQ(read.frameOrientation(), 2);
        EXPECT_EQ(read.frameCount(), 7u);
        EXPECT_EQ(read.marginFlags(), uint32_t{PictureProperties::eVerticalMargins});
        EXPECT_EQ(read.topMargin(), 1);
        EXPECT_EQ(read.bottomMargin(), 2);
        EXPECT_EQ(read.leftMargin(), -3);
        EXPECT_EQ(read.rightMargin(), 4);
    }
}

TEST(PictureProperties, ShortStreamLeavesThePropertiesAlone) {
    // Little-endian version 1, alpha set, orientation 2, then just the first byte of the frame
    // count.
    const uint8_t bytes[10] = {1, 0, 0, 0, 1, 2, 0, 0, 0, 7};
    GP::MemoryStorage storage;
    storage.openBorrowed(bytes, sizeof bytes);
    GP::Stream stream(&storage);
    PictureProperties read;
    EXPECT_FALSE(read.readProperties(stream));
    EXPECT_EQ(read.frameCount(), 1u);
    // The alpha byte was there to be read, so storing fields as they arrive would fail here; they
    // may be taken over only once all have been read.
    EXPECT_FALSE(read.hasAlpha());
}

}  // namespace
}  // namespace Orv::UIA
