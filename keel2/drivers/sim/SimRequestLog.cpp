/*
 * Records requests in two vectors that run in step: m_times[i] is the time of m_entries[i], so
 * both change under one lock. Readers get copies, so a caller can walk a result while requests
 * keep arriving.
 */
#include "keel2/drivers/sim/SimRequestLog.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Orv::Keel2 {

void SimRequestLog::append(const tEntry& entry, GP::Clock::TimePoint at) {
    std::lock_guard lock(m_mutex);
    // The entry is copied, but its request name is a bare pointer: the text must outlive the log
    // and the copies handed out.
    m_entries.push_back(entry);
    m_times.push_back(at);
}

std::vector<SimRequestLog::tEntry> SimRequestLog::entries() const {
    std::lock_guard lock(m_mutex);
    return m_entries;
}

size_t SimRequestLog::size() const {
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

void SimRequestLog::clear() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    m_times.clear();
}

size_t SimRequestLog::count(std::string_view request) const {
    std::lock_guard lock(m_mutex);
    return static_cast<size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const tEntry& e) { return request == e.request; }));
}

std::vector<GP::Clock::TimePoint> SimRequestLog::timesOf(std::string_view request) const {
    std::lock_guard lock(m_mutex);
    std::vector<GP::Clock::TimePoint> times;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (request == m_entries[i].request) times.push_back(m_times[i]);
    }
    return times;
}

void SimRequestLog::write(std::ostream& out) const {
    // entries() takes the lock and returns a copy, so a slow stream doesn't hold up append().
    for (const tEntry& entry : entries()) out << line(entry) << '\n';
}

std::string SimRequestLog::line(const tEntry& entry) {
    std::string text = entry.request;
    text += " block=";
    // kNoBlock is -1 and prints as a dash, while block 0 is a real block and prints as 0.
    text += entry.block >= 0 ? std::to_string(entry.block) : "-";
    text += " length=" + std::to_string(entry.length);
    text += " result=";
    text += resultName(entry.result);
    return text;
}

const char* SimRequestLog::resultName(eResult result) {
    switch (result) {
    case eResult::eOk: return "ok";
    case eResult::eStall: return "stall";
    case eResult::eGone: return "gone";
    case eResult::eNoAnswer: return "no-answer";
    case eResult::eLate: return "late";
    }
    return "?";
}

}  // namespace Orv::Keel2
