/*
 * Filters trace lines by channel and sends them to a file or to the platform's trace output. Mode,
 * prefixes and file live in one configuration behind one mutex, which Trace's methods take
 * themselves. A write checks the channel under the lock, builds its line without it, then locks
 * again to pick the output, so the output in force at that moment gets the line.
 */
#include "gp/common/Trace.h"

#include "gp/GpPlatform.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

namespace Orv::GP {

namespace {

// A unique_ptr skips its deleter when it holds null, so fclose gets no null pointer from here.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct TraceConfiguration {
    int mode = 0;
    std::set<std::string> prefixes;
    // Null for the platform's trace output.
    std::unique_ptr<std::FILE, FileCloser> file;
};

std::mutex g_traceMutex;
TraceConfiguration g_configuration;

// The prefix "usb" matches "usb" and "usb.hid" but not "usbx". An empty prefix is no wildcard: it
// matches an empty name or one that starts with ".".
bool prefixMatches(std::string_view name, std::string_view prefix) {
    if (name.substr(0, prefix.size()) != prefix) return false;
    return name.size() == prefix.size() || name[prefix.size()] == '.';
}

bool anyPrefixMatches(const std::set<std::string>& prefixes, std::string_view name) {
    for (const std::string& prefix : prefixes) {
        if (prefixMatches(name, prefix)) return true;
    }
    return false;
}

// The caller holds g_traceMutex. The mutex is not recursive, so write calls this and not
// isChannelEnabled while it has the lock.
bool enabledLocked(std::string_view channel) {
    if (channel.empty() || channel.front() == '+') return true;
    bool negative = channel.front() == '-';
    switch (g_configuration.mode) {
    case 1: return anyPrefixMatches(g_configuration.prefixes, negative ? channel.substr(1) : channel);
    case 2: return negative && anyPrefixMatches(g_configuration.prefixes, channel.substr(1));
    default: return false;
    }
}

}  // namespace

bool Trace::isChannelEnabled(std::string_view channel) {
    std::lock_guard lock(g_traceMutex);
    return enabledLocked(channel);
}

void Trace::write(std::string_view channel, std::string_view text) {
    {
        std::lock_guard lock(g_traceMutex);
        if (!enabledLocked(channel)) return;
    }
    std::string line;
    if (!channel.empty()) {
        if (channel.front() == '+' || channel.front() == '-') channel.remove_prefix(1);
        line.append(channel).append(": ");
    }
    line.append(text).push_back('\n');
    // One write per line keeps lines from different threads whole. A file is written under the
    // lock, so that a change of output cannot close it under the write.
    std::unique_lock lock(g_traceMutex);
    if (std::FILE* file = g_configuration.file.get()) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fflush(file);
        return;
    }
    lock.unlock();
    writeTraceOutput(line);
}

void Trace::setChannelMode(int mode) {
    std::lock_guard lock(g_traceMutex);
    g_configuration.mode = mode;
}

void Trace::addChannelPrefix(std::string prefix) {
    std::lock_guard lock(g_traceMutex);
    g_configuration.prefixes.insert(std::move(prefix));
}

void Trace::clearChannelPrefixes() {
    std::lock_guard lock(g_traceMutex);
    g_configuration.prefixes.clear();
}

bool Trace::setOutputFile(const std::filesystem::path& path) {
    // Opened before the lock is taken, so a slow file system does not hold up threads that trace.
    std::unique_ptr<std::FILE, FileCloser> file(openUninheritedFile(path, "ab"));
    std::lock_guard lock(g_traceMutex);
    // Closes the previous file, even when the new one failed to open: the null then stored selects
    // the platform's output.
    g_configuration.file = std::move(file);
    return g_configuration.file != nullptr;
}

void Trace::setSystemOutput() {
    std::lock_guard lock(g_traceMutex);
    g_configuration.file.reset();
}

}  // namespace Orv::GP
