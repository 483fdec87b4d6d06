#include "keel2/drivers/sim/ReplayBus.h"

#include "keel2/ControlCodes.h"
#include "keel2/ErrorCodes.h"
#include "keel2/drivers/sim/ReplayBusDevice.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace Orv::Keel2 {

namespace {

using eKind = UsbRequestLogEntry::eKind;

bool isChange(const UsbRequestLogEntry& entry) { return entry.kind == eKind::eArrived || entry.kind == eKind::eLeft; }

bool isDescriptorRequest(const UsbSetupPacket& setup) {
    return setup.bmRequestType == UsbRequestType::StandardDeviceIn && setup.bRequest == UsbRequest::GetDescriptor;
}

bool isDescriptorEntry(const UsbRequestLogEntry& entry) {
    return entry.kind == eKind::eRequest && isDescriptorRequest(entry.setup);
}

bool isStatusRequest(const UsbSetupPacket& setup) {
    return setup.bmRequestType == UsbRequestType::ClassInterfaceIn && setup.bRequest == UsbRequest::DfuGetStatus;
}

bool sameSetup(const UsbSetupPacket& a, const UsbSetupPacket& b) {
    return a.bmRequestType == b.bmRequestType && a.bRequest == b.bRequest && a.wValue == b.wValue &&
           a.wIndex == b.wIndex && a.wLength == b.wLength;
}

// What the host asked, for a divergence.
std::string describe(const std::string& location, eKind kind, const UsbSetupPacket& setup) {
    UsbRequestLogEntry asked;
    asked.kind = kind;
    asked.location = location;
    asked.request =
        kind == eKind::eReset ? ControlCode::name(ControlCode::DfuReset) : UsbRequestLogEntry::requestName(setup);
    asked.setup = setup;
    return asked.formatRequest();
}

}  // namespace

// ---- The script

std::optional<std::vector<UsbRequestLogEntry>> ReplayBus::readLog(std::istream& in, std::string& error) {
    std::vector<UsbRequestLogEntry> script;
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        std::string lineError;
        auto entry = UsbRequestLogEntry::parse(line, lineError);
        if (!lineError.empty()) {
            error = "line " + std::to_string(number) + ": " + lineError;
            return std::nullopt;
        }
        if (!entry) continue;  // blank or comment
        entry->lineNumber = number;
        script.push_back(std::move(*entry));
    }
    if (std::none_of(script.begin(), script.end(), [](const auto& e) { return e.kind == eKind::eArrived; })) {
        error = "no device ever arrives in this log";
        return std::nullopt;
    }
    return script;
}

std::shared_ptr<ReplayBus> ReplayBus::load(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    auto script = readLog(in, error);
    if (!script) {
        error = path + ": " + error;
        return nullptr;
    }
    return create(std::move(*script));
}

std::shared_ptr<ReplayBus> ReplayBus::create(std::vector<UsbRequestLogEntry> script) {
    return std::shared_ptr<ReplayBus>(new ReplayBus(std::move(script)));
}

ReplayBus::ReplayBus(std::vector<UsbRequestLogEntry> script)
    : m_script(std::move(script)), m_anchorProgram(GP::Clock::now()) {
    // The log begins with the host's first listing: what it showed is there from the start.
    if (!m_script.empty()) m_anchorLog = m_script.front().at;
}

// ---- The bus

std::vector<UsbDeviceSummary> ReplayBus::devices() {
    std::lock_guard lock(m_mutex);
    applyDueChanges(GP::Clock::now());
    std::vector<UsbDeviceSummary> present;
    for (const auto& [location, presence] : m_presence) {
        if (presence.device) present.push_back(*presence.device);
    }
    return present;
}

ErrorCode ReplayBus::open(const std::string& location, int claimInterface,
                          std::unique_ptr<UsbTransportDevice>& device) {
    (void)claimInterface;  // a replayed device answers on every interface the log shows
    std::lock_guard lock(m_mutex);
    applyDueChanges(GP::Clock::now());
    auto found = m_presence.find(location);
    if (found == m_presence.end() || !found->second.device) return ErrorCode::kFileNotFound;
    device = std::make_unique<ReplayBusDevice>(shared_from_this(), location, found->second.attachment);
    return ErrorCode::kSuccess;
}

