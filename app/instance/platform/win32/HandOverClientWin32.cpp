#include "app/instance/HandOverClient.h"

#include "app/instance/platform/win32/CopyDataHandOverWin32.h"
#include "app/instance/platform/win32/InstanceScopeWin32.h"
#include "gp/common/Trace.h"
#include "gp/time/Clock.h"

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Orv {

namespace {

constexpr std::string_view kTraceChannel = "+Instance";
constexpr auto kRetryPause = std::chrono::milliseconds(50);
// SendMessageTimeoutW gives up at once on a window whose thread has stopped taking messages for a
// while, and when that thread ends while the message waits.
constexpr UINT kSendFlags = SMTO_ABORTIFHUNG | SMTO_ERRORONEXIT;

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// The TOKEN_USER record of a process's token, or nothing.
std::vector<BYTE> tokenUser(HANDLE process) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return {};
    OwnedHandle owned(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size < sizeof(TOKEN_USER)) return {};
    std::vector<BYTE> record(size);
    if (!::GetTokenInformation(token, TokenUser, record.data(), size, &size)) return {};
    return record;
}

// The window must belong to a process of this user: only then is it our own program and not
// something that took the class and the name.
bool runsAsThisUser(DWORD processId) {
    if (processId == ::GetCurrentProcessId()) return true;
    OwnedHandle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process) return false;
    const std::vector<BYTE> theirs = tokenUser(process.get());
    const std::vector<BYTE> ours = tokenUser(::GetCurrentProcess());
    if (theirs.empty() || ours.empty()) return false;
    return ::EqualSid(reinterpret_cast<const TOKEN_USER*>(theirs.data())->User.Sid,
                      reinterpret_cast<const TOKEN_USER*>(ours.data())->User.Sid) != FALSE;
}

// The running instance's window on this desktop. It owns the mutex before it makes its window, so
// a start may come in between: it looks again for a while.
HWND findMarkerWindow(const InstanceScopeWin32& scope) {
    const GP::Clock::TimePoint giveUp = GP::Clock::now() + HandOverClient::kConnectPatience;
    for (;;) {
        HWND window = ::FindWindowExW(HWND_MESSAGE, nullptr, scope.windowClass.c_str(), scope.windowName.c_str());
        if (window != nullptr || GP::Clock::now() >= giveUp) return window;
        GP::Clock::sleepFor(kRetryPause);
    }
}

}  // namespace

std::optional<bool> HandOverClient::send(std::string_view appId, const HandOverMessage& message) {
    std::optional<InstanceScopeWin32> scope = InstanceScopeWin32::find(appId);
    if (!scope) return std::nullopt;
    HWND window = findMarkerWindow(*scope);
    if (window == nullptr) {
        GP::trace(kTraceChannel, "the running instance has no window on this desktop");
        return std::nullopt;
    }
    DWORD processId = 0;
    ::GetWindowThreadProcessId(window, &processId);
    if (!runsAsThisUser(processId)) {
        GP::trace(kTraceChannel, "the instance window belongs to another user's process; nothing is handed over");
        return std::nullopt;
    }
    // The running instance comes to the front at our request: this start is the one the user just
    // made, so it may pass on its right to the foreground.
    ::AllowSetForegroundWindow(processId);

    CopyDataHandOverWin32::tPayload payload = CopyDataHandOverWin32::encode(message);
    COPYDATASTRUCT copy{};
    copy.dwData = payload.kind;
    copy.cbData = static_cast<DWORD>(payload.bytes.size());
    copy.lpData = payload.bytes.empty() ? nullptr : payload.bytes.data();
    const auto patience =
        std::chrono::duration_cast<std::chrono::milliseconds>(GP::Clock::toRealDuration(kAnswerPatience));
    DWORD_PTR answer = FALSE;
    if (::SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy), kSendFlags,
                              static_cast<UINT>(patience.count()), &answer) == 0) {
        GP::trace(kTraceChannel, "the running instance does not answer");
        return std::nullopt;
    }
    return answer == TRUE;
}

}  // namespace Orv
