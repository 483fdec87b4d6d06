#include "gp/GpPlatform.h"

#include "gp/text/WideText.h"

#include <memory>
#include <mutex>
#include <type_traits>

#include <windows.h>

namespace Orv::GP {

namespace {

// The event log takes strings of at most this many UTF-16 units; a longer text is cut.
constexpr size_t kMaxEventTextUnits = 31839;
constexpr WORD kNoCategory = 0;

struct EventSourceCloser {
    void operator()(HANDLE source) const { ::DeregisterEventSource(source); }
};
using EventSource = std::unique_ptr<std::remove_pointer_t<HANDLE>, EventSourceCloser>;

std::mutex g_mutex;
EventSource g_source;

}  // namespace

// The source needs no registry entry to write: without a message file the event viewer shows the
// entry's text as its only insertion string.
bool registerEventLogSource(const std::string& name) {
    const std::wstring wideName = WideText::fromUtf8(name);
    EventSource source(::RegisterEventSourceW(nullptr, wideName.c_str()));
    if (!source) return false;
    std::lock_guard lock(g_mutex);
    g_source = std::move(source);
    return true;
}

bool hasEventLogSource() {
    std::lock_guard lock(g_mutex);
    return g_source != nullptr;
}

bool reportEventLogError(uint32_t eventId, const std::string& text) {
    std::wstring wideText = WideText::fromUtf8(text);
    if (wideText.size() > kMaxEventTextUnits) wideText.resize(kMaxEventTextUnits);
    const wchar_t* strings[] = {wideText.c_str()};
    std::lock_guard lock(g_mutex);
    if (!g_source) return false;
    return ::ReportEventW(g_source.get(), EVENTLOG_ERROR_TYPE, kNoCategory, eventId, nullptr, 1, 0, strings, nullptr) !=
           FALSE;
}

}  // namespace Orv::GP
