#pragma once

#include <cstdint>
#include <string>

namespace Orv::GP {

// The system's event log (syslog on Linux). Nothing is written until a source is registered.
class SystemEventLog {
public:
    static void registerSource(const std::string& name);
    static bool hasSource();
    // One error entry with the given event id.
    static void reportError(uint32_t eventId, const std::string& text);
};

}  // namespace Orv::GP
