/*
 * Keeps the process-wide trace level, channel names and streams in one state object built on first
 * use, and routes formatted text to its sinks. The level is atomic and read without the lock,
 * while channels and streams are touched under the mutex. Callers test level and channel
 * themselves, because report() drops nothing on account of either.
 */
#include "keel2/Trace.h"

#include "gp/common/DebuggerPresence.h"
#include "gp/common/SystemEventLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <set>

namespace Orv::Keel2 {

namespace {

constexpr uint32_t kErrorEventId = 0xC0000102;
constexpr uint32_t kSecondErrorEventId = 0xC0000103;

struct TraceState {
    std::atomic<int> level{Trace::kDefaultLevel};
    std::mutex mutex;  // guards the channels and the streams, and serialises writes
    // The transparent comparison lets isChannelEnabled() search with a string_view without
    // building a string.
    std::set<std::string, std::less<>> channels;
    std::map<int, std::ostream*> streams;
};

TraceState& state() {
    static TraceState instance;
    return instance;
}

}  // namespace

int Trace::level() { return state().level.load(); }

void Trace::setLevel(int level) { state().level.store(level); }

void Trace::enableChannel(const std::string& channel) {
    std::lock_guard lock(state().mutex);
    state().channels.insert(channel);
}

void Trace::disableAllChannels() {
    std::lock_guard lock(state().mutex);
    state().channels.clear();
}

bool Trace::isChannelEnabled(std::string_view channel) {
    std::lock_guard lock(state().mutex);
    return state().channels.find(channel) != state().channels.end();
}

void Trace::attachStream(int level, std::ostream* stream) {
    std::lock_guard lock(state().mutex);
    if (stream == nullptr) {
        state().streams.erase(level);
    } else {
        state().streams[level] = stream;
    }
}

void Trace::report(int severity, const char* format, ...) {
    char text[kTextCapacity];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);

    bool streamAttached = false;
    {
        std::lock_guard lock(state().mutex);
        // The stream is chosen by the current trace level, not by the severity. At level 2 a
        // stream attached for level 1 gets nothing, and an error then goes to the event log if a
        // source exists.
        auto found = state().streams.find(level());
        if (found != state().streams.end()) {
            *found->second << text << std::flush;
            streamAttached = true;
        }
    }
    if (GP::DebuggerPresence::isAttached()) std::cerr << text << std::flush;
    if (!streamAttached && (severity == eError || severity == eSecondError) && GP::SystemEventLog::hasSource()) {
        GP::SystemEventLog::reportError(severity == eError ? kErrorEventId : kSecondErrorEventId, text);
    }
}

}  // namespace Orv::Keel2
