#include "app/firmware/FirmwareImages.h"
#include "gp/resources/EmbeddedData.h"

// The two images are pulled into read-only data by the assembler; LUMO_FIRMWARE_DIR is the
// folder of the committed image files.
// One directive per line reads better than the formatter's line breaks.
// clang-format off
asm(LUMO_EMBED_SECTION("lumo_firmware")
    ".balign 16\n" LUMO_EMBED_LABEL("lumo_firmware_none")
    ".incbin \"" LUMO_FIRMWARE_DIR "/ArdenQ32-none.bin\"\n"
    LUMO_EMBED_LABEL("lumo_firmware_none_end")
    ".balign 16\n" LUMO_EMBED_LABEL("lumo_firmware_non3")
    ".incbin \"" LUMO_FIRMWARE_DIR "/ArdenQ32-non3.bin\"\n"
    LUMO_EMBED_LABEL("lumo_firmware_non3_end")
    LUMO_EMBED_END);
// clang-format on

extern "C" const uint8_t lumo_firmware_none[];
extern "C" const uint8_t lumo_firmware_none_end[];
extern "C" const uint8_t lumo_firmware_non3[];
extern "C" const uint8_t lumo_firmware_non3_end[];

namespace Orv {

std::optional<FirmwareImage> firmwareImageFor(uint32_t variantCode) {
    switch (variantCode) {
    case kVariantNone:
        return FirmwareImage{lumo_firmware_none, static_cast<uint32_t>(lumo_firmware_none_end - lumo_firmware_none)};
    case kVariantNon3:
        return FirmwareImage{lumo_firmware_non3, static_cast<uint32_t>(lumo_firmware_non3_end - lumo_firmware_non3)};
    default: return std::nullopt;
    }
}

uint16_t newestRevisionFor(uint32_t variantCode) {
    return variantCode == kVariantNon3 ? kNewestRevisionNon3 : kNewestRevisionNone;
}

}  // namespace Orv
