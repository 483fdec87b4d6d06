#include "gp/common/SystemEventLog.h"

#include <syslog.h>

#include <mutex>

namespace Orv::GP {

namespace {

std::mutex g_mutex;
std::string g_source;  // openlog keeps the pointer, so the name must outlive it

}  // namespace

void SystemEventLog::registerSource(const std::string& name) {
    std::lock_guard lock(g_mutex);
    g_source = name;
    openlog(g_source.c_str(), LOG_PID, LOG_USER);
}

bool SystemEventLog::hasSource() {
    std::lock_guard lock(g_mutex);
    return !g_source.empty();
}

void SystemEventLog::reportError(uint32_t eventId, const std::string& text) {
    std::lock_guard lock(g_mutex);
    if (g_source.empty()) return;
    syslog(LOG_ERR, "[0x%08X] %s", eventId, text.c_str());
}

}  // namespace Orv::GP
