#include "keel2/DFUDevice.h"

#include "gp/time/Clock.h"
#include "gp/time/PreciseTimers.h"
#include "keel2/ControlCodes.h"
#include "keel2/DeviceCatalog.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"
#include "keel2/ProductIds.h"
#include "keel2/Trace.h"
#include "keel2/USBDeviceFactory.h"
#include "keel2/USBDeviceOSImpl.h"
#include "keel2/drivers/UsbDescriptors.h"

#include <boost/thread/thread.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace Orv::Keel2 {

namespace {

using namespace std::chrono_literals;

constexpr auto kPauseAfterClose = 5s;
constexpr auto kScanInterval = 1s;
constexpr int kReconnectScans = 15;
constexpr uint32_t kPollCapMs = 1000;
constexpr const char* kChannel = "DFUDevice";

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Pauses are measured on the program clock: sleep until now + duration.
void pause(GP::Clock::Duration duration) {
    if (duration > GP::Clock::Duration::zero()) GP::Clock::sleepUntil(GP::Clock::now() + duration);
}

}  // namespace

DFUDevice::DFUDevice() : m_block(std::make_unique<DfuBlock>()) {}

DFUDevice::~DFUDevice() = default;

void DFUDevice::onOpened() {
    std::array<uint8_t, DfuInfo::kSize> info{};
    uint32_t received = 0;
    if (osImpl().deviceIoControl(ControlCode::DfuGetInfo, nullptr, 0, info.data(), info.size(), &received) !=
        ErrorCode::kSuccess) {
        return;
    }
    m_mode = info[0];
    m_bmAttributes = info[1];
    m_wDetachTimeOut = le16(&info[2]);
    m_wTransferSize = le16(&info[4]);
}

bool DFUDevice::openIfDfuCapable(const std::wstring& path) { return open(path) && m_mode != kModeNotRead; }

bool DFUDevice::detach() {
    return osImpl().deviceIoControl(ControlCode::DfuDetach, nullptr, 0, nullptr, 0, nullptr) == ErrorCode::kSuccess;
}

// ---- Waiting for DFU mode

bool DFUDevice::reconnectInDfuMode() {
    if (isOpen() && m_mode == kModeDfu) return true;
    const USBDeviceInfo kept = info();
    const uint16_t base = runtimeProductIdOf(kept.productId);
    const USBDeviceFilter* catalogFilter = DeviceCatalog::findFilter(kept.vendorId, base, USBDeviceFilter::Dfu);
    if (catalogFilter == nullptr) return false;
    if (isOpen()) {
        close();
        pause(kPauseAfterClose);
    }
    USBDeviceFilter filter = *catalogFilter;
    filter.productId = dfuModeProductIdOf(base);
    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& found, const USBDeviceFilter& scanned) {
            openIfSameSerialInDfuMode(found, scanned, kept.serialNumber);
        },
        nullptr);
    for (int scan = 0; scan < kReconnectScans; ++scan) {
        pause(kScanInterval);
        factory.scan(filter, false);
        factory.stop();
        if (isOpen()) return true;
    }
    return false;
}

void DFUDevice::openIfSameSerialInDfuMode(const USBDeviceOSHandle& found, const USBDeviceFilter& filter,
                                          const std::string& keptSerial) {
    if (isOpen()) return;
    if (keptSerial.empty()) {
        open(found.path);
        return;
    }
    auto identity = DeviceIdentity::readIdentity(found.path, filter.kind, true);
    if (identity && identity->serialNumber == keptSerial) open(found.path);
}

// ---- Requests

uint32_t DFUDevice::readVariantCode() {
    std::array<uint8_t, 4> code{};
    ControlSetup setup{0xC0, 0xB3, 0, 1, 4, code.data(), 0};
    if (controlTransfer(setup) != ErrorCode::kSuccess || setup.transferred != 4) return 0;
    // The first byte received is the most significant, so the code reads as its characters.
    return (static_cast<uint32_t>(code[0]) << 24) | (static_cast<uint32_t>(code[1]) << 16) |
           (static_cast<uint32_t>(code[2]) << 8) | code[3];
}

