#pragma once

#include <string_view>

namespace Orv::UIA {

// Where logind's manager object answers on the system bus, and the trace channel of what the
// program does with it (sleep locks, sleep announcements).
struct LogindManager {
    static constexpr std::string_view kService = "org.freedesktop.login1";
    static constexpr std::string_view kPath = "/org/freedesktop/login1";
    static constexpr std::string_view kInterface = "org.freedesktop.login1.Manager";
    static constexpr std::string_view kTraceChannel = "+Power";
    // What is worth a line only to someone looking for it: a desktop without a system bus or
    // logind is common, and the program works on without their hooks.
    static constexpr std::string_view kQuietTraceChannel = "Power";
};

}  // namespace Orv::UIA
