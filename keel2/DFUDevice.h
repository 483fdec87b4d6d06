#pragma once

#include "gp/time/Clock.h"
#include "keel2/ControllerMatch.h"
#include "keel2/DfuHostCause.h"
#include "keel2/DfuRecords.h"
#include "keel2/USBDevice.h"
#include "keel2/USBDeviceFilter.h"
#include "keel2/USBDeviceOSHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Orv::Keel2 {

// The controller as the update talks to it: a USBDevice served by the vendor DFU driver in both
// of its modes, with the requests of DFU 1.1 and the vendor request for the variant code.
//
// download() runs on the update's worker thread. Its pauses cannot be interrupted, but it checks
// for a stop request of that thread (GP::stopRequested) at every block boundary and
// every status poll, and then ends with bStatus errUNKNOWN, so a worker that is told to stop is
// never stuck in a long download.
class DFUDevice : public USBDevice {
public:
    static constexpr uint8_t kModeNotRead = 0;
    static constexpr uint8_t kModeRuntime = 1;
    static constexpr uint8_t kModeDfu = 2;
    static constexpr uint32_t kLargestTransferSize = 8191;
    // The waits of a download, each with an end that the device cannot move. bwPollTimeout is
    // honoured up to kLongestPollWait; a GETSTATUS answer may come up to kLongestStatusAnswer
    // late (a device that holds the bus while it erases); a block may keep the device in
    // dfuDNBUSY for kBlockBusyBound, after which the download fails.
    static constexpr GP::Clock::Duration kLongestPollWait = std::chrono::seconds(5);
    static constexpr GP::Clock::Duration kLongestStatusAnswer = std::chrono::seconds(6);
    static constexpr GP::Clock::Duration kBlockBusyBound = std::chrono::seconds(30);
    // Manifestation ends within the device's wDetachTimeOut (milliseconds, as DFU 1.1 counts
    // it) and this allowance, for a status answer that never comes, the reset and the reboot.
    static constexpr GP::Clock::Duration kManifestationAllowance = std::chrono::seconds(30);

    explicit DFUDevice(UsbContext context = {});
    ~DFUDevice() override;

    void onOpened() override;

    // Opens the path; true when the device is open and answered the DFU info request. A device
    // that opens without answering stays open.
    [[nodiscard]] bool openIfDfuCapable(const std::wstring& path);
    // True when the device took the request, or when its status stage failed (or never came) in
    // a way that a device already leaving the bus explains; reconnectInDfuMode tells whether it
    // came back. False at once when the interface is held by another program or refused to
    // this one (hostCause() says which).
    [[nodiscard]] bool detach();
    // After a detach: closes the device and looks for the DFU-mode product id with the same
    // serial number (or, when it reports none or another one, on the same port) whenever an
    // interface of the vendor arrives, and every 250 ms otherwise; opens what it finds once it
    // has settled. Gives up after what a 5 s pause and 15 one-second scans would take.
    [[nodiscard]] bool reconnectInDfuMode();
    // The four-character hardware variant code, big-endian; 0 when it cannot be read.
    [[nodiscard]] uint32_t readVariantCode();
    // Brings the device to dfuIDLE (clearing dfuERROR, aborting anything else), downloads an
    // image block by block (blocks of wTransferSize, or of the largest control transfer the
    // transport carries when that is shorter) and follows manifestation until the device is back: reopened in
    // run-time mode, or finished in dfuIDLE when it is manifestation tolerant. A device that
    // waits in dfuMANIFEST-WAIT-RESET gets the USB reset it waits for. `status` holds the cause
    // of a failure.
    [[nodiscard]] bool download(const uint8_t* image, uint32_t size, DfuStatus& status);
    [[nodiscard]] bool getStatus(DfuStatus& status);
    // Ends a download: ABORT, or CLRSTATUS for a device in dfuERROR, where DFU 1.1 forbids ABORT.
    [[nodiscard]] bool abort();
    // True at once in run-time mode; otherwise makes the device leave DFU mode.
    [[nodiscard]] bool reset();

    uint8_t mode() const { return m_mode; }
    uint8_t bmAttributes() const { return m_bmAttributes; }
    uint16_t wDetachTimeOut() const { return m_wDetachTimeOut; }
    uint16_t wTransferSize() const { return m_wTransferSize; }
    // What ended the last detach or download that failed on the host's side; eNone when the
    // device's own status explains it, or nothing failed.
    const DfuHostCause& hostCause() const { return m_hostCause; }
    // The port of the last open, kept after close: the device is looked for there again when it
    // reports no serial number, or another one, after it re-enumerates.
    const std::string& location() const { return m_location; }
    // Image bytes that the current or last download has handed to the device; readable from
    // any thread while the download runs.
    uint32_t bytesDownloaded() const { return m_bytesDownloaded.load(std::memory_order_relaxed); }
    // How long the download follows manifestation before it gives up.
    GP::Clock::Duration manifestationBound() const;

private:
    enum class eBlockKind { eData, eFinal };

    [[nodiscard]] bool clearStatus();
    bool startInDfuIdle(DfuStatus& status);
    bool sendBlock(uint16_t blockNumber, uint16_t length, DfuStatus& status);
    bool pollUntilBlockDone(DfuStatus& status, eBlockKind kind);
    bool sendFinalBlock(uint16_t blockNumber, DfuStatus& status);
    bool manifest(DfuStatus& status);
    // The device of a path as a candidate for this one back in run-time mode: its serial
    // number, when it answers with the run-time product id.
    std::optional<ControllerMatch::tCandidate> runtimeCandidate(const std::wstring& path) const;
    // The requests of a download: a request that fails becomes the host cause of the failure.
    bool sendDownload(uint16_t blockNumber, uint16_t length);
    bool pollStatus(DfuStatus& status);
    bool succeeded(ErrorCode result);
    // The host ends the download: errUNKNOWN in the device's record, and the cause beside it.
    bool giveUp(DfuStatus& status, DfuHostCause cause);
    // GETSTATUS with a time-out (0: the default); an answer shorter than the record is
    // ErrorCode::kInvalidData. `received` tells how many bytes came.
    ErrorCode requestStatus(DfuStatus& status, uint32_t timeoutMs, uint32_t* received);
    static bool stopRequested();

    uint8_t m_mode = 0;
    uint8_t m_bmAttributes = 0;
    uint16_t m_wDetachTimeOut = 0;
    uint16_t m_wTransferSize = 0;
    DfuHostCause m_hostCause;
    std::string m_location;
    // One block record, reused for every block of every download.
    std::unique_ptr<DfuBlock> m_block;
    std::atomic<uint32_t> m_bytesDownloaded{0};
};

}  // namespace Orv::Keel2
