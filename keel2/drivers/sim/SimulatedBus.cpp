/*
 * Routes host requests to controller models by port and turns each model's reply into a finished
 * or a pending transfer. devices() and open() derive the same location names from a controller's
 * index in m_ports, which only grows, so a name stays with its controller while it is away and
 * after it returns. The mutex covers just the port list; both methods call the models on a copy,
 * outside the lock.
 */
#include "keel2/drivers/sim/SimulatedBus.h"

#include "keel2/ErrorCodes.h"
#include "keel2/drivers/sim/SimulatedBusDevice.h"

#include <algorithm>

namespace Orv::Keel2 {

namespace {

constexpr const char* kPortPrefix = "sim-port";

}  // namespace

std::shared_ptr<SimulatedBus> SimulatedBus::create(uint16_t largestControlData) {
    // make_shared can't reach the private constructor. The bus has to be owned by a shared_ptr,
    // since open() calls shared_from_this().
    return std::shared_ptr<SimulatedBus>(new SimulatedBus(largestControlData));
}

SimulatedBus::SimulatedBus(uint16_t largestControlData) : m_largestControlData(largestControlData) {}

std::shared_ptr<SimArdenQ32> SimulatedBus::plugIn(const SimDeviceConfig& config) {
    auto controller = std::make_shared<SimArdenQ32>(config);
    std::lock_guard lock(m_mutex);
    m_ports.push_back(controller);
    return controller;
}

std::vector<std::shared_ptr<SimArdenQ32>> SimulatedBus::controllers() const {
    std::lock_guard lock(m_mutex);
    return m_ports;
}

std::vector<UsbDeviceSummary> SimulatedBus::devices() {
    std::vector<UsbDeviceSummary> present;
    auto ports = controllers();
    auto now = GP::Clock::now();
    for (size_t i = 0; i < ports.size(); ++i) {
        // A controller that is off the bus is left out, but the index still counts it: with the
        // first one away, the second is still listed as sim-port2.
        if (!ports[i]->connection(now)) continue;
        auto device = UsbDescriptors::parseDevice(ports[i]->deviceDescriptor());
        if (!device) continue;
        present.push_back({kPortPrefix + std::to_string(i + 1), *device,
                           UsbDescriptors::parseConfiguration(ports[i]->configurationDescriptor())});
    }
    return present;
}

ErrorCode SimulatedBus::open(const std::string& location, int claimInterface,
                             std::unique_ptr<UsbTransportDevice>& device) {
    auto ports = controllers();
    for (size_t i = 0; i < ports.size(); ++i) {
        if (location != kPortPrefix + std::to_string(i + 1)) continue;
        // Asked before the connection, so a closed controller reports access denied even while it
        // is away.
        if (ports[i]->closedToThisUser()) return ErrorCode::kAccessDenied;
        auto connection = ports[i]->connection(GP::Clock::now());
        if (!connection) return ErrorCode::kFileNotFound;
        device = std::make_unique<SimulatedBusDevice>(shared_from_this(), ports[i], *connection, claimInterface);
        return ErrorCode::kSuccess;
    }
    return ErrorCode::kFileNotFound;
}

UsbSubmitResult SimulatedBus::submit(const void* owner, SimArdenQ32& controller, uint64_t connection,
                                     const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) {
    // Refused by the host side, as libusb refuses it: the controller never sees the request.
    if (setup.wLength > m_largestControlData) return {true, UsbTransferStatus::eError, 0, 0};
    // The model handles the request now, even when its answer comes late; only the telling is put
    // off.
    SimSetupReply reply = controller.handleSetup(connection, setup, data, GP::Clock::now());
    if (reply.timing.kind == SimAnswerTiming::eAtOnce) return {true, reply.status, reply.length, 0};
    std::optional<GP::Clock::Duration> delay;
    // For the remaining kind the delay stays unset, which files an answer that only a cancel ends.
    if (reply.timing.kind == SimAnswerTiming::eLate) delay = reply.timing.delay;
    return {false, UsbTransferStatus::eCompleted, 0, m_answers.add(owner, listener, reply.status, reply.length, delay)};
}

void SimulatedBus::cancel(uint64_t transferId) { m_answers.cancel(transferId); }

void SimulatedBus::cancelAllOf(const void* owner) { m_answers.cancelAllOf(owner); }

size_t SimulatedBus::pendingTransfers() const { return m_answers.size(); }

}  // namespace Orv::Keel2
