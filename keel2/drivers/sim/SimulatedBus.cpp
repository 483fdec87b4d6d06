#include "keel2/drivers/sim/SimulatedBus.h"

#include "keel2/ErrorCodes.h"
#include "keel2/drivers/sim/SimulatedBusDevice.h"

#include <algorithm>

namespace Orv::Keel2 {

namespace {

constexpr const char* kPortPrefix = "sim-port";

}  // namespace

std::shared_ptr<SimulatedBus> SimulatedBus::create() { return std::shared_ptr<SimulatedBus>(new SimulatedBus()); }

SimulatedBus::SimulatedBus() {
    m_timer = std::thread([this] { deliverLateAnswers(); });
}

SimulatedBus::~SimulatedBus() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_timer.join();
}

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
        if (!ports[i]->connection(now)) continue;
        auto device = UsbDescriptors::parseDevice(ports[i]->deviceDescriptor());
        if (!device) continue;
        present.push_back({kPortPrefix + std::to_string(i + 1), *device,
                           UsbDescriptors::parseConfiguration(ports[i]->configurationDescriptor())});
    }
    return present;
}

uint32_t SimulatedBus::open(const std::string& location, int claimInterface,
                            std::unique_ptr<UsbTransportDevice>& device) {
    (void)claimInterface;  // every handle may talk to every interface of a simulated controller
    auto ports = controllers();
    for (size_t i = 0; i < ports.size(); ++i) {
        if (location != kPortPrefix + std::to_string(i + 1)) continue;
        auto connection = ports[i]->connection(GP::Clock::now());
        if (!connection) return ErrorCode::kFileNotFound;
        device = std::make_unique<SimulatedBusDevice>(shared_from_this(), ports[i], *connection);
        return ErrorCode::kSuccess;
    }
    return ErrorCode::kFileNotFound;
}

UsbSubmitResult SimulatedBus::submit(const void* owner, SimArdenQ32& controller, uint64_t connection,
                                     const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) {
    SimSetupReply reply = controller.handleSetup(connection, setup, data, GP::Clock::now());
    if (reply.timing.kind == SimAnswerTiming::eAtOnce) return {true, reply.status, reply.length, 0};

    Pending pending{owner, listener, reply.status, reply.length, std::nullopt};
    if (reply.timing.kind == SimAnswerTiming::eLate) {
        pending.due = std::chrono::steady_clock::now() + GP::Clock::toRealDuration(reply.timing.delay);
    }
    uint64_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        id = m_nextId++;
        m_pending.emplace(id, pending);
    }
    m_changed.notify_all();
    return {false, UsbTransferStatus::eCompleted, 0, id};
}

void SimulatedBus::cancel(uint64_t transferId) {
    UsbTransferListener* listener = nullptr;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_delivering != transferId; });
        auto found = m_pending.find(transferId);
        if (found == m_pending.end()) return;  // it has been delivered already
        listener = found->second.listener;
        m_pending.erase(found);
    }
    listener->onTransferComplete(UsbTransferStatus::eCancelled, 0);
}

void SimulatedBus::cancelAllOf(const void* owner) {
    std::vector<uint64_t> ids;
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, pending] : m_pending) {
            if (pending.owner == owner) ids.push_back(id);
        }
    }
    for (uint64_t id : ids) cancel(id);
}

size_t SimulatedBus::pendingTransfers() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

void SimulatedBus::deliverLateAnswers() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        auto next = m_pending.end();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it->second.due && (next == m_pending.end() || *it->second.due < *next->second.due)) next = it;
        }
        if (next == m_pending.end()) {
            m_changed.wait(lock);
            continue;
        }
        // A copy: the entry may be cancelled while this thread waits.
        const auto due = *next->second.due;
        if (std::chrono::steady_clock::now() < due) {
            m_changed.wait_until(lock, due);
            continue;
        }
        // Delivered outside the lock, so the listener may submit again. A cancel that comes now
        // finds the answer has won the race, and waits until the listener has been told.
        Pending pending = next->second;
        m_delivering = next->first;
        m_pending.erase(next);
        lock.unlock();
        pending.listener->onTransferComplete(pending.status, pending.length);
        lock.lock();
        m_delivering = 0;
        m_changed.notify_all();
    }
}

}  // namespace Orv::Keel2
