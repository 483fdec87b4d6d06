/*
 * Wraps another transport and its device handles, and logs listings, control requests and resets
 * as they pass through. Each control request gets a Transfer record, which the inner device
 * receives as its listener; when the transfer ends, the record logs it and then tells the host's
 * listener. A device listing is compared with the previous one and just the differences are
 * logged. One mutex guards the log file, the table of listed devices and the list of records. It
 * is not recursive, and it is released before control passes to the inner transport or to a
 * listener.
 */
#include "keel2/drivers/RecordingUsbTransport.h"

#include "keel2/ControlCodes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>

namespace Orv::Keel2 {

// Writes the line of one transfer when it ends, then tells the host's listener.
class RecordingUsbTransport::Transfer final : public UsbTransferListener {
public:
    Transfer(RecordingUsbTransport& log, UsbRequestLogEntry entry, uint8_t* data, UsbTransferListener* listener)
        : m_log(log), m_entry(std::move(entry)), m_start(GP::Clock::now()), m_data(data), m_listener(listener) {}

    // A transfer that ended within its submission: took=0, and its listener is not told.
    void endedAtOnce(UsbTransferStatus status, uint32_t actualLength) {
        write(status, actualLength, GP::Clock::Duration::zero());
        m_ended.store(true, std::memory_order_release);
    }

    void onTransferComplete(UsbTransferStatus status, uint32_t actualLength) override {
        // Logged before the listener hears of the end, because the host may reuse or free the data
        // buffer as soon as it is told.
        write(status, actualLength, GP::Clock::now() - m_start);
        // The mutex is not held here, so the listener may submit its next request from this call.
        // This record is not yet marked as ended, so that submission's clean-up leaves it alone.
        m_listener->onTransferComplete(status, actualLength);
        m_ended.store(true, std::memory_order_release);  // the last touch: the record may go now
    }

    bool ended() const { return m_ended.load(std::memory_order_acquire); }

private:
    void write(UsbTransferStatus status, uint32_t actualLength, GP::Clock::Duration took) {
        m_entry.result = UsbRequestLogEntry::resultOf(status);
        m_entry.took = took;
        // Bytes are copied for completed device-to-host requests alone. The smaller of the two
        // lengths bounds the copy: with wLength 18 and a reported length of 64, 18 bytes are
        // taken.
        if (status == UsbTransferStatus::eCompleted && m_entry.setup.isDeviceToHost() && m_data != nullptr) {
            m_entry.data.assign(m_data, m_data + std::min<uint32_t>(actualLength, m_entry.setup.wLength));
        }
        if (status == UsbTransferStatus::eNoDevice) m_log.forget(m_entry.location);
        m_log.write(m_entry, m_start);
    }

    RecordingUsbTransport& m_log;
    UsbRequestLogEntry m_entry;
    const GP::Clock::TimePoint m_start;
    uint8_t* m_data;
    UsbTransferListener* m_listener;
    std::atomic<bool> m_ended{false};
};

namespace {

constexpr const char* kHeader = "# lumo-updater request log: one device change or request per line";

class RecordedDevice final : public UsbTransportDevice {
public:
    RecordedDevice(std::shared_ptr<RecordingUsbTransport> log, std::string location,
                   std::unique_ptr<UsbTransportDevice> inner)
        : m_log(std::move(log)), m_location(std::move(location)), m_inner(std::move(inner)) {}

    UsbSubmitResult submitControl(const UsbSetupPacket& setup, uint8_t* data, UsbTransferListener* listener) override {
        UsbRequestLogEntry entry;
        entry.kind = UsbRequestLogEntry::eKind::eRequest;
        entry.location = m_location;
        entry.request = UsbRequestLogEntry::requestName(setup);
        entry.setup = setup;
        auto& transfer = m_log->startTransfer(std::move(entry), data, listener);
        // startTransfer has released the mutex by now, so a transfer that ends before
        // submitControl returns can write its line without a deadlock.
        UsbSubmitResult result = m_inner->submitControl(setup, data, &transfer);
        if (result.completed) transfer.endedAtOnce(result.status, result.actualLength);
        return result;
    }

    void cancel(uint64_t transferId) override { m_inner->cancel(transferId); }

