#include "fuzz/common/FuzzUsbTransport.h"

#include "keel2/ErrorCodes.h"
#include "keel2/drivers/UsbDescriptors.h"

#include <array>
#include <cstring>

namespace Orv::Fuzz {

namespace {

using Keel2::UsbSubmitResult;
using Keel2::UsbTransferStatus;

// How a transfer ends, picked by the answer's first byte.
constexpr std::array<UsbTransferStatus, 4> kEndings = {UsbTransferStatus::eCompleted, UsbTransferStatus::eStall,
                                                       UsbTransferStatus::eNoDevice, UsbTransferStatus::eError};

class FuzzUsbDevice : public Keel2::UsbTransportDevice {
public:
    explicit FuzzUsbDevice(FuzzUsbTransport& transport) : m_transport(transport) {}

    UsbSubmitResult submitControl(const Keel2::UsbSetupPacket& setup, uint8_t* data,
                                  Keel2::UsbTransferListener* listener) override {
        (void)listener;  // every answer completes at submission
        if (!setup.isDeviceToHost()) {
            UsbSubmitResult sent = m_transport.nextAnswer(nullptr, 0);
            sent.actualLength = sent.status == UsbTransferStatus::eCompleted ? setup.wLength : 0;
            return sent;
        }
        return m_transport.nextAnswer(data, setup.wLength);
    }
    void cancel(uint64_t transferId) override {
        (void)transferId;  // nothing ever runs past its submission
    }
    UsbTransferStatus resetDevice() override { return UsbTransferStatus::eNoDevice; }

private:
    FuzzUsbTransport& m_transport;
};

std::vector<uint8_t> copyOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

FuzzUsbTransport::FuzzUsbTransport(FuzzInput input) : m_answers(input) {
    m_deviceDescriptor = copyOf(m_answers.piece());
    m_configuration = copyOf(m_answers.piece());
}

std::vector<Keel2::UsbDeviceSummary> FuzzUsbTransport::devices() {
    auto device = Keel2::UsbDescriptors::parseDevice(m_deviceDescriptor);
    if (!device) return {};
    Keel2::UsbDeviceSummary summary{kLocation, *device, Keel2::UsbDescriptors::parseConfiguration(m_configuration)};
    // libusb hands each interface's class-specific bytes to the same search.
    for (auto& interface : summary.interfaces) {
        if (interface.isDfu() && !interface.dfu) {
            interface.dfu = Keel2::UsbDescriptors::findDfuFunctional(m_configuration);
        }
    }
    return {summary};
}

Keel2::ErrorCode FuzzUsbTransport::open(const std::string& location, int claimInterface,
                                        std::unique_ptr<Keel2::UsbTransportDevice>& device) {
    (void)claimInterface;  // the one device serves every interface
    if (location != kLocation) return Keel2::ErrorCode::kFileNotFound;
    device = std::make_unique<FuzzUsbDevice>(*this);
    return Keel2::ErrorCode::kSuccess;
}

UsbSubmitResult FuzzUsbTransport::nextAnswer(uint8_t* data, uint32_t capacity) {
    std::lock_guard lock(m_mutex);
    if (m_answers.empty()) return {true, UsbTransferStatus::eStall, 0, 0};
    const UsbTransferStatus ending = kEndings[m_answers.byte() % kEndings.size()];
    const auto bytes = m_answers.piece();
    if (ending != UsbTransferStatus::eCompleted) return {true, ending, 0, 0};
    const auto length = static_cast<uint32_t>(std::min<size_t>(bytes.size(), capacity));
    if (length > 0) std::memcpy(data, bytes.data(), length);
    return {true, ending, length, 0};
}

}  // namespace Orv::Fuzz
