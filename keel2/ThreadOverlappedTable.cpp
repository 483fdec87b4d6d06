/*
 * Gives each calling thread its own request record: a shared lock suffices to find an existing
 * one, and the exclusive lock is taken just to add one.
 */
#include "keel2/ThreadOverlappedTable.h"

#include <mutex>

namespace Orv::Keel2 {

Overlapped& ThreadOverlappedTable::recordForCurrentThread() {
    std::thread::id self = std::this_thread::get_id();
    {
        std::shared_lock lock(m_mutex);
        auto found = m_records.find(self);
        if (found != m_records.end()) return *found->second;
    }
    std::unique_lock lock(m_mutex);
    auto& record = m_records[self];
    if (!record) record = std::make_unique<Overlapped>();
    return *record;
}

}  // namespace Orv::Keel2
