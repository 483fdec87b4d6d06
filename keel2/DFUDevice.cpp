#include "keel2/DFUDevice.h"

#include "gp/thread/Interruption.h"
#include "gp/time/Clock.h"
#include "gp/time/PreciseTimers.h"
#include "keel2/ControlCodes.h"
#include "keel2/ControllerMatch.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/DeviceReturnWait.h"
#include "keel2/ErrorCodes.h"
#include "keel2/ProductIds.h"
#include "keel2/Trace.h"
#include "keel2/USBDeviceOSImpl.h"
#include "keel2/drivers/UsbDescriptors.h"
#include "keel2/drivers/UsbSetupPacket.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <optional>

namespace Orv::Keel2 {

namespace {

using namespace std::chrono_literals;

// The bounds of the waits for a device that re-enumerates. After a detach the device gets what a
// 5 s pause and 15 one-second scans would give it; manifestation, manifestationBound().
constexpr auto kPauseAfterClose = 5s;
constexpr int kReconnectScans = 15;
constexpr auto kReconnectScanPeriod = 1s;
constexpr const char* kChannel = "DFUDevice";

// After answers of bwPollTimeout 0 that keep the device busy, the host waits this long before the
// next poll, twice as long after each further one, up to the longest; the first answer is polled
// again at once.
constexpr GP::Clock::Duration kFirstBackOff = 1ms;
constexpr GP::Clock::Duration kLongestBackOff = 64ms;

// A request whose status stage failed in one of these ways may have reached a device that was
// already on its way off the bus: one that detaches at once may never answer at all. A busy or
// refused interface is not among them, since the request never reached the device.
bool deviceMayHaveLeft(ErrorCode result) {
    return result == ErrorCode::kGenFailure || result == ErrorCode::kIoDevice ||
           result == ErrorCode::kDeviceNotConnected || result == ErrorCode::kSemTimeout ||
           result == ErrorCode::kWaitTimeout;
}

// The controller's vendor request for its variant code: wIndex 1, four characters back.
constexpr uint16_t kVariantCodeIndex = 1;
constexpr uint16_t kVariantCodeLength = 4;

// DFUDevice's messages are emitted while the trace level is at most that of errors.
constexpr int kTraceLevel = Trace::eError;

// The pauses between the status polls of one wait: the device's bwPollTimeout, honoured up to
// kLongestPollWait, so a device cannot stall the host with a huge one; a device that asks for no
// pause again and again gets a growing one instead, so the host does not spin on it.
class PollPace {
public:
    GP::Clock::Duration after(const DfuStatus& status) {
        if (status.bwPollTimeout == 0) {
            const GP::Clock::Duration backOff = m_backOff;
            m_backOff =
                m_backOff == GP::Clock::Duration::zero() ? kFirstBackOff : std::min(2 * m_backOff, kLongestBackOff);
            return backOff;
        }
        m_backOff = GP::Clock::Duration::zero();
        return std::min<GP::Clock::Duration>(std::chrono::milliseconds(status.bwPollTimeout),
                                             DFUDevice::kLongestPollWait);
    }

private:
    GP::Clock::Duration m_backOff{};
};

}  // namespace

DFUDevice::DFUDevice(UsbContext context) : USBDevice(std::move(context)), m_block(std::make_unique<DfuBlock>()) {}

DFUDevice::~DFUDevice() = default;

void DFUDevice::onOpened() {
    m_location = DeviceIdentity::locationOf(devicePath());
    std::array<uint8_t, DfuInfo::kSize> bytes{};
    uint32_t received = 0;
    if (osImpl().deviceIoControl(ControlCode::DfuGetInfo, nullptr, 0, bytes.data(), bytes.size(), &received) !=
        ErrorCode::kSuccess) {
        return;
    }
    const DfuInfo info = DfuInfo::fromBytes(bytes);
    m_mode = info.mode;
    m_bmAttributes = info.bmAttributes;
    m_wDetachTimeOut = info.wDetachTimeOut;
    m_wTransferSize = info.wTransferSize;
}

bool DFUDevice::openIfDfuCapable(const std::wstring& path) { return open(path) && m_mode != kModeNotRead; }

bool DFUDevice::detach() {
    m_hostCause = {};
    const ErrorCode result = osImpl().deviceIoControl(ControlCode::DfuDetach, nullptr, 0, nullptr, 0, nullptr);
    // A device that detaches at once may leave before the status stage: whether it worked shows
    // when reconnectInDfuMode looks for it.
    if (result == ErrorCode::kSuccess || deviceMayHaveLeft(result)) return true;
    m_hostCause = DfuHostCause::requestFailed(result);
    return false;
}

// ---- Waiting for DFU mode

bool DFUDevice::reconnectInDfuMode() {
    if (isOpen() && m_mode == kModeDfu) return true;
    const USBDeviceInfo kept = info();
    const uint16_t base = runtimeProductIdOf(kept.productId);
    const USBDeviceFilter* catalogFilter = DeviceCatalog::findFilter(kept.vendorId, base, USBDeviceFilter::Dfu);
    if (catalogFilter == nullptr) return false;
    GP::Clock::Duration bound = kReconnectScans * kReconnectScanPeriod;
    if (isOpen()) {
        close();
        bound += kPauseAfterClose;
    }
    USBDeviceFilter filter = *catalogFilter;
    filter.productId = dfuModeProductIdOf(base);
    // The controller is found again by its serial number, or by its port when it reports none
    // (or another one) in DFU mode.
    const ControllerMatch controller(kept.serialNumber, m_location);
    DeviceReturnWait wait(filter, bound, context());
    while (wait.next()) {
        std::vector<ControllerMatch::tCandidate> found;
        wait.scanSettled([&](const USBDeviceOSHandle& handle, const USBDeviceFilter& scanned) {
            auto identity = DeviceIdentity::readIdentity(handle.path, scanned.kind, true, context());
            if (identity) found.push_back({handle.path, identity->serialNumber});
        });
        if (auto chosen = controller.choose(found); chosen && open(chosen->path)) return true;
    }
    return false;
}

// ---- Requests

uint32_t DFUDevice::readVariantCode() {
    std::array<uint8_t, kVariantCodeLength> code{};
    ControlSetup setup{};
    setup.bmRequestType = UsbRequestType::VendorDeviceIn;
    setup.bRequest = UsbRequest::VendorVariantCode;
    setup.wValue = 0;
    setup.wIndex = kVariantCodeIndex;
    setup.wLength = kVariantCodeLength;
    setup.data = code.data();
    if (controlTransfer(setup) != ErrorCode::kSuccess || setup.transferred != kVariantCodeLength) return 0;
    // The first byte received is the most significant, so the code reads as its characters.
    return (static_cast<uint32_t>(code[0]) << 24) | (static_cast<uint32_t>(code[1]) << 16) |
           (static_cast<uint32_t>(code[2]) << 8) | code[3];
}

bool DFUDevice::getStatus(DfuStatus& status) { return requestStatus(status, 0, nullptr) == ErrorCode::kSuccess; }

ErrorCode DFUDevice::requestStatus(DfuStatus& status, uint32_t timeoutMs, uint32_t* received) {
    std::array<uint8_t, DfuStatus::kSize> bytes{};
    uint32_t length = 0;
    ErrorCode result =
        osImpl().deviceIoControl(ControlCode::DfuGetStatus, nullptr, 0, bytes.data(), bytes.size(), &length, timeoutMs);
    if (received != nullptr) *received = length;
    // A short answer leaves the record's last bytes zero, which would read as OK in appIDLE.
    if (result == ErrorCode::kSuccess && length < DfuStatus::kSize) result = ErrorCode::kInvalidData;
    if (result == ErrorCode::kSuccess) status = DfuStatus::fromBytes(bytes);
    return result;
}

bool DFUDevice::pollStatus(DfuStatus& status) {
    // A device may hold back its answer while it erases; the wait has an end all the same.
    constexpr auto kTimeoutMs =
        static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(kLongestStatusAnswer).count());
    uint32_t received = 0;
    const ErrorCode result = requestStatus(status, kTimeoutMs, &received);
    if (result == ErrorCode::kInvalidData) {
        m_hostCause = {DfuHostCause::eKind::eShortStatus, received};
        return false;
    }
    return succeeded(result);
}

