/*
 * Turns the recorded cause of a stopped DFU operation into a short text and answers two questions
 * about failed requests. The meaning of result depends on kind, so kind decides how the number is
 * read.
 */
#include "keel2/DfuHostCause.h"

#include "keel2/DFUDevice.h"
#include "keel2/DfuRecords.h"
#include "keel2/ErrorCodes.h"

#include <chrono>

namespace Orv::Keel2 {

namespace {

// Whole seconds, cut and not rounded: 2500 ms gives "2 s".
std::string seconds(GP::Clock::Duration duration) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(duration).count()) + " s";
}

}  // namespace

bool DfuHostCause::interfaceBusy() const {
    return kind == eKind::eRequestFailed && result == numberOf(ErrorCode::kBusy);
}

// Without the test of kind, an unexpected state 5 would pass for kAccessDenied, which is also 5.
bool DfuHostCause::notPermitted() const {
    return kind == eKind::eRequestFailed && result == numberOf(ErrorCode::kAccessDenied);
}

std::string DfuHostCause::describe() const {
    // Short enough to follow a front end's error text.
    const std::string number = " (error " + std::to_string(result) + ")";
    switch (kind) {
    case eKind::eNone: return {};
    case eKind::eRequestFailed:
        // Error 170 ends here and error 5 on the next line; other numbers get the general text.
        if (interfaceBusy()) return "another program holds the update interface" + number;
        if (notPermitted()) return "this program may not use the update interface" + number;
        return "a request to the device failed" + number;
    case eKind::eShortStatus:
        return "the device answered a status request with " + std::to_string(result) + " of " +
               std::to_string(DfuStatus::kSize) + " bytes";
    case eKind::eBusyTooLong: return "the device stayed busy for over " + seconds(DFUDevice::kBlockBusyBound);
    case eKind::eUnsupportedTransferSize: return "the transfer size " + std::to_string(result) + " is not supported";
    case eKind::eStopRequested: return "the update was stopped";
    case eKind::eManifestationBound:
        // result counts milliseconds here, so 5000 reads as "5 s".
        return "the device did not finish or come back within " + seconds(std::chrono::milliseconds(result));
    case eKind::eUnexpectedState: return "the device was in DFU state " + std::to_string(result) + " while installing";
    case eKind::eUnknownProduct: return "the returning device is unknown to this program";
    }
    // Reached only when kind holds none of the listed values.
    return {};
}

}  // namespace Orv::Keel2
