#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// Results of device requests. They keep the numbers of the system the library was designed for,
// because callers and messages name results by these numbers: 0 is success.
namespace ErrorCode {
constexpr uint32_t kSuccess = 0;
constexpr uint32_t kInvalidFunction = 1;  // the driver does not serve this code on this path
constexpr uint32_t kFileNotFound = 2;     // no such device (path unknown or device gone)
constexpr uint32_t kAccessDenied = 5;     // the device exists but may not be opened
constexpr uint32_t kInvalidHandle = 6;    // the device is not open
constexpr uint32_t kInvalidData = 13;     // the device answered, but not with what the request asks for
constexpr uint32_t kOutOfMemory = 14;
constexpr uint32_t kGenFailure = 31;  // the device refused the request (a stall)
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kBusy = 170;        // the interface is claimed by someone else
constexpr uint32_t kSemTimeout = 121;  // a synchronous request got no answer in time
constexpr uint32_t kInsufficientBuffer = 122;
constexpr uint32_t kWaitTimeout = 258;       // deviceIoControl's own time-out
constexpr uint32_t kOperationAborted = 995;  // the request was cancelled
constexpr uint32_t kIoPending = 997;
constexpr uint32_t kIoDevice = 1117;  // a transfer error on the bus
constexpr uint32_t kDeviceNotConnected = 1167;
constexpr uint32_t kCancelled = 1223;  // deviceIoControl's abort event fired
}  // namespace ErrorCode

}  // namespace Orv::Keel2
