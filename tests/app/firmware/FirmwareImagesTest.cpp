/*
 * Checks the firmware images built into the program from two sides. One test looks them up by
 * variant code and compares size, newest revision and the variant text near the start; the other
 * runs the generator into a temporary folder and compares the embedded bytes with both the
 * committed files and the fresh output. A changed image therefore has to be changed in the
 * generator, the committed file and the size table here together.
 */
#include "app/firmware/FirmwareImages.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Orv {
namespace {

// A file that cannot be opened gives an empty vector, so it shows up as a failed comparison.
std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FirmwareImages, SelectionByVariantCode) {
    struct Case {
        const char* what;
        uint32_t code;
        uint32_t imageSize;  // 0: no image
        uint16_t newest;
        const char* headerVariant;
    };
    // A code must match in full and in byte order to get an image; the three codes without one
    // still report 0x0045, the same newest revision as "none".
    const Case cases[] = {
        {"none", 0x6E6F6E65, 51148, 0x0045, "variant=none"},
        {"non3", 0x6E6F6E33, 58964, 0x0102, "variant=non3"},
        {"code not read", 0, 0, 0x0045, nullptr},
        {"the bytes of none reversed", 0x656E6F6E, 0, 0x0045, nullptr},
        {"another code", 0x41424344, 0, 0x0045, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto image = firmwareImageFor(c.code);
        EXPECT_EQ(newestRevisionFor(c.code), c.newest);
        if (c.imageSize == 0) {
            EXPECT_FALSE(image.has_value());
            continue;
        }
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size, c.imageSize);
        // The length is given because image bytes need not end in a zero; the variant text must
        // lie within these first 64.
        std::string header(reinterpret_cast<const char*>(image->data), 64);
        EXPECT_NE(header.find(c.headerVariant), std::string::npos) << header;
    }
}

TEST(FirmwareImages, EmbeddedBytesAreTheCommittedFilesAndTheGeneratorMakesThemAgain) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("lumo-firmware-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string command = std::string(LUMO_FIRMWARE_GENERATOR) + " " + folder.string();
    ASSERT_EQ(std::system(command.c_str()), 0);

    const std::pair<uint32_t, const char*> images[] = {{kVariantNone, "ArdenQ32-none.bin"},
                                                       {kVariantNon3, "ArdenQ32-non3.bin"}};
    for (const auto& [code, file] : images) {
        SCOPED_TRACE(file);
        auto image = firmwareImageFor(code);
        ASSERT_TRUE(image.has_value());
        std::vector<uint8_t> embedded(image->data, image->data + image->size);
        EXPECT_EQ(embedded, fileBytes(std::filesystem::path(LUMO_FIRMWARE_DIR) / file));
        EXPECT_EQ(embedded, fileBytes(folder / file)) << "the committed image is not what the generator makes";
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Orv
