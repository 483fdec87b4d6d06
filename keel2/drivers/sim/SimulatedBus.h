#pragma once

#include "keel2/drivers/UsbTransport.h"
#include "keel2/drivers/sim/SimArdenQ32.h"
#include "keel2/drivers/sim/SimPendingAnswers.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Orv::Keel2 {

// An in-process USB bus with simulated controllers plugged into its ports ("sim-port1", ...).
//
// It carries setup packets to the device models and back. A model that answers at once
// completes the transfer inside the submission; a late answer is delivered by the bus's timer
// thread after its delay of program time; a request that is never answered stays with the bus
// until the host cancels it.
class SimulatedBus : public UsbTransport, public std::enable_shared_from_this<SimulatedBus> {
public:
    // The bus carries the data stages a real host stack carries, unless told otherwise, so that
    // a simulated update sends the blocks a real one would.
    static std::shared_ptr<SimulatedBus> create(uint16_t largestControlData = kHostControlDataLimit);
    SimulatedBus(const SimulatedBus&) = delete;
    SimulatedBus& operator=(const SimulatedBus&) = delete;

    // Plugs a controller into the next free port.
    std::shared_ptr<SimArdenQ32> plugIn(const SimDeviceConfig& config);
    std::vector<std::shared_ptr<SimArdenQ32>> controllers() const;

    std::vector<UsbDeviceSummary> devices() override;
    uint16_t largestControlData() const override { return m_largestControlData; }
    ErrorCode open(const std::string& location, int claimInterface,
                   std::unique_ptr<UsbTransportDevice>& device) override;

    // ---- Used by the bus's device handles

    UsbSubmitResult submit(const void* owner, SimArdenQ32& controller, uint64_t connection, const UsbSetupPacket& setup,
                           uint8_t* data, UsbTransferListener* listener);
    void cancel(uint64_t transferId);
    void cancelAllOf(const void* owner);

    // How many transfers wait for an answer or for their delay.
    size_t pendingTransfers() const;

private:
    explicit SimulatedBus(uint16_t largestControlData);

    const uint16_t m_largestControlData;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimArdenQ32>> m_ports;
    SimPendingAnswers m_answers;
};

}  // namespace Orv::Keel2
