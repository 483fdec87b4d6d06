#include "uia/platform/win32/SleepInhibitorWin32.h"

#include "gp/common/FatalError.h"
#include "gp/common/Trace.h"
#include "uia/UiaPlatform.h"

#include <windows.h>

namespace Orv::UIA {

std::unique_ptr<SleepInhibitor> Platform::acquireSleepInhibitor(const SleepInhibitor::tReason&) {
    return SleepInhibitorWin32::acquire();
}

std::unique_ptr<SleepInhibitorWin32> SleepInhibitorWin32::acquire() {
    // The answer is the state before, or 0 when the system refused.
    if (::SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0) {
        GP::trace("+Power", "the system refused to stay awake; the machine may sleep during the update");
        return nullptr;
    }
    return std::unique_ptr<SleepInhibitorWin32>(new SleepInhibitorWin32);
}

SleepInhibitorWin32::~SleepInhibitorWin32() {
    // Cleared from another thread, the state would stay set on the thread that took it.
    GP_ASSERT(std::this_thread::get_id() == m_thread);
    ::SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace Orv::UIA