std::vector<std::string> ReplayBus::divergences() const {
    std::lock_guard lock(m_mutex);
    return m_divergences;
}

size_t ReplayBus::requestsLeft() const {
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(std::count_if(m_script.begin() + static_cast<std::ptrdiff_t>(m_next), m_script.end(),
                                             [](const UsbRequestLogEntry& e) { return !isChange(e); }));
}

// ---- Requests

UsbSubmitResult ReplayBus::submit(const void* owner, const std::string& location, uint64_t attachment,
                                  const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) {
    const auto now = GP::Clock::now();
    std::unique_lock lock(m_mutex);
    applyDueChanges(now);
    const bool current = isCurrent(location, attachment);
    auto found = match(location, eKind::eRequest, setup);
    if (!current) {
        // A handle on a device that has left: "gone", as often as the host asks; the log's own
        // answer to it is played when it holds one.
        if (found && found->consumed && m_script[found->index].result == UsbRequestLogEntry::eResult::eGone) {
            consume(found->index, now);
        }
        return {true, UsbTransferStatus::eNoDevice, 0, 0};
    }
    if (!found) {
        diverge(describe(location, eKind::eRequest, setup), nextAt(location, m_next));
        return {true, UsbTransferStatus::eStall, 0, 0};
    }
    const UsbRequestLogEntry& entry = m_script[found->index];
    if (found->consumed) consume(found->index, now);
    const UsbTransferStatus status = entry.transferStatus();
    if (status == UsbTransferStatus::eNoDevice) m_presence[location].device.reset();
    uint32_t length = 0;
    if (status == UsbTransferStatus::eCompleted) {
        if (setup.isDeviceToHost()) {
            length = static_cast<uint32_t>(std::min<size_t>(setup.wLength, entry.data.size()));
            if (length > 0) std::memcpy(data, entry.data.data(), length);
        } else {
            length = setup.wLength;
        }
    }
    const auto took = entry.took;
    const bool answered = entry.result != UsbRequestLogEntry::eResult::eNoAnswer;
    lock.unlock();

    if (!answered) return {false, status, 0, m_answers.add(owner, listener, status, 0, std::nullopt)};
    if (took > GP::Clock::Duration::zero()) {
        return {false, status, 0, m_answers.add(owner, listener, status, length, took)};
    }
    return {true, status, length, 0};
}

void ReplayBus::cancel(uint64_t transferId) { m_answers.cancel(transferId); }

void ReplayBus::cancelAllOf(const void* owner) { m_answers.cancelAllOf(owner); }

UsbTransferStatus ReplayBus::reset(const std::string& location, uint64_t attachment) {
    const auto now = GP::Clock::now();
    std::unique_lock lock(m_mutex);
    applyDueChanges(now);
    auto found = match(location, eKind::eReset, {});
    if (!found) {
        if (isCurrent(location, attachment)) diverge(describe(location, eKind::eReset, {}), nextAt(location, m_next));
        return UsbTransferStatus::eNoDevice;
    }
    consume(found->index, now);
    const UsbRequestLogEntry& entry = m_script[found->index];
    // A stale handle resets nothing: the device it spoke to has gone already.
    const bool current = isCurrent(location, attachment);
    const UsbTransferStatus status = current ? entry.transferStatus() : UsbTransferStatus::eNoDevice;
    if (current && status == UsbTransferStatus::eNoDevice) m_presence[location].device.reset();
    const auto took = entry.took;
    lock.unlock();
    // A reset blocks its caller for as long as the recorded one did.
    GP::Clock::sleepFor(took);
    return status;
}

// ---- Following the log

void ReplayBus::applyDueChanges(GP::Clock::TimePoint now) {
    // Descriptor reads the host has not repeated, and requests that found the device gone, do
    // not hold back a change that is due: neither changed anything on the device.
    for (size_t i = m_next; i < m_script.size(); ++i) {
        const UsbRequestLogEntry& entry = m_script[i];
        if (isDescriptorEntry(entry) || repeatsThePoll(i) ||
            (!isChange(entry) && entry.result == UsbRequestLogEntry::eResult::eGone)) {
            continue;
        }
        if (!isChange(entry) || m_anchorProgram + (entry.at - m_anchorLog) > now) return;
        applyChange(entry);
        m_next = i + 1;
    }
}