bool DFUDevice::getStatus(DfuStatus& status) {
    std::array<uint8_t, DfuStatus::kSize> bytes{};
    uint32_t received = 0;
    if (osImpl().deviceIoControl(ControlCode::DfuGetStatus, nullptr, 0, bytes.data(), bytes.size(), &received) !=
        ErrorCode::kSuccess) {
        return false;
    }
    status = DfuStatus::fromBytes(bytes);
    return true;
}

bool DFUDevice::abort() {
    return osImpl().deviceIoControl(ControlCode::DfuAbort, nullptr, 0, nullptr, 0, nullptr) == ErrorCode::kSuccess;
}

bool DFUDevice::reset() {
    if (isOpen() && m_mode == kModeRuntime) return true;
    return osImpl().deviceIoControl(ControlCode::DfuReset, nullptr, 0, nullptr, 0, nullptr) == ErrorCode::kSuccess;
}

// ---- Download

bool DFUDevice::stopRequested() { return boost::this_thread::interruption_requested(); }

uint32_t DFUDevice::sendDownload(uint16_t blockNumber, uint16_t length) {
    m_block->setHeader(blockNumber, length);
    return osImpl().deviceIoControl(ControlCode::DfuDownload, m_block->bytes.data(), DfuBlock::kSize, nullptr, 0,
                                    nullptr);
}

bool DFUDevice::pollUntilBlockDone(DfuStatus& status) {
    for (;;) {
        if (stopRequested()) {
            status.bStatus = DfuStatusCode::errUNKNOWN;
            return false;
        }
        if (!getStatus(status) || status.bStatus != DfuStatusCode::OK) return false;
        switch (status.bState) {
        case DfuState::dfuDNBUSY:
            // A slow device never stalls the loop for longer than a second per poll.
            pause(std::chrono::milliseconds(std::min(status.bwPollTimeout, kPollCapMs)));
            break;
        case DfuState::dfuDNLOAD_IDLE:
        case DfuState::dfuMANIFEST_SYNC:
        case DfuState::dfuMANIFEST:
        case DfuState::dfuMANIFEST_WAIT_RESET: return true;
        default: return false;
        }
    }
}

bool DFUDevice::sendBlock(uint16_t blockNumber, uint16_t length, DfuStatus& status) {
    if (stopRequested()) {
        status.bStatus = DfuStatusCode::errUNKNOWN;
        return false;
    }
    if (sendDownload(blockNumber, length) != ErrorCode::kSuccess) return false;
    if (!pollUntilBlockDone(status)) return false;
    m_bytesDownloaded.fetch_add(length, std::memory_order_relaxed);
    return true;
}

bool DFUDevice::sendFinalBlock(uint16_t blockNumber, DfuStatus& status) {
    if (!(m_bmAttributes & UsbDescriptors::kDfuManifestationTolerant)) {
        // A device that is not manifestation tolerant may leave the bus right after the empty
        // block, so its status is not polled here.
        if (sendDownload(blockNumber, 0) == ErrorCode::kSuccess) return true;
        status.bStatus = DfuStatusCode::errUNKNOWN;
        return false;
    }
    return sendDownload(blockNumber, 0) == ErrorCode::kSuccess && pollUntilBlockDone(status);
}