bool DFUDevice::giveUp(DfuStatus& status, DfuHostCause cause) {
    status.bStatus = DfuStatusCode::errUNKNOWN;
    m_hostCause = cause;
    return false;
}

bool DFUDevice::succeeded(ErrorCode result) {
    if (result != ErrorCode::kSuccess) m_hostCause = DfuHostCause::requestFailed(result);
    return result == ErrorCode::kSuccess;
}

bool DFUDevice::abort() {
    // DFU 1.1 accepts no ABORT in dfuERROR: there the error is cleared, which ends in dfuIDLE too.
    DfuStatus current;
    if (getStatus(current) && current.bState == DfuState::dfuERROR) return clearStatus();
    return osImpl().deviceIoControl(ControlCode::DfuAbort, nullptr, 0, nullptr, 0, nullptr) == ErrorCode::kSuccess;
}

bool DFUDevice::clearStatus() {
    return osImpl().deviceIoControl(ControlCode::DfuClearStatus, nullptr, 0, nullptr, 0, nullptr) ==
           ErrorCode::kSuccess;
}

bool DFUDevice::reset() {
    if (isOpen() && m_mode == kModeRuntime) return true;
    return osImpl().deviceIoControl(ControlCode::DfuReset, nullptr, 0, nullptr, 0, nullptr) == ErrorCode::kSuccess;
}

