#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace Orv::Keel2 {

// Keel2's trace output. Silent in a plain run: the call sites are gated by a process trace level
// (2 by default) and a set of enabled channel names (empty by default), and the text reaches only
// an attached debugger unless a stream or an event-log source is attached.
class Trace {
public:
    enum eSeverity { eDebug = 1, eError = 2, eSecondError = 3 };

    static constexpr int kDefaultLevel = 2;
    static constexpr size_t kTextCapacity = 1024;

    static int level();
    static void setLevel(int level);

    static void enableChannel(const std::string& channel);
    static void disableAllChannels();
    static bool isChannelEnabled(std::string_view channel);

    // Text reported while the trace level is `level` is also written to `stream` (null detaches).
    static void attachStream(int level, std::ostream* stream);

    // Formats printf-style into a 1024-byte buffer (cut to fit) and hands the text to the
    // attached stream, the debugger, and for errors without a stream to the event log.
    [[gnu::format(printf, 2, 3)]] static void report(int severity, const char* format, ...);
};

}  // namespace Orv::Keel2