void ReplayBus::applyChange(const UsbRequestLogEntry& change) {
    Presence& presence = m_presence[change.location];
    if (change.kind == eKind::eArrived) {
        ++presence.attachment;
        presence.device = change.device;
    } else {
        presence.device.reset();
    }
}

bool ReplayBus::isCurrent(const std::string& location, uint64_t attachment) const {
    auto found = m_presence.find(location);
    return found != m_presence.end() && found->second.device && found->second.attachment == attachment;
}

size_t ReplayBus::nextAt(const std::string& location, size_t from) const {
    for (size_t i = from; i < m_script.size(); ++i) {
        if (!isChange(m_script[i]) && m_script[i].location == location) return i;
    }
    return m_script.size();
}

std::optional<ReplayBus::Match> ReplayBus::match(const std::string& location, const eKind kind,
                                                 const UsbSetupPacket& setup) const {
    auto same = [&](size_t i) {
        return i < m_script.size() && m_script[i].kind == kind &&
               (kind == eKind::eReset || sameSetup(m_script[i].setup, setup));
    };
    const size_t expected = nextAt(location, m_next);
    if (same(expected)) return Match{expected, true};
    if (kind == eKind::eRequest && isDescriptorRequest(setup)) {
        // Answered as the device last answered it, or else as it answers it later in the log,
        // without moving on in the log.
        for (size_t i = expected; i-- > 0;) {
            if (m_script[i].location == location && same(i)) return Match{i, false};
        }
        for (size_t i = expected; i < m_script.size(); i = nextAt(location, i + 1)) {
            if (same(i)) return Match{i, false};
        }
        return std::nullopt;
    }
    if (kind == eKind::eRequest && isStatusRequest(setup) && expected < m_script.size()) {
        // One poll more than in the recording: answered as the poll before it was (past the
        // end of the log nothing is answered).
        const size_t last = previousAt(location, expected);
        if (last < m_script.size() && same(last)) return Match{last, false};
    }
    // Recorded descriptor reads, and polls that repeat the one before, that the host does not
    // make this time are passed over.
    size_t i = expected;
    while (i < m_script.size() && (isDescriptorEntry(m_script[i]) || repeatsThePoll(i))) i = nextAt(location, i + 1);
    if (same(i)) return Match{i, true};
    return std::nullopt;
}

size_t ReplayBus::previousAt(const std::string& location, size_t before) const {
    for (size_t i = std::min(before, m_script.size()); i-- > 0;) {
        if (!isChange(m_script[i]) && m_script[i].location == location) return i;
    }
    return m_script.size();
}

bool ReplayBus::repeatsThePoll(size_t index) const {
    const UsbRequestLogEntry& entry = m_script[index];
    if (entry.kind != eKind::eRequest || !isStatusRequest(entry.setup)) return false;
    const size_t previous = previousAt(entry.location, index);
    if (previous >= m_script.size()) return false;
    const UsbRequestLogEntry& before = m_script[previous];
    return before.kind == eKind::eRequest && sameSetup(before.setup, entry.setup) && before.result == entry.result &&
           before.data == entry.data;
}

void ReplayBus::consume(size_t index, GP::Clock::TimePoint now) {
    for (size_t i = m_next; i < index; ++i) {
        if (isChange(m_script[i])) applyChange(m_script[i]);
    }
    m_next = index + 1;
    m_anchorLog = m_script[index].at;
    m_anchorProgram = now;
}

void ReplayBus::diverge(const std::string& what, size_t expected) {
    if (expected < m_script.size()) {
        m_divergences.push_back("line " + std::to_string(m_script[expected].lineNumber) + " holds '" +
                                m_script[expected].format() + "' but the host sent '" + what + "'");
    } else {
        m_divergences.push_back("past the end of the log the host sent '" + what + "'");
    }
}

}  // namespace Orv::Keel2
