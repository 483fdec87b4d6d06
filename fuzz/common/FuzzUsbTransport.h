#pragma once

#include "fuzz/common/FuzzInput.h"
#include "keel2/drivers/UsbTransport.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orv::Fuzz {

// A USB bus with one device made of fuzzer input, so the drivers read it exactly as they read a
// real one. The input is, in order: the device descriptor and the configuration descriptor (each
// a length byte, then the bytes), then the device's answers to control transfers, one per
// transfer: a byte that picks how the transfer ends (or that it is never answered, so the host
// has to give up and cancel it), a length byte, the bytes of the data stage (for a host-to-device
// transfer, as many as the device takes, which may be fewer than were sent). Every other answer
// comes at once; when the input is used up the device stalls everything.
class FuzzUsbTransport : public Keel2::UsbTransport {
public:
    static constexpr const char* kLocation = "fuzz-port1";

    explicit FuzzUsbTransport(FuzzInput input);

    std::vector<Keel2::UsbDeviceSummary> devices() override;
    uint16_t largestControlData() const override { return Keel2::kHostControlDataLimit; }
    Keel2::ErrorCode open(const std::string& location, int claimInterface,
                          std::unique_ptr<Keel2::UsbTransportDevice>& device) override;

    // The next answer to a transfer: copies at most `capacity` bytes into `data`; `offered` is the
    // length of the answer's data stage before it was cut to the capacity.
    Keel2::UsbSubmitResult nextAnswer(uint8_t* data, uint32_t capacity, uint32_t& offered);

private:
    std::vector<uint8_t> m_deviceDescriptor;
    std::vector<uint8_t> m_configuration;
    std::mutex m_mutex;
    FuzzInput m_answers;
    uint64_t m_lastTransferId = 0;
};

}  // namespace Orv::Fuzz
