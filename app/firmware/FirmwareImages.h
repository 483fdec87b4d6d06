#pragma once

#include <cstdint>
#include <optional>

namespace Orv {

// A firmware image compiled into the program's read-only data.
struct FirmwareImage {
    const uint8_t* data;
    uint32_t size;
};

// Variant codes as the controller reports them: the four bytes in the order received, the first
// byte the most significant, so the code reads as its four ASCII characters.
constexpr uint32_t kVariantNone = 0x6E6F6E65;  // "none"
constexpr uint32_t kVariantNon3 = 0x6E6F6E33;  // "non3"

// Revisions: major in the high byte, minor in bits 4-7, patch in bits 0-3.
constexpr uint16_t kNewestRevisionNone = 0x0045;  // 0.4.5
constexpr uint16_t kNewestRevisionNon3 = 0x0102;  // 1.0.2

// The image for a variant code; nothing for an unknown code or for 0 (code not read).
std::optional<FirmwareImage> firmwareImageFor(uint32_t variantCode);

// The revision the program would install: that of "non3" for "non3", that of "none" for every
// other code, including codes that have no image.
uint16_t newestRevisionFor(uint32_t variantCode);

}  // namespace Orv