    UsbTransferStatus resetDevice() override {
        UsbRequestLogEntry entry;
        entry.kind = UsbRequestLogEntry::eKind::eReset;
        entry.location = m_location;
        entry.request = ControlCode::name(ControlCode::DfuReset);
        const auto start = GP::Clock::now();
        const UsbTransferStatus status = m_inner->resetDevice();
        entry.result = UsbRequestLogEntry::resultOf(status);
        entry.took = GP::Clock::now() - start;
        if (status == UsbTransferStatus::eNoDevice) m_log->forget(m_location);
        m_log->write(entry, start);
        return status;
    }

private:
    // Shared ownership keeps the transport, and with it the transfer records, alive for as long as
    // a device handle exists.
    std::shared_ptr<RecordingUsbTransport> m_log;
    const std::string m_location;
    // Declared last, so it goes first: it cancels what still runs and tells our records.
    std::unique_ptr<UsbTransportDevice> m_inner;
};

}  // namespace

std::shared_ptr<RecordingUsbTransport> RecordingUsbTransport::create(std::shared_ptr<UsbTransport> inner,
                                                                     const std::string& path, std::string& error) {
    if (!inner) {
        error = "there is no USB transport to record";
        return nullptr;
    }
    auto out = std::make_unique<GP::FileStorage>();
    const std::string header = std::string(kHeader) + '\n';
    if (!out->open(path, GP::IStorage::eModeWrite) || out->write(header.data(), header.size()) != header.size() ||
        !out->flush()) {
        error = "cannot write the request log to " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot reach it. Ownership by a shared_ptr is
    // also what shared_from_this() in open() relies on.
    return std::shared_ptr<RecordingUsbTransport>(new RecordingUsbTransport(std::move(inner), std::move(out)));
}

RecordingUsbTransport::RecordingUsbTransport(std::shared_ptr<UsbTransport> inner, std::unique_ptr<GP::FileStorage> out)
    : m_inner(std::move(inner)), m_start(GP::Clock::now()), m_out(std::move(out)) {}

std::vector<UsbDeviceSummary> RecordingUsbTransport::devices() {
    const auto now = GP::Clock::now();
    std::vector<UsbDeviceSummary> listed = m_inner->devices();
    std::map<std::string, std::string> seen;
    std::vector<UsbRequestLogEntry> changes;
    for (const UsbDeviceSummary& device : listed) {
        UsbRequestLogEntry arrived;
        arrived.kind = UsbRequestLogEntry::eKind::eArrived;
        arrived.location = device.location;
        arrived.device = device;
        // Formatted before the time is set, so an unchanged device gives the same text in every
        // listing and the lines can be compared directly.
        std::string line = arrived.format();
        seen[device.location] = line;
        changes.push_back(std::move(arrived));
    }
    std::lock_guard lock(m_mutex);
    // Departures are written before arrivals. When another device appears at a known location its
    // line differs, so the log shows the old one leaving and then the new one arriving.
    for (const auto& [location, line] : m_listed) {
        auto still = seen.find(location);
        if (still == seen.end() || still->second != line) {
            UsbRequestLogEntry left;
            left.kind = UsbRequestLogEntry::eKind::eLeft;
            left.location = location;
            left.at = now - m_start;
            writeLine(left.format());
        }
    }
    for (UsbRequestLogEntry& arrived : changes) {
        auto before = m_listed.find(arrived.location);
        // Already listed with the same line, so nothing is logged: two identical listings in a row
        // add no lines the second time.
        if (before != m_listed.end() && before->second == seen[arrived.location]) continue;
        arrived.at = now - m_start;
        writeLine(arrived.format());
    }
    m_listed = std::move(seen);
    return listed;
}

ErrorCode RecordingUsbTransport::open(const std::string& location, int claimInterface,
                                      std::unique_ptr<UsbTransportDevice>& device) {
    std::unique_ptr<UsbTransportDevice> inner;
    const ErrorCode result = m_inner->open(location, claimInterface, inner);
    // The caller's pointer is set only when the inner transport delivered a device; otherwise it
    // stays as it was and the result tells why.
    if (inner) device = std::make_unique<RecordedDevice>(shared_from_this(), location, std::move(inner));
    return result;
}

RecordingUsbTransport::Transfer& RecordingUsbTransport::startTransfer(UsbRequestLogEntry entry, uint8_t* data,
                                                                      UsbTransferListener* listener) {
    std::lock_guard lock(m_mutex);
    // Ended records are freed here, under the mutex, and not in their own callback, which would
    // destroy the object still running it. The list holds pointers, so references to the remaining
    // records stay valid.
    m_transfers.remove_if([](const std::unique_ptr<Transfer>& transfer) { return transfer->ended(); });
    return *m_transfers.emplace_back(std::make_unique<Transfer>(*this, std::move(entry), data, listener));
}

void RecordingUsbTransport::write(UsbRequestLogEntry entry, GP::Clock::TimePoint at) {
    std::lock_guard lock(m_mutex);
    // The time is that of the request's start, although the line is written at its end. A request
    // begun 100 ms into the log and ended at 130 ms gets at=100 ms and took=30 ms, and may follow
    // lines with later times.
    entry.at = at - m_start;
    writeLine(entry.format());
}

// Callers hold the mutex, which keeps lines from different threads from mixing.
void RecordingUsbTransport::writeLine(const std::string& line) {
    const std::string text = line + '\n';
    m_out->write(text.data(), text.size());
    m_out->flush();
}

void RecordingUsbTransport::note(const std::string& text) {
    std::lock_guard lock(m_mutex);
    // One line, whatever the text holds.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    writeLine("# " + line);
}

void RecordingUsbTransport::forget(const std::string& location) {
    std::lock_guard lock(m_mutex);
    // No departure line is written here. With the entry gone, the next listing neither reports the
    // device as left nor treats it as known.
    m_listed.erase(location);
}

}  // namespace Orv::Keel2
