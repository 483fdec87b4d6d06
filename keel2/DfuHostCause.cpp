#include "keel2/DfuHostCause.h"

#include "keel2/ErrorCodes.h"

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
    }
    return {};
}

}  // namespace Orv::Keel2
