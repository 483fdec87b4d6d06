#include "gp/GpPlatform.h"

#include <syslog.h>

#include <mutex>

namespace Orv::GP {

namespace {

std::mutex g_mutex;
std::string g_source;  // openlog keeps the pointer, so the name must outlive it

}  // namespace

// syslog(3) reports no failure: the entries go to the system logger when one listens.
bool registerEventLogSource(const std::string& name) {
    std::lock_guard lock(g_mutex);
    g_source = name;
    openlog(g_source.c_str(), LOG_PID, LOG_USER);
    return true;
}

bool hasEventLogSource() {
    std::lock_guard lock(g_mutex);
    return !g_source.empty();
}

bool reportEventLogError(uint32_t eventId, const std::string& text) {
    std::lock_guard lock(g_mutex);
    if (g_source.empty()) return false;
    syslog(LOG_ERR, "[0x%08X] %s", eventId, text.c_str());
    return true;
}

}  // namespace Orv::GP