// ---- Download

bool DFUDevice::stopRequested() { return GP::stopRequested(); }

bool DFUDevice::sendDownload(uint16_t blockNumber, uint16_t length) {
    m_block->setHeader(blockNumber, length);
    return succeeded(osImpl().deviceIoControl(ControlCode::DfuDownload, m_block->bytes.data(), DfuBlock::kSize, nullptr,
                                              0, nullptr));
}

bool DFUDevice::pollUntilBlockDone(DfuStatus& status, eBlockKind kind) {
    PollPace pace;
    const GP::Clock::TimePoint busyUntil = context().clock->now() + kBlockBusyBound;
    for (;;) {
        if (stopRequested()) return giveUp(status, {DfuHostCause::eKind::eStopRequested});
        if (!pollStatus(status) || status.bStatus != DfuStatusCode::OK) return false;
        switch (status.bState) {
        case DfuState::dfuDNBUSY:
            if (context().clock->now() >= busyUntil) return giveUp(status, {DfuHostCause::eKind::eBusyTooLong});
            context().pause(pace.after(status));
            break;
        case DfuState::dfuDNLOAD_IDLE:
        case DfuState::dfuMANIFEST_SYNC:
        case DfuState::dfuMANIFEST:
        case DfuState::dfuMANIFEST_WAIT_RESET: return true;
        // A tolerant device may have manifested by the status after the empty block.
        case DfuState::dfuIDLE: return kind == eBlockKind::eFinal;
        default: return false;
        }
    }
}

bool DFUDevice::startInDfuIdle(DfuStatus& status) {
    // A device whose last update failed may still sit in dfuERROR, one whose download was broken
    // off in the middle of one: bring it back to dfuIDLE, as DFU 1.1 allows from each state.
    auto readStatus = [&] {
        if (pollStatus(status)) return true;
        status = DfuStatus{};
        return giveUp(status, m_hostCause);  // the failed request's cause
    };
    if (!readStatus()) return false;
    if (status.bState == DfuState::dfuERROR) {
        // Whether the error was cleared shows in the status read next.
        (void)clearStatus();
        if (!readStatus()) return false;
    }
    if (status.bState != DfuState::dfuIDLE) {
        // Whether the abort took shows in the status read next.
        (void)osImpl().deviceIoControl(ControlCode::DfuAbort, nullptr, 0, nullptr, 0, nullptr);
        if (!readStatus()) return false;
    }
    // Still not idle: the download fails with the device's own status.
    return status.bState == DfuState::dfuIDLE;
}

bool DFUDevice::sendBlock(uint16_t blockNumber, uint16_t length, DfuStatus& status) {
    if (stopRequested()) return giveUp(status, {DfuHostCause::eKind::eStopRequested});
    if (!sendDownload(blockNumber, length)) return false;
    if (!pollUntilBlockDone(status, eBlockKind::eData)) return false;
    m_bytesDownloaded.fetch_add(length, std::memory_order_relaxed);
    return true;
}