bool DFUDevice::download(const uint8_t* image, uint32_t size, DfuStatus& status) {
    // The pauses of a download are not interruption points: a stop request is honoured at block
    // boundaries and polls only, where the device is in a known state.
    boost::this_thread::disable_interruption uninterruptible;
    // The poll pauses of a fast device are a millisecond or two: late wake-ups would add a few
    // percent to every block.
    GP::PreciseTimers::enableForCurrentThread();
    status = DfuStatus{};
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
        status.bStatus = DfuStatusCode::errUNKNOWN;
        if (Trace::level() <= 2) {
            Trace::report(Trace::Error, "%s: Unsupported wTransferSize (%d)\n", kChannel, transferSize);
        }
        return false;
    }

    const uint32_t fullBlocks = size / transferSize;
    const uint32_t rest = size % transferSize;
    for (uint32_t i = 0; i < fullBlocks; ++i) {
        std::memcpy(m_block->data(), image + i * transferSize, transferSize);
        if (!sendBlock(static_cast<uint16_t>(i), static_cast<uint16_t>(transferSize), status)) return false;
    }
    if (rest > 0) {
        std::memcpy(m_block->data(), image + fullBlocks * transferSize, rest);
        if (!sendBlock(static_cast<uint16_t>(fullBlocks), static_cast<uint16_t>(rest), status)) return false;
    }
    // The empty block carries the number of the last partial block, not one more.
    if (!sendFinalBlock(static_cast<uint16_t>(fullBlocks), status)) return false;
    return manifest(status);
}

bool DFUDevice::manifest(DfuStatus& status) {
    const bool tolerant = (m_bmAttributes & UsbDescriptors::kDfuManifestationTolerant) != 0;
    uint8_t state = DfuState::dfuERROR;
    uint32_t received = 0;
    osImpl().deviceIoControl(ControlCode::DfuGetState, nullptr, 0, &state, 1, &received);

    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& found, const USBDeviceFilter&) {
            if (reopenIfBackInRuntimeMode(found)) state = DfuState::dfuMANIFEST_WAIT_RESET;
        },
        nullptr);
    const auto period = tolerant ? 1s : 10s;
    std::chrono::seconds elapsed{0};
    for (;;) {
        if (status.bStatus != DfuStatusCode::OK) return false;
        switch (state) {
        case DfuState::appIDLE:
        case DfuState::dfuMANIFEST_WAIT_RESET:
            status.bState = state;
            status.bStatus = DfuStatusCode::OK;
            return true;
        case DfuState::dfuIDLE: return getStatus(status) && status.bStatus == DfuStatusCode::OK;
        case DfuState::dfuMANIFEST_SYNC:
            if (getStatus(status) && status.bStatus != DfuStatusCode::OK) return false;
            state = DfuState::dfuMANIFEST;
            break;
        case DfuState::dfuMANIFEST:
            if (stopRequested()) {
                status.bStatus = DfuStatusCode::errUNKNOWN;
                break;
            }
            pause(period);
            if (tolerant) {
                if (!getStatus(status)) {
                    status.bStatus = DfuStatusCode::errUNKNOWN;
                } else if (status.bStatus == DfuStatusCode::OK) {
                    state = status.bState;
                }
            } else if (elapsed.count() > m_wDetachTimeOut) {
                status.bStatus = DfuStatusCode::errUNKNOWN;
            } else if (const USBDeviceFilter* runtime = DeviceCatalog::findFilterByProductId(
                           runtimeProductIdOf(info().productId), USBDeviceFilter::Dfu)) {
                factory.scan(*runtime, false);
                factory.stop();
            }
            elapsed += period;
            break;
        default: status.bStatus = DfuStatusCode::errUNKNOWN; break;
        }
    }
}

bool DFUDevice::reopenIfBackInRuntimeMode(const USBDeviceOSHandle& found) {
    std::unique_ptr<DriverHandle> handle;
    if (DeviceIdentity::openPath(found.path, handle) != ErrorCode::kSuccess) return false;
    auto identity = DeviceIdentity::readDescriptorIdentity(*handle, true);
    handle.reset();
    if (!identity || identity->productId != runtimeProductIdOf(info().productId) ||
        identity->serialNumber != info().serialNumber) {
        return false;
    }
    // Now open in run-time mode; onOpened reloads the DFU info. The device is back whether or
    // not this open succeeds, and reset and close follow either way.
    close();
    open(found.path);
    return true;
}

}  // namespace Orv::Keel2
