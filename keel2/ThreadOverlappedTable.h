#pragma once

#include "keel2/drivers/Overlapped.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <thread>

namespace Orv::Keel2 {

// One request record per calling thread, so that threads issuing requests on the same device at
// once never share a record. A thread's record is made on its first request and kept until the
// table is destroyed; records never move, so a thread uses its own outside the lock.
class ThreadOverlappedTable {
public:
    Overlapped& recordForCurrentThread();

private:
    std::shared_mutex m_mutex;
    std::map<std::thread::id, std::unique_ptr<Overlapped>> m_records;
};

}  // namespace Orv::Keel2
