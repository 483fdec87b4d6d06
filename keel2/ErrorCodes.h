#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// Results of device requests. They keep the numbers of the system the library was designed for,
// because callers and messages name results by these numbers: 0 is success. A type of its own,
// so a result is never taken for a byte count, and every request's result is looked at.
enum class ErrorCode : uint32_t {
    kSuccess = 0,
    kInvalidFunction = 1,  // the driver does not serve this code on this path
    kFileNotFound = 2,     // no such device (path unknown or device gone)
    kAccessDenied = 5,     // the device exists but may not be opened
    kInvalidHandle = 6,    // the device is not open
    kInvalidData = 13,     // the device answered, but not with what the request asks for
    kOutOfMemory = 14,
    kGenFailure = 31,  // the device refused the request (a stall)
    kInvalidParameter = 87,
    kBusy = 170,        // the interface is claimed by someone else
    kSemTimeout = 121,  // a synchronous request got no answer in time
    kInsufficientBuffer = 122,
    kWaitTimeout = 258,       // deviceIoControl's own time-out
    kOperationAborted = 995,  // the request was cancelled
    kIoPending = 997,
    kIoDevice = 1117,  // a transfer error on the bus
    kDeviceNotConnected = 1167,
    kCancelled = 1223,  // deviceIoControl's abort event fired
};

// The number a result is known by, for messages and logs.
constexpr uint32_t numberOf(ErrorCode code) { return static_cast<uint32_t>(code); }

}  // namespace Orv::Keel2