bool DFUDevice::sendFinalBlock(uint16_t blockNumber, DfuStatus& status) {
    if (!(m_bmAttributes & UsbDescriptors::kDfuManifestationTolerant)) {
        // A device that is not manifestation tolerant may leave the bus right after the empty
        // block, so its status is not polled here.
        if (sendDownload(blockNumber, 0)) return true;
        return giveUp(status, m_hostCause);  // the failed request's cause
    }
    return sendDownload(blockNumber, 0) && pollUntilBlockDone(status, eBlockKind::eFinal);
}

bool DFUDevice::download(const uint8_t* image, uint32_t size, DfuStatus& status) {
    // The pauses of a download are not interruption points: a stop request is honoured at block
    // boundaries and polls only, where the device is in a known state.
    GP::InterruptionDisabled uninterruptible;
    // The poll pauses of a fast device are a millisecond or two: late wake-ups would add a few
    // percent to every block.
    GP::PreciseTimers::enableForCurrentThread();
    status = DfuStatus{};
    m_hostCause = {};
    m_bytesDownloaded.store(0, std::memory_order_relaxed);
    if (image == nullptr || size == 0) {
        status.bStatus = DfuStatusCode::errTARGET;
        return false;
    }
    if (m_mode != kModeDfu) {
        status.bStatus = DfuStatusCode::errWRITE;
        return false;
    }
    const uint32_t transferSize = m_wTransferSize;
    if (transferSize == 0 || transferSize > kLargestTransferSize) {
        if (Trace::level() <= kTraceLevel) {
            Trace::report(Trace::eError, "%s: Unsupported wTransferSize (%d)\n", kChannel, transferSize);
        }
        return giveUp(status, {DfuHostCause::eKind::eUnsupportedTransferSize, transferSize});
    }

    if (!startInDfuIdle(status)) return false;

    // A block is as long as the device takes and the transport carries: libusb refuses control
    // transfers longer than 4096 bytes, while a device may ask for up to 8191. DFU 1.1 lets the
    // host send shorter blocks; their numbers run on as usual.
    const uint32_t blockSize = std::min<uint32_t>(transferSize, osImpl().largestControlData());
    if (blockSize == 0) {
        // Closed meanwhile: nothing carries a block.
        return giveUp(status, DfuHostCause::requestFailed(ErrorCode::kInvalidHandle));
    }
    const uint32_t fullBlocks = size / blockSize;
    const uint32_t rest = size % blockSize;
    for (uint32_t i = 0; i < fullBlocks; ++i) {
        std::memcpy(m_block->data(), image + i * blockSize, blockSize);
        if (!sendBlock(static_cast<uint16_t>(i), static_cast<uint16_t>(blockSize), status)) return false;
    }
    if (rest > 0) {
        std::memcpy(m_block->data(), image + fullBlocks * blockSize, rest);
        if (!sendBlock(static_cast<uint16_t>(fullBlocks), static_cast<uint16_t>(rest), status)) return false;
    }
    // The empty block carries the number of the last partial block, not one more.
    if (!sendFinalBlock(static_cast<uint16_t>(fullBlocks), status)) return false;
    if (!manifest(status)) return false;
    m_hostCause = {};  // what the host met on the way did not stop the update
    return true;
}

GP::Clock::Duration DFUDevice::manifestationBound() const {
    return std::chrono::milliseconds(m_wDetachTimeOut) + kManifestationAllowance;
}

