#pragma once

#include "keel2/ErrorCodes.h"
#include "keel2/IoEvent.h"
#include "keel2/drivers/UsbTransferStatus.h"

#include <atomic>
#include <cstdint>

namespace Orv::Keel2 {

// The record of one asynchronous request: its completion event and, once it has ended, its
// result and byte count. A thread reuses one record for all its requests on a device, so at
// most one request runs per record.
class Overlapped final : public UsbTransferListener {
public:
    IoEvent& event() { return m_event; }

    // Called by the driver before it submits a transfer for this record (the transfer may end
    // before the submission returns) and, once it has been submitted, with its id.
    void prepare();
    void setTransferId(uint64_t transferId) { m_transferId = transferId; }
    uint64_t transferId() const { return m_transferId; }
    bool isPending() const { return m_pending.load(std::memory_order_acquire); }

    ErrorCode result() const { return m_result.load(std::memory_order_acquire); }
    uint32_t bytes() const { return m_bytes.load(std::memory_order_acquire); }

    void onTransferComplete(UsbTransferStatus status, uint32_t actualLength) override;
    // Ends the request with a device-request result; the driver uses it for requests it answers
    // itself.
    void complete(ErrorCode result, uint32_t bytes);

private:
    IoEvent m_event;
    uint64_t m_transferId = 0;
    std::atomic<bool> m_pending{false};
    std::atomic<ErrorCode> m_result{ErrorCode::kSuccess};
    std::atomic<uint32_t> m_bytes{0};
};

}  // namespace Orv::Keel2
