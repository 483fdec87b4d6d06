#include "gp/common/CrashFilter.h"

#include "gp/GpPlatform.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Orv::GP {

namespace {

// Everything the filter reads lives in fixed buffers filled by arm(): the filter runs inside a
// crash, where the heap and its locks may be broken.
constexpr size_t kPathCapacity = CrashFilter::kPathCapacity;
constexpr size_t kTextCapacity = CrashFilter::kTextCapacity;

enum eArmedState : int { eUnarmed = 0, eArmed = 1, eFired = 2 };

std::atomic<int> g_state{eUnarmed};
unsigned g_options = 0;
char g_firstPath[kPathCapacity];
char g_secondPath[kPathCapacity];
char g_messageText[kTextCapacity];
char g_caption[kTextCapacity];

void copyCut(char* destination, size_t capacity, const std::string& source) {
    size_t length = std::min(source.size(), capacity - 1);
    std::memcpy(destination, source.data(), length);
    destination[length] = '\0';
}

}  // namespace

bool CrashFilter::arm(const tCrashFilterSettings& settings) {
    g_state = eUnarmed;
    g_options = settings.options;
    copyCut(g_firstPath, kPathCapacity, settings.firstReportPath);
    copyCut(g_secondPath, kPathCapacity, settings.secondReportPath);
    copyCut(g_messageText, kTextCapacity, settings.messageText);
    copyCut(g_caption, kTextCapacity, settings.caption);
    if (!installCrashHandler()) return false;
    g_state = eArmed;
    return true;
}

void CrashFilter::disarm() {
    g_state = eUnarmed;
    removeCrashHandler();
}

void CrashFilter::filter(const tCrash& crash) {
    int expected = eArmed;
    if (!g_state.compare_exchange_strong(expected, eFired)) return;
    bool firstDone = true;
    if ((g_options & kFirstReport) != 0) firstDone = writeCrashReport(g_firstPath, crash, true, g_messageText);
    if ((g_options & kSecondReport) != 0 && firstDone) writeCrashReport(g_secondPath, crash, false, g_messageText);
    if (g_messageText[0] != '\0') showCrashMessage(g_caption, g_messageText);
}

}  // namespace Orv::GP
