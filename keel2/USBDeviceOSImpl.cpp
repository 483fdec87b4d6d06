/*
 * Holds the open driver handle and runs requests on it with a timeout. deviceIoControl() lends the
 * calling thread's record to the handle, returns directly if the request has already ended, and
 * otherwise waits for its completion, the abort event or the end of the time. The identity and the
 * driver version are read through the same handle, and the version is cached until close().
 */
#include "keel2/USBDeviceOSImpl.h"

#include "gp/time/Clock.h"
#include "keel2/ControlCodes.h"
#include "keel2/DeviceIdentity.h"
#include "keel2/ErrorCodes.h"
#include "keel2/LittleEndian.h"
#include "keel2/Trace.h"

#include <array>
#include <chrono>

namespace Orv::Keel2 {

namespace {

constexpr const char* kChannel = "USBDevice";

// The two messages of the I/O routine are debugging aids for one channel.
bool traceRoutine() { return Trace::level() <= 1 && Trace::isChannelEnabled(kChannel); }

}  // namespace

USBDevice::OSImpl::OSImpl(USBDevice& owner) : m_owner(owner) {}

USBDevice::OSImpl::~OSImpl() { close(); }

bool USBDevice::OSImpl::open(const std::wstring& path) {
    close();
    return DeviceIdentity::openPath(path, m_handle, m_owner.context()) == ErrorCode::kSuccess;
}

void USBDevice::OSImpl::close() {
    m_handle.reset();
    m_driverVersion = 0;
}

bool USBDevice::OSImpl::readDeviceInfo(USBDeviceInfo& info) {
    if (!m_handle) return false;
    auto read = DeviceIdentity::readDescriptorIdentity(*m_handle, true);
    info = read ? *read : DeviceIdentity::parsePathIdentity(m_owner.devicePath());
    return true;
}

bool USBDevice::OSImpl::readDriverVersion(uint32_t& version) {
    // 0 marks the version as not read yet; close() sets it back, so the next device is asked
    // afresh.
    if (m_driverVersion == 0) {
        if (!m_handle) return false;
        std::array<uint8_t, DriverVersionReply::kSize> reply{};
        uint32_t received = 0;
        // No record is passed, so the handle finishes the request before it returns and there is
        // nothing to wait for.
        const ErrorCode result = m_handle->deviceIoControl(ControlCode::GetDriverVersion, nullptr, 0, reply.data(),
                                                           reply.size(), &received, nullptr);
        if (result != ErrorCode::kSuccess || received < DriverVersionReply::kSize) return false;
        const uint32_t build = LittleEndian::read32(&reply[DriverVersionReply::kBuild]);
        // Major, minor and build go into the top three bytes: version 1.0 build 3 becomes
        // 0x01000300.
        m_driverVersion = (static_cast<uint32_t>(reply[DriverVersionReply::kMajor]) << 24) |
                          (static_cast<uint32_t>(reply[DriverVersionReply::kMinor]) << 16) | (build << 8);
    }
    version = m_driverVersion;
    return true;
}

uint16_t USBDevice::OSImpl::largestControlData() const { return m_handle ? m_handle->largestControlData() : 0; }

ErrorCode USBDevice::OSImpl::deviceIoControl(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                             uint32_t outputSize, uint32_t* bytesReturned, uint32_t timeoutMs,
                                             IoEvent* abortEvent) {
    if (!m_handle) return ErrorCode::kInvalidHandle;
    uint32_t timeout = timeoutMs != 0 ? timeoutMs : kDefaultTimeoutMs;
    uint32_t localBytes = 0;
    uint32_t* bytes = bytesReturned != nullptr ? bytesReturned : &localBytes;

    Overlapped& record = m_threadRecords.recordForCurrentThread();
    // The record was used by this thread's previous request, which may have left the event set. A
    // stale signal would end the wait below before the new transfer is done.
    record.event().reset();
    ErrorCode result = m_handle->deviceIoControl(code, input, inputSize, output, outputSize, bytes, &record);
    if (result != ErrorCode::kIoPending) return result;

    // The timeout counts program time, so the context's clock turns it into the real time that the
    // wait uses.
    auto wait = m_owner.context().clock->toRealDuration(std::chrono::milliseconds(timeout));
    IoEvent::eWaitResult woken = IoEvent::waitAny(record.event(), abortEvent, wait);
    // The submission only said that the request was pending; its final status and byte count are
    // in the record.
    if (woken == IoEvent::eFirst) return m_handle->overlappedResult(record, bytes);

    if (woken == IoEvent::eSecond) {
        result = ErrorCode::kCancelled;
    } else {
        result = ErrorCode::kWaitTimeout;
        if (traceRoutine()) {
            Trace::report(Trace::eDebug, "%s: deviceIoControl timed out after %d ms)\n", kChannel, timeout);
        }
    }
    // Both timeout and abort come here, because the thread's next request uses the same record
    // again. A failed cancel is traced at most, and the caller still gets the reason for giving
    // up.
    const ErrorCode cancelResult = m_handle->cancelIo(record);
    if (cancelResult != ErrorCode::kSuccess && traceRoutine()) {
        Trace::report(Trace::eDebug, "%s: CancelIo (deviceIoControl) failed (GetLastError() == %luL)\n", kChannel,
                      static_cast<unsigned long>(numberOf(cancelResult)));
    }
    return result;
}

}  // namespace Orv::Keel2
