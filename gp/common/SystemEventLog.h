#pragma once

#include "gp/GpPlatform.h"

#include <cstdint>
#include <string>

namespace Orv::GP {

// The system's event log (syslog on Linux, the event log on Windows), through the platform's event
// log functions (gp/GpPlatform.h). Nothing is written until a source is registered.
class SystemEventLog {
public:
    static bool registerSource(const std::string& name) { return registerEventLogSource(name); }
    static bool hasSource() { return hasEventLogSource(); }
    // One error entry with the given event id.
    static bool reportError(uint32_t eventId, const std::string& text) { return reportEventLogError(eventId, text); }
};

}  // namespace Orv::GP
