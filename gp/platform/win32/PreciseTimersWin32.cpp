#include "gp/GpPlatform.h"

#include <cstdint>

#include <windows.h>

#include <timeapi.h>

namespace Orv::GP {

namespace {

// The timer period is the system's (a process's on Windows 10 2004 and later), not a thread's: a
// thread asks for the finest period once and gives it back when it ends, since every
// timeBeginPeriod must be matched by a timeEndPeriod with the same period. The period a thread
// asked for is kept in a fiber-local slot, whose callback runs when the thread ends. (A C++
// thread_local with a destructor would do the same, but mingw-w64 runs those destructors after the
// thread's storage is partly gone.)
void WINAPI endPeriodOfEndingThread(void* period) {
    if (period != nullptr) ::timeEndPeriod(static_cast<UINT>(reinterpret_cast<uintptr_t>(period)));
}

DWORD periodSlot() {
    static const DWORD slot = ::FlsAlloc(endPeriodOfEndingThread);
    return slot;
}

}  // namespace

bool enablePreciseTimersForCurrentThread() {
    const DWORD slot = periodSlot();
    if (slot == FLS_OUT_OF_INDEXES) return false;
    if (::FlsGetValue(slot) != nullptr) return true;
    TIMECAPS capabilities{};
    if (::timeGetDevCaps(&capabilities, sizeof capabilities) != MMSYSERR_NOERROR) return false;
    // The finest period is at least a millisecond, so the slot never holds null for a request.
    if (::timeBeginPeriod(capabilities.wPeriodMin) != TIMERR_NOERROR) return false;
    if (!::FlsSetValue(slot, reinterpret_cast<void*>(static_cast<uintptr_t>(capabilities.wPeriodMin)))) {
        ::timeEndPeriod(capabilities.wPeriodMin);
        return false;
    }
    return true;
}

}  // namespace Orv::GP
