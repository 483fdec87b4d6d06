#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Orv::GP {

// Named trace channels, silent in a plain run. A channel name that is empty or starts with "+" is
// always on; others are switched on by the channel mode and the configured prefixes:
//   mode 0: nothing else is on;
//   mode 1: a leading "-" is ignored and the name must match a prefix;
//   mode 2: only names starting with "-" are on, and the rest must match a prefix.
// A prefix matches when the name starts with it and goes on with "." or ends there.
class Trace {
public:
    static bool isChannelEnabled(std::string_view channel);
    // One line, "channel: text" (without the leading "+" or "-"), or the text alone for an empty
    // channel name, to the trace output when the channel is enabled.
    static void write(std::string_view channel, std::string_view text);

    static void setChannelMode(int mode);
    static void addChannelPrefix(std::string prefix);
    static void clearChannelPrefixes();
    // Where lines go. By default, and after setSystemOutput, to the platform's trace output: the
    // standard error stream, and the debugger's output on Windows. setOutputFile sends them to the
    // end of a file instead (created when missing), kept open until the output changes; when the
    // file cannot be opened it returns false and lines go to the platform's output.
    static bool setOutputFile(const std::filesystem::path& path);
    static void setSystemOutput();
};

inline bool isTraceChannelEnabled(std::string_view channel) { return Trace::isChannelEnabled(channel); }
inline void trace(std::string_view channel, std::string_view text) { Trace::write(channel, text); }

}  // namespace Orv::GP
