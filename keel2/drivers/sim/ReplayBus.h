#pragma once

#include "gp/time/Clock.h"
#include "keel2/drivers/UsbRequestLogEntry.h"
#include "keel2/drivers/UsbTransport.h"
#include "keel2/drivers/sim/SimPendingAnswers.h"

#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Orv::Keel2 {

// An in-process bus that plays a recorded request log back as a scripted controller: devices
// come and go when the log says, at the same program time after the request before them, and
// every request the host makes gets the answer, the delay, the silence or the "gone" that the
// log holds for it. A log captured from a failing controller thus makes the update logic meet
// the same failure without the controller.
//
// Requests are matched in order against the log. A descriptor request the log does not hold
// next is answered as the device last answered it (the host reads identities a varying number
// of times while it scans); recorded descriptor requests the host does not repeat are passed
// over. Status polls that repeat the same answer are handled alike: their number follows the
// host's timing while a device stays busy. Any other request that differs from the log is a divergence: it is stalled
// and reported by divergences(), so a replay that leaves its script ends instead of hanging.
class ReplayBus : public UsbTransport, public std::enable_shared_from_this<ReplayBus> {
public:
    // Reads a log written by --usb-log; nothing when a line is not understood (`error` then
    // names the line).
    static std::optional<std::vector<UsbRequestLogEntry>> readLog(std::istream& in, std::string& error);
    static std::shared_ptr<ReplayBus> load(const std::string& path, std::string& error);
    static std::shared_ptr<ReplayBus> create(std::vector<UsbRequestLogEntry> script);
    ReplayBus(const ReplayBus&) = delete;
    ReplayBus& operator=(const ReplayBus&) = delete;

    std::vector<UsbDeviceSummary> devices() override;
    // The logs come from the host stacks the program runs on.
    uint16_t largestControlData() const override { return kHostControlDataLimit; }
    ErrorCode open(const std::string& location, int claimInterface,
                   std::unique_ptr<UsbTransportDevice>& device) override;

    // What the host did that the log does not hold, one text per divergence.
    std::vector<std::string> divergences() const;
    // How many of the log's requests are still to come.
    size_t requestsLeft() const;

    // ---- Used by the bus's device handles

    UsbSubmitResult submit(const void* owner, const std::string& location, uint64_t attachment,
                           const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener);
    void cancel(uint64_t transferId);
    void cancelAllOf(const void* owner);
    UsbTransferStatus reset(const std::string& location, uint64_t attachment);

private:
    struct Presence {
        uint64_t attachment = 0;  // counts the device's arrivals, so stale handles are told apart
        std::optional<UsbDeviceSummary> device;
    };

    explicit ReplayBus(std::vector<UsbRequestLogEntry> script);

    void applyDueChanges(GP::Clock::TimePoint now);
    void applyChange(const UsbRequestLogEntry& change);
    bool isCurrent(const std::string& location, uint64_t attachment) const;
    // The log's next request or reset at a location, from `from` on; the end when none is left.
    size_t nextAt(const std::string& location, size_t from) const;
    // The log's last request or reset at a location before `before`; the end when there is none.
    size_t previousAt(const std::string& location, size_t before) const;
    // Whether the entry is a status poll with the same answer as the request before it: how
    // many of those a host makes follows its timing (a device that stays busy until the host's
    // bound of time), not the device.
    bool repeatsThePoll(size_t index) const;
    // The entry that answers a request of the host, and whether playing it moves on in the log
    // (a repeated descriptor read does not); nothing for a divergence.
    struct Match {
        size_t index;
        bool consumed;
    };
    std::optional<Match> match(const std::string& location, UsbRequestLogEntry::eKind kind,
                               const UsbSetupPacket& setup) const;
    void consume(size_t index, GP::Clock::TimePoint now);
    void diverge(const std::string& what, size_t expected);

    const std::vector<UsbRequestLogEntry> m_script;
    SimPendingAnswers m_answers;

    mutable std::mutex m_mutex;
    size_t m_next = 0;  // the first entry not yet played
    // Log time and program time of the last request played: the log's changes come as long
    // after it as they came in the recording.
    GP::Clock::Duration m_anchorLog{};
    GP::Clock::TimePoint m_anchorProgram;
    std::map<std::string, Presence> m_presence;
    std::vector<std::string> m_divergences;
};

}  // namespace Orv::Keel2
