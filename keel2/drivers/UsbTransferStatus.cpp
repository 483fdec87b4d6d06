#include "keel2/drivers/UsbTransferStatus.h"

#include "keel2/ErrorCodes.h"

namespace Orv::Keel2 {

ErrorCode errorCodeFor(UsbTransferStatus status) {
    switch (status) {
    case UsbTransferStatus::eCompleted: return ErrorCode::kSuccess;
    case UsbTransferStatus::eStall: return ErrorCode::kGenFailure;
    case UsbTransferStatus::eNoDevice: return ErrorCode::kDeviceNotConnected;
    case UsbTransferStatus::eCancelled: return ErrorCode::kOperationAborted;
    case UsbTransferStatus::eTimedOut: return ErrorCode::kSemTimeout;
    case UsbTransferStatus::eInterfaceBusy: return ErrorCode::kBusy;
    case UsbTransferStatus::eNotPermitted: return ErrorCode::kAccessDenied;
    case UsbTransferStatus::eError: break;
    }
    return ErrorCode::kIoDevice;
}

}  // namespace Orv::Keel2
