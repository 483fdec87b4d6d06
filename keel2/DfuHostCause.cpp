#include "keel2/DfuHostCause.h"

#include "keel2/DFUDevice.h"
#include "keel2/DfuRecords.h"
#include "keel2/ErrorCodes.h"

#include <chrono>

namespace Orv::Keel2 {

bool DfuHostCause::interfaceBusy() const { return kind == eKind::eRequestFailed && result == ErrorCode::kBusy; }

bool DfuHostCause::notPermitted() const { return kind == eKind::eRequestFailed && result == ErrorCode::kAccessDenied; }

std::string DfuHostCause::describe() const {
    const std::string number = " (error " + std::to_string(result) + ")";
    switch (kind) {
    case eKind::eNone: return {};
    case eKind::eRequestFailed:
        if (interfaceBusy()) {
            return "the firmware update interface is held by another program" + number;
        }
        if (notPermitted()) return "this program is not permitted to use the firmware update interface" + number;
        return "a request to the device failed" + number;
    case eKind::eShortStatus:
        return "the device answered a status request with " + std::to_string(result) + " of " +
               std::to_string(DfuStatus::kSize) + " bytes";
    case eKind::eBusyTooLong:
        return "the device stayed busy with one block for longer than " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(DFUDevice::kBlockBusyBound).count()) +
               " s";
    }
    return {};
}

}  // namespace Orv::Keel2
