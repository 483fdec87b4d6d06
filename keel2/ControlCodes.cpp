/*
 * Maps a control code to a fixed string for logs and traces, matching the whole 32-bit value. The
 * strings are literals, so callers may keep the pointer and must not free it.
 */
#include "keel2/ControlCodes.h"

namespace Orv::Keel2::ControlCode {

const char* name(uint32_t code) {
    switch (code) {
    case GetDescriptor: return "GetDescriptor";
    case ControlTransfer: return "ControlTransfer";
    case GetDriverVersion: return "GetDriverVersion";
    case DfuGetInfo: return "DfuGetInfo";
    case DfuDetach: return "DfuDetach";
    case DfuDownload: return "DfuDownload";
    case DfuGetStatus: return "DfuGetStatus";
    case DfuClearStatus: return "DfuClearStatus";
    case DfuGetState: return "DfuGetState";
    case DfuAbort: return "DfuAbort";
    case DfuReset: return "DfuReset";
    case HidGetAttributes: return "HidGetAttributes";
    case HidGetManufacturerString: return "HidGetManufacturerString";
    case HidGetProductString: return "HidGetProductString";
    case HidGetSerialNumberString: return "HidGetSerialNumberString";
    // A code added to the header prints as this until it gets a case above.
    default: return "Unknown";
    }
}

}  // namespace Orv::Keel2::ControlCode
