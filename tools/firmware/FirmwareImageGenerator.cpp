// Makes the two firmware images the program embeds, byte for byte the same on every run.
//
//   lumo-firmware-gen OUTPUT_DIR
//
// Each image starts with a 64-byte header naming the controller, the variant code and the
// revision in text, padded with zero bytes; the rest is a pseudo-random sequence seeded by the
// variant code, so that an image received by a device can be told apart from the other image and
// from a shifted or truncated copy. The program itself never looks inside an image.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct ImageDescription {
    const char* fileName;
    const char* variant;
    const char* revision;
    uint32_t size;
};

constexpr ImageDescription kImages[] = {
    {"ArdenQ32-none.bin", "none", "0.4.5", 51148},
    {"ArdenQ32-non3.bin", "non3", "1.0.2", 58964},
};

constexpr size_t kHeaderSize = 64;

std::vector<uint8_t> makeImage(const ImageDescription& description) {
    std::vector<uint8_t> image(description.size, 0);
    std::string header =
        std::string("ARDEN Q32 FIRMWARE variant=") + description.variant + " revision=" + description.revision + "\n";
    std::copy(header.begin(), header.end(), image.begin());

    // xorshift32, seeded by the variant code read as a big-endian number.
    uint32_t state = 0;
    for (int i = 0; i < 4; ++i) state = (state << 8) | static_cast<uint8_t>(description.variant[i]);
    for (size_t i = kHeaderSize; i < image.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        image[i] = static_cast<uint8_t>(state >> 24);
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: lumo-firmware-gen OUTPUT_DIR\n";
        return 64;
    }
    for (const ImageDescription& description : kImages) {
        std::vector<uint8_t> image = makeImage(description);
        std::filesystem::path path = std::filesystem::path(argv[1]) / description.fileName;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!out) {
            std::cerr << "lumo-firmware-gen: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
