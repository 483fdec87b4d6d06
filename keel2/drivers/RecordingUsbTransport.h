#pragma once

#include "gp/storage/FileStorage.h"
#include "gp/time/Clock.h"
#include "keel2/drivers/UsbRequestLogEntry.h"
#include "keel2/drivers/UsbTransport.h"

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace Orv::Keel2 {

// Writes a replayable request log of everything that passes through another transport: the
// devices as the host's listings see them come and go, and every control transfer and reset
// with its answer. Put in front of the libusb transport it lets a user with a misbehaving
// controller send what really happened; in front of the simulated bus it records the logs the
// replay tests play back. Every line is flushed as it is written, so a hang or a crash of the
// program still leaves the log up to that point.
class RecordingUsbTransport : public UsbTransport, public std::enable_shared_from_this<RecordingUsbTransport> {
public:
    // Nothing when the file cannot be written; `error` then says why.
    static std::shared_ptr<RecordingUsbTransport> create(std::shared_ptr<UsbTransport> inner, const std::string& path,
                                                         std::string& error);
    RecordingUsbTransport(const RecordingUsbTransport&) = delete;
    RecordingUsbTransport& operator=(const RecordingUsbTransport&) = delete;

    std::vector<UsbDeviceSummary> devices() override;
    uint16_t largestControlData() const override { return m_inner->largestControlData(); }
    ErrorCode open(const std::string& location, int claimInterface,
                   std::unique_ptr<UsbTransportDevice>& device) override;

    // ---- Used by the recorded device handles

    class Transfer;
    // The record of one transfer, which stands in for the host's listener. Records belong to
    // the transport, not to a handle, so one is never freed while its end is being told; ended
    // ones are freed when the next one starts.
    Transfer& startTransfer(UsbRequestLogEntry entry, uint8_t* data, UsbTransferListener* listener);
    // Stamps the entry with the program time since the log began and writes it.
    void write(UsbRequestLogEntry entry, GP::Clock::TimePoint at);
    // A request answered "gone": the device has left, so it is new when a listing shows it again.
    void forget(const std::string& location);

    // A comment line for the reader of the log (what the program made of the conversation);
    // a replay skips it.
    void note(const std::string& text);

private:
    RecordingUsbTransport(std::shared_ptr<UsbTransport> inner, std::unique_ptr<GP::FileStorage> out);
    // One line, flushed at once.
    void writeLine(const std::string& line);

    std::shared_ptr<UsbTransport> m_inner;
    const GP::Clock::TimePoint m_start;
    std::mutex m_mutex;
    // Opened by the storage layer, so a program started meanwhile (a browser) does not inherit it.
    std::unique_ptr<GP::FileStorage> m_out;
    std::map<std::string, std::string> m_listed;  // location -> its Arrived line without the time
    std::list<std::unique_ptr<Transfer>> m_transfers;
};

}  // namespace Orv::Keel2
