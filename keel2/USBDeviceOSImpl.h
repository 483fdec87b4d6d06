#pragma once

#include "keel2/IoEvent.h"
#include "keel2/ThreadOverlappedTable.h"
#include "keel2/USBDevice.h"
#include "keel2/drivers/DriverHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orv::Keel2 {

// The platform part of a USBDevice: the open driver handle, the per-thread request records and
// the one routine through which every request goes.
class USBDevice::OSImpl {
public:
    static constexpr uint32_t kDefaultTimeoutMs = 500;

    explicit OSImpl(USBDevice& owner);
    virtual ~OSImpl();
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    [[nodiscard]] virtual bool open(const std::wstring& path);
    virtual void close();
    // The descriptor identity with strings; the numbers of the path when the device does not
    // answer. Always succeeds on an open device.
    virtual bool readDeviceInfo(USBDeviceInfo& info);
    virtual bool readDriverVersion(uint32_t& version);
    // The largest data stage of one control transfer that the open device's transport carries;
    // 0 while nothing is open.
    uint16_t largestControlData() const;

    // Issues a request and waits for it for `timeoutMs` of program time (0: 500 ms), or until
    // `abortEvent` is set. A request that runs out of time is cancelled before this returns, so
    // its buffers may be reused at once. Returns 0, the driver's error, ErrorCode::kWaitTimeout
    // or ErrorCode::kCancelled.
    [[nodiscard]] ErrorCode deviceIoControl(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                            uint32_t outputSize, uint32_t* bytesReturned, uint32_t timeoutMs = 0,
                                            IoEvent* abortEvent = nullptr);

private:
    USBDevice& m_owner;
    std::unique_ptr<DriverHandle> m_handle;
    uint32_t m_driverVersion = 0;
    ThreadOverlappedTable m_threadRecords;
};

}  // namespace Orv::Keel2
