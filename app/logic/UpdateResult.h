#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orv {

// The result of one update: written by the worker once, as its last action, and read by the
// front end on every tick, so it is atomic.
//
// Copies share one value. The worker keeps a copy of the front end's result, so the value lives
// as long as the longer-lived of the two: a front end destroyed while the worker still runs (a
// window closed during a slow device's last request) leaves the worker writing into a value it
// still owns, never into freed memory.
class UpdateResult {
public:
    UpdateResult() = default;
    explicit UpdateResult(int32_t value) { store(value); }
    UpdateResult(const UpdateResult&) = default;
    // Assigning a result would leave the worker writing into the value it shared before.
    UpdateResult& operator=(const UpdateResult&) = delete;

    int32_t load() const { return m_value->load(); }
    void store(int32_t value) { m_value->store(value); }
    UpdateResult& operator=(int32_t value) {
        store(value);
        return *this;
    }
    operator int32_t() const { return load(); }

private:
    std::shared_ptr<std::atomic<int32_t>> m_value = std::make_shared<std::atomic<int32_t>>(0);
};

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
