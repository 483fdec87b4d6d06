/*
 * Answers USB transfers from one run of input bytes. The constructor cuts two descriptors off the
 * front, devices() parses them on each call, and open() hands out a device whose submitControl
 * draws the rest through nextAnswer. Every opened device takes from that same stream in the order
 * of submission, under the transport's mutex. Devices hold a plain reference, so the transport
 * must outlive them.
 */
#include "fuzz/common/FuzzUsbTransport.h"

#include "keel2/ErrorCodes.h"
#include "keel2/drivers/UsbDescriptors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace Orv::Fuzz {

namespace {

using Keel2::UsbSubmitResult;
using Keel2::UsbTransferStatus;

// How a transfer ends, picked by the answer's first byte; the pick past the statuses is an answer
// that never comes, which the host must give up on and cancel.
constexpr std::array<UsbTransferStatus, 4> kEndings = {UsbTransferStatus::eCompleted, UsbTransferStatus::eStall,
                                                       UsbTransferStatus::eNoDevice, UsbTransferStatus::eError};
constexpr size_t kNeverAnswered = kEndings.size();
// The picking byte is taken modulo 5: 7 gives index 2, eNoDevice, while 4 or 9 gives the transfer
// that is never answered.
constexpr size_t kPicks = kEndings.size() + 1;

class FuzzUsbDevice : public Keel2::UsbTransportDevice {
public:
    explicit FuzzUsbDevice(FuzzUsbTransport& transport) : m_transport(transport) {}

    UsbSubmitResult submitControl(const Keel2::UsbSetupPacket& setup, uint8_t* data,
                                  Keel2::UsbTransferListener* listener) override {
        // A host-to-device answer's data is the length the device took, which may fall short.
        const bool toHost = setup.isDeviceToHost();
        uint32_t offered = 0;
        // For a host-to-device transfer the null pointer and zero capacity keep the answer from
        // being written over the data being sent; only the offered length comes back.
        UsbSubmitResult result = m_transport.nextAnswer(toHost ? data : nullptr, toHost ? setup.wLength : 0, offered);
        if (!toHost && result.completed && result.status == UsbTransferStatus::eCompleted) {
            // With 64 bytes sent, an offer of 20 reports 20 taken and an offer of 200 reports 64.
            result.actualLength = std::min<uint32_t>(setup.wLength, offered);
        }
        if (!result.completed) {
            // Remembers the listener under the transfer's id, the only way cancel can find it
            // later.
            std::lock_guard lock(m_mutex);
            m_running[result.transferId] = listener;
        }
        return result;
    }
    // Ends a transfer that was never answered: its listener hears Cancelled before this returns.
    void cancel(uint64_t transferId) override {
        Keel2::UsbTransferListener* listener = nullptr;
        {
            // The entry is removed under the lock but the listener is called after its release, so
            // a listener may submit or cancel again without deadlocking. A second cancel of the
            // same id finds nothing and returns.
            std::lock_guard lock(m_mutex);
            auto running = m_running.find(transferId);
            if (running == m_running.end()) return;
            listener = running->second;
            m_running.erase(running);
        }
        if (listener != nullptr) listener->onTransferComplete(UsbTransferStatus::eCancelled, 0);
    }
    UsbTransferStatus resetDevice() override { return UsbTransferStatus::eNoDevice; }

private:
    FuzzUsbTransport& m_transport;
    std::mutex m_mutex;
    std::map<uint64_t, Keel2::UsbTransferListener*> m_running;
};

std::vector<uint8_t> copyOf(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

FuzzUsbTransport::FuzzUsbTransport(FuzzInput input) : m_answers(input) {
    m_deviceDescriptor = copyOf(m_answers.piece());
    m_configuration = copyOf(m_answers.piece());
}

std::vector<Keel2::UsbDeviceSummary> FuzzUsbTransport::devices() {
    auto device = Keel2::UsbDescriptors::parseDevice(m_deviceDescriptor);
    // A device descriptor that does not parse leaves the bus empty.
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

UsbSubmitResult FuzzUsbTransport::nextAnswer(uint8_t* data, uint32_t capacity, uint32_t& offered) {
    std::lock_guard lock(m_mutex);
    offered = 0;
    // Used-up input still completes the transfer, so the host never waits on it.
    if (m_answers.empty()) return {true, UsbTransferStatus::eStall, 0, 0};
    const size_t pick = m_answers.byte() % kPicks;
    // Taken before the pick is examined, so each answer uses up its length and data whatever its
    // ending, and the next one starts at the right byte.
    const auto bytes = m_answers.piece();
    if (pick == kNeverAnswered) return {false, UsbTransferStatus::eCompleted, 0, ++m_lastTransferId};
    const UsbTransferStatus ending = kEndings[pick];
    if (ending != UsbTransferStatus::eCompleted) return {true, ending, 0, 0};
    // Set before the cut to capacity, since submitControl passes a capacity of zero for
    // host-to-device transfers and needs the full length, at most 255.
    offered = static_cast<uint32_t>(bytes.size());
    const auto length = static_cast<uint32_t>(std::min<size_t>(bytes.size(), capacity));
    if (length > 0) std::memcpy(data, bytes.data(), length);
    return {true, ending, length, 0};
}

}  // namespace Orv::Fuzz
