#pragma once

#include "gp/time/Clock.h"

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::Keel2 {

// Every request the simulated controller saw, in order: the control code it came from, the DFU
// block number of a download, the length of its data stage, and how it ended. Tests assert on it
// and `--sim-log` writes it out. Safe to read while requests arrive on other threads.
class SimRequestLog {
public:
    enum class eResult { eOk, eStall, eGone, eNoAnswer, eLate };

    static constexpr int kNoBlock = -1;

    struct tEntry {
        const char* request;  // control-code name: "DfuDownload", "GetDescriptor", ...
        int block;            // wBlockNum of a DfuDownload, kNoBlock otherwise
        uint32_t length;      // bytes of the data stage as the request asked, or sent
        eResult result;

        friend bool operator==(const tEntry& a, const tEntry& b) {
            return std::string_view(a.request) == b.request && a.block == b.block && a.length == b.length &&
                   a.result == b.result;
        }
    };

    // `at` is the program time of the request.
    void append(const tEntry& entry, GP::Clock::TimePoint at);
    std::vector<tEntry> entries() const;
    size_t size() const;
    void clear();

    // How often a request of that name was made.
    size_t count(std::string_view request) const;
    // The program times of the requests of that name, in order.
    std::vector<GP::Clock::TimePoint> timesOf(std::string_view request) const;

    // One line per request: "DfuDownload block=12 length=64 result=ok".
    void write(std::ostream& out) const;
    static std::string line(const tEntry& entry);
    static const char* resultName(eResult result);

private:
    mutable std::mutex m_mutex;
    std::vector<tEntry> m_entries;
    std::vector<GP::Clock::TimePoint> m_times;
};

}  // namespace Orv::Keel2
