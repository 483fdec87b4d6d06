/*
 * Checks typed reads through a Stream and the lookup of program resources as read-only streams. A
 * Stream keeps the byte order but reads at the position of the storage under it, so the tests move
 * and inspect that storage directly. Lookups run first against a small table defined here and then
 * against the program's own resources.
 */
#include "gp/storage/FileStream.h"
#include "gp/storage/MemoryStorage.h"
#include "gp/storage/ResourceStream.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <array>

namespace Orv::GP {
namespace {

TEST(Stream, TypedReadsFollowTheByteOrder) {
    const std::array<uint8_t, 8> bytes{0x12, 0x34, 0x56, 0x78, 0xFF, 0xFF, 0xFF, 0xFE};
    struct Case {
        int order;
        uint16_t u16;
        uint32_t u32;
        int32_t i32;
    };
    // The three reads start at offsets 0, 2 and 4. In little-endian order, 12 34 gives 0x3412, 56
    // 78 FF FF gives 0xFFFF7856, and FF FF FF FE gives 0xFEFFFFFF, which is -16777217 as a signed
    // number.
    const Case cases[] = {
        {Stream::eBigEndian, 0x1234, 0x5678FFFFu, -2},
        {Stream::eLittleEndian, 0x3412, 0xFFFF7856u, -16777217},
        {7, 0x1234, 0x5678FFFFu, -2},  // any order other than 1 is big-endian
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        MemoryStorage storage;
        storage.openBorrowed(bytes.data(), bytes.size());
        Stream stream(&storage);
        stream.setByteOrder(c.order);
        EXPECT_EQ(stream.readU16(), c.u16);
        storage.seek64(2, IStorage::eFromStart);
        EXPECT_EQ(stream.readU32(), c.u32);
        // The four-byte read ended at offset 6; going back to 4 lets the signed read take the last
        // four bytes.
        storage.seek64(4, IStorage::eFromStart);
        EXPECT_EQ(stream.readI32(), c.i32);
    }
}

TEST(Stream, ANewStreamIsLittleEndianAndAShortReadFailsTheStorage) {
    const uint8_t bytes[3] = {0x01, 0x02, 0x03};
    MemoryStorage storage;
    storage.openBorrowed(bytes, sizeof bytes);
    Stream stream(&storage);
    EXPECT_EQ(stream.byteOrder(), Stream::eLittleEndian);
    EXPECT_EQ(stream.readU16(), 0x0201);
    // One byte is left of three, so this two-byte read comes up short. Only the storage state is
    // checked, not the value returned.
    stream.readU16();
    EXPECT_EQ(storage.state(), IStorage::eFailed);
}

// A small module a test can hold, beside the program's own table.
const unsigned char kHello[] = "hello";
const unsigned char kNumbered[] = {0xAB, 0xCD};
// The two entries cover both kinds of key: a name marked with kNamed, and a number with an empty
// name. The size 5 leaves out the terminating zero of kHello.
const ResourceEntry kEntries[] = {
    {"PICTURE", "Logo.png", ResourceEntry::kNamed, kHello, 5},
    {"TTFD", "", 1, kNumbered, 2},
};
const ResourceModule kTestModule{kEntries};

TEST(ResourceStream, LooksUpByNameAndNumberWithoutRegardToCase) {
    struct Case {
        const char* what;
        // Null selects the lookup by number, and id is then used instead.
        const char* name;
        int32_t id;
        const char* type;
        bool found;
        size_t size;
    };
    const Case cases[] = {
        {"name as stored", "Logo.png", 0, "PICTURE", true, 5},
        {"name and type in other case", "LOGO.PNG", 0, "picture", true, 5},
        {"number with mixed-case type", nullptr, 1, "TTFd", true, 2},
        {"number of another type", nullptr, 1, "PICTURE", false, 0},
        {"missing name", "Other.png", 0, "PICTURE", false, 0},
        {"missing number", nullptr, 2, "TTFD", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceStream stream;
        // The capture surrounds the open alone and is fetched before the first check, so that a
        // failure message cannot end up in the compared text.
        testing::internal::CaptureStderr();
        bool opened = c.name ? openResource(stream, kTestModule, c.name, c.type)
                             : openResource(stream, kTestModule, c.id, c.type);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(opened, c.found);
        if (c.found) {
            EXPECT_EQ(errors, "");
            EXPECT_EQ(stream.storage()->mode(), IStorage::eModeRead);
            // The size is read off as the position after a seek to the end.
            stream.storage()->seek64(0, IStorage::eFromEnd);
            EXPECT_EQ(stream.storage()->tell64(), static_cast<int64_t>(c.size));
        } else {
            // The message repeats the caller's key, and the type appears only for numbers: the
            // fourth row gives "cannot resolve resource: PICTURE 1".
            std::string expected =
                c.name ? std::string("cannot resolve resource: ") + c.name + "\n"
                       : std::string("cannot resolve resource: ") + c.type + " " + std::to_string(c.id) + "\n";
            EXPECT_EQ(errors, expected);
            EXPECT_FALSE(stream.storage()->isOpen());
        }
    }
}

TEST(ResourceStream, ReadsTheResourceBytesAndRefusesWrites) {
    ResourceStream stream;
    ASSERT_TRUE(openResource(stream, kTestModule, "logo.png", "Picture"));
    char text[6] = {};
    EXPECT_EQ(stream.read(text, 5), 5u);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(stream.storage()->state(), IStorage::eAtEnd);
    // Back to a good state first, so that the refusal below comes from the read-only mode and not
    // from standing at the end.
    stream.storage()->seek64(0, IStorage::eFromStart);
    EXPECT_EQ(stream.storage()->write("x", 1), 0u);
    EXPECT_EQ(kHello[0], 'h');
}

TEST(ProgramResources, CarryTheVersionBlockAndTheFonts) {
    EXPECT_EQ(programResources().versionValue("FileVersion"), "3.17.0");
    ResourceStream font;
    ASSERT_TRUE(openResource(font, programResources(), "tessel.ttf", "TTFd"));
    // A new stream is little-endian and would read the bytes 00 01 00 00 as 0x00000100.
    font.setByteOrder(Stream::eBigEndian);
    EXPECT_EQ(font.readU32(), 0x00010000u) << "a TrueType font starts with version 1.0";
    ResourceStream numbered;
    EXPECT_TRUE(openResource(numbered, programResources(), 1, "TTFD"));
}

}  // namespace
}  // namespace Orv::GP
