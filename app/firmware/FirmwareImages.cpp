#include "app/firmware/FirmwareImages.h"

// The two images are pulled into read-only data by the assembler; LUMO_FIRMWARE_DIR is the
// folder of the committed image files.
// One directive per line reads better than the formatter's line breaks.
// clang-format off
asm(".section .rodata.lumo_firmware,\"a\"\n"
    ".balign 16\n.globl lumo_firmware_none\n.hidden lumo_firmware_none\nlumo_firmware_none:\n"
    ".incbin \"" LUMO_FIRMWARE_DIR "/ArdenQ32-none.bin\"\n"
    ".globl lumo_firmware_none_end\n.hidden lumo_firmware_none_end\nlumo_firmware_none_end:\n"
    ".balign 16\n.globl lumo_firmware_non3\n.hidden lumo_firmware_non3\nlumo_firmware_non3:\n"
    ".incbin \"" LUMO_FIRMWARE_DIR "/ArdenQ32-non3.bin\"\n"
    ".globl lumo_firmware_non3_end\n.hidden lumo_firmware_non3_end\nlumo_firmware_non3_end:\n"
    ".previous\n");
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
