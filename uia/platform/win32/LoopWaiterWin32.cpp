#include "uia/platform/win32/LoopWaiterWin32.h"

#include "uia/UiaPlatform.h"

#include "gp/common/FatalError.h"
#include "gp/common/Trace.h"

#include <algorithm>

namespace Orv::UIA {

namespace {

// MsgWaitForMultipleObjectsEx takes at most MAXIMUM_WAIT_OBJECTS - 1 handles; one of them is the
// wake-up event.
constexpr size_t kMostSourceHandles = MAXIMUM_WAIT_OBJECTS - 2;

DWORD waitMilliseconds(std::optional<std::chrono::nanoseconds> timeout) {
    if (!timeout) return INFINITE;
    // Rounded up, so that a wait never ends just before its deadline and spins through passes with
    // nothing due; kept below INFINITE, which would wait without end.
    const auto millis = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    return static_cast<DWORD>(std::clamp<long long>(millis, 0, INFINITE - 1));
}

}  // namespace

std::unique_ptr<LoopWaiter> Platform::createLoopWaiter() { return std::make_unique<LoopWaiterWin32>(); }

LoopWaiterWin32::LoopWaiterWin32() : m_wakeEvent(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    // Without its wake-up the loop would miss work posted by other threads and hang.
    if (m_wakeEvent == nullptr) GP_FATAL_ERROR("cannot create the message loop's wake-up event");
}

LoopWaiterWin32::~LoopWaiterWin32() { ::CloseHandle(m_wakeEvent); }

void LoopWaiterWin32::wake() { ::SetEvent(m_wakeEvent); }

void LoopWaiterWin32::wait(std::span<const tLoopWaitable> waitables, std::span<bool> signalled,
                           std::optional<std::chrono::nanoseconds> timeout) {
    m_handles.assign(1, m_wakeEvent);
    m_sourceIndex.clear();
    for (size_t i = 0; i < waitables.size(); ++i) {
        if (waitables[i].isNone()) continue;
        if (m_sourceIndex.size() == kMostSourceHandles) {
            GP::trace("+Loop", "more handles than one wait takes; the rest wait for the next pass");
            break;
        }
        m_handles.push_back(reinterpret_cast<HANDLE>(waitables[i].native));
        m_sourceIndex.push_back(i);
    }
    std::fill(signalled.begin(), signalled.end(), false);

    // MWMO_INPUTAVAILABLE: messages already in the queue end the wait too, not only new ones.
    const DWORD result = ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(m_handles.size()), m_handles.data(),
                                                       waitMilliseconds(timeout), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    // One handle at most is reported per wait, and none when the wake-up or a message ended it:
    // every source's handle is asked again, so that none starves behind wake-ups and messages.
    for (size_t h = 1; h < m_handles.size(); ++h) {
        const bool reported = result == WAIT_OBJECT_0 + h;
        if (reported || ::WaitForSingleObject(m_handles[h], 0) == WAIT_OBJECT_0) signalled[m_sourceIndex[h - 1]] = true;
    }
    dispatchMessages();
}

void LoopWaiterWin32::dispatchMessages() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The loop ends by its own rule (Application::quit), never by a stray WM_QUIT.
        if (message.message == WM_QUIT) continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

}  // namespace Orv::UIA
