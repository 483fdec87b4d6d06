/*
 * Moves a record from pending to ended, whether a transfer's callback or the driver itself ends
 * the request.
 */
#include "keel2/drivers/Overlapped.h"

#include "keel2/ErrorCodes.h"

namespace Orv::Keel2 {

void Overlapped::prepare() {
    m_transferId = 0;
    m_bytes.store(0, std::memory_order_relaxed);
    m_result.store(ErrorCode::kIoPending, std::memory_order_relaxed);
    m_pending.store(true, std::memory_order_release);
}

void Overlapped::onTransferComplete(UsbTransferStatus status, uint32_t actualLength) {
    complete(errorCodeFor(status), actualLength);
}

void Overlapped::complete(ErrorCode result, uint32_t bytes) {
    m_bytes.store(bytes, std::memory_order_relaxed);
    m_result.store(result, std::memory_order_relaxed);
    // Released after both values, so whoever reads isPending() as false also sees this request's
    // result and bytes.
    m_pending.store(false, std::memory_order_release);
    m_event.set();
}

}  // namespace Orv::Keel2
