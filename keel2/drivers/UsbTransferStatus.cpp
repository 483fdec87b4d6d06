#include "keel2/drivers/UsbTransferStatus.h"

#include "keel2/ErrorCodes.h"

namespace Orv::Keel2 {

uint32_t errorCodeFor(UsbTransferStatus status) {
    switch (status) {
    case UsbTransferStatus::Completed: return ErrorCode::kSuccess;
    case UsbTransferStatus::Stall: return ErrorCode::kGenFailure;
    case UsbTransferStatus::NoDevice: return ErrorCode::kDeviceNotConnected;
    case UsbTransferStatus::Cancelled: return ErrorCode::kOperationAborted;
    case UsbTransferStatus::TimedOut: return ErrorCode::kSemTimeout;
    case UsbTransferStatus::Error: break;
    }
    return ErrorCode::kIoDevice;
}

}  // namespace Orv::Keel2
