#pragma once

#include <atomic>
#include <cstdint>

namespace Orv {

// The result of one update: written by the worker once, as its last action, and read by the
// front end on every tick, so it is atomic.
using UpdateResult = std::atomic<int32_t>;

namespace UpdateResultCode {
constexpr int32_t kRunning = 0;        // the worker runs (or was stopped before it wrote)
constexpr int32_t kDone = 1;           // the image was downloaded and the device released
constexpr int32_t kNotInDfuMode = -1;  // the device was not open in DFU mode
constexpr int32_t kDownloadFailed = -2;
constexpr int32_t kNoImageForVariant = -3;   // the controller's variant code matches no image
constexpr int32_t kWorkerStillRunning = -4;  // the previous update's worker has not ended yet
constexpr int32_t kWorkerNotStarted = -5;    // the system refused to start the worker thread
}  // namespace UpdateResultCode

}  // namespace Orv