bool DFUDevice::manifest(DfuStatus& status) {
    const bool tolerant = (m_bmAttributes & UsbDescriptors::kDfuManifestationTolerant) != 0;
    const bool willDetach = (m_bmAttributes & UsbDescriptors::kDfuWillDetach) != 0;
    uint8_t state = DfuState::dfuERROR;
    uint32_t received = 0;
    // Without an answer the state stays dfuERROR, which the loop below treats as such.
    (void)osImpl().deviceIoControl(ControlCode::DfuGetState, nullptr, 0, &state, kDfuStateSize, &received);

    bool backInRuntimeMode = false;
    PollPace pace;
    // The controller that comes back in run-time mode: by its serial number, else by its port.
    const ControllerMatch controller(info().serialNumber, m_location);
    const USBDeviceFilter* runtime =
        DeviceCatalog::findFilterByProductId(runtimeProductIdOf(info().productId), USBDeviceFilter::Dfu);
    const GP::Clock::TimePoint deadline = context().clock->now() + manifestationBound();
    // Set once the device is expected to leave the bus and come back in run-time mode.
    std::optional<DeviceReturnWait> comingBack;
    auto expectReturn = [&] {
        if (comingBack) return;
        if (runtime == nullptr) {
            giveUp(status, {DfuHostCause::eKind::eUnknownProduct});  // the catalog cannot look for it
            return;
        }
        comingBack.emplace(*runtime, deadline - context().clock->now(), context());
    };

    for (;;) {
        if (status.bStatus != DfuStatusCode::OK) return false;
        if (backInRuntimeMode) {
            status.bState = DfuState::dfuMANIFEST_WAIT_RESET;
            return true;
        }
        if (stopRequested()) {
            giveUp(status, {DfuHostCause::eKind::eStopRequested});
            continue;
        }
        if (context().clock->now() >= deadline || (comingBack && !comingBack->next())) {
            giveUp(status, {DfuHostCause::eKind::eManifestationBound,
                            static_cast<uint32_t>(
                                std::chrono::duration_cast<std::chrono::milliseconds>(manifestationBound()).count())});
            continue;
        }
        if (comingBack) {
            std::vector<ControllerMatch::tCandidate> found;
            comingBack->scanSettled([&](const USBDeviceOSHandle& handle, const USBDeviceFilter&) {
                if (auto candidate = runtimeCandidate(handle.path)) found.push_back(*candidate);
            });
            if (auto chosen = controller.choose(found)) {
                // Now open in run-time mode; onOpened reloads the DFU info. The device is back
                // whether or not this open succeeds, and reset and close follow either way.
                close();
                (void)open(chosen->path);
                backInRuntimeMode = true;
            }
            continue;
        }
        switch (state) {
        case DfuState::appIDLE:
            status.bState = state;
            status.bStatus = DfuStatusCode::OK;
            return true;
        case DfuState::dfuIDLE: return pollStatus(status) && status.bStatus == DfuStatusCode::OK;
        case DfuState::dfuMANIFEST_SYNC:
            if (pollStatus(status)) {
                if (status.bStatus != DfuStatusCode::OK) return false;
                state = status.bState;
            } else {
                state = DfuState::dfuMANIFEST;
            }
            break;
        case DfuState::dfuMANIFEST:
            if (!tolerant && willDetach) {
                // The device reboots into its new firmware by itself.
                expectReturn();
                break;
            }
            // The device's own poll time-out, paced as between blocks.
            context().pause(pace.after(status));
            if (pollStatus(status)) {
                if (status.bStatus == DfuStatusCode::OK) state = status.bState;
            } else if (tolerant) {
                giveUp(status, m_hostCause);  // the failed request's cause
            } else {
                // Gone from the bus (it reboots after all), or silent until the USB reset it waits
                // for: the reset does no harm to a device that has left, and whether it comes back
                // is what counts.
                (void)osImpl().deviceIoControl(ControlCode::DfuReset, nullptr, 0, nullptr, 0, nullptr);
                expectReturn();
            }
            break;
        case DfuState::dfuMANIFEST_WAIT_RESET:
            // Manifested, waiting for the USB reset that DFU 1.1 asks the host for; then the
            // device comes back in run-time mode, which is what counts.
            (void)osImpl().deviceIoControl(ControlCode::DfuReset, nullptr, 0, nullptr, 0, nullptr);
            expectReturn();
            break;
        default: giveUp(status, {DfuHostCause::eKind::eUnexpectedState, state}); break;
        }
    }
}

std::optional<ControllerMatch::tCandidate> DFUDevice::runtimeCandidate(const std::wstring& path) const {
    std::unique_ptr<DriverHandle> handle;
    if (DeviceIdentity::openPath(path, handle, context()) != ErrorCode::kSuccess) return std::nullopt;
    auto identity = DeviceIdentity::readDescriptorIdentity(*handle, true);
    if (!identity || identity->productId != runtimeProductIdOf(info().productId)) return std::nullopt;
    return ControllerMatch::tCandidate{path, identity->serialNumber};
}

}  // namespace Orv::Keel2
