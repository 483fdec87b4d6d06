#include "app/instance/HandOverMessage.h"
#include "app/instance/platform/win32/InstanceScopeWin32.h"
#include "tests/app/instance/ProbeProcess.h"
#include "tests/app/instance/RunningInstance.h"
#include "uia/app/MessageLoop.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>

namespace Orv::Testing {
namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

// A kind next to the hand-over's own, which the marker does not know.
constexpr ULONG_PTR kUnknownKind = HandOverMessage::eOpenFile + 1;
// How long the sender waits for the marker's answer, in real time.
constexpr UINT kAnswerMilliseconds = 5000;

// The mutex name of an application's scope on the test's desktop, where the probes start.
std::wstring mutexNameHere(const char* appId) {
    std::optional<InstanceScopeWin32> scope = InstanceScopeWin32::find(appId);
    EXPECT_TRUE(scope);
    return scope ? scope->mutexName : std::wstring();
}

struct SentCase {
    const char* name;
    ULONG_PTR kind;
    std::string bytes;
};

// Anything on the desktop can send the marker window WM_COPYDATA: what is not one well-formed
// hand-over is refused (the result FALSE), reaches neither the application nor the window, and the
// running instance goes on serving the next second start. The messages come from another thread of
// this process on the same desktop, through the UI thread's loop as any other program's would.
TEST_F(SingleInstanceTest, MalformedCopyDataIsRefused) {
    const std::optional<InstanceScopeWin32> scope = InstanceScopeWin32::find(kAppId);
    ASSERT_TRUE(scope);
    HWND marker = ::FindWindowExW(HWND_MESSAGE, nullptr, scope->windowClass.c_str(), scope->windowName.c_str());
    ASSERT_NE(marker, nullptr) << "the running instance's window";
    DWORD owner = 0;
    ::GetWindowThreadProcessId(marker, &owner);
    EXPECT_EQ(owner, ::GetCurrentProcessId());

    const std::u16string path = u"C:\\a";
    const std::string noZero(reinterpret_cast<const char*>(path.data()), path.size() * sizeof(char16_t));
    const SentCase cases[] = {
        {"unknown kind", kUnknownKind, std::string("x\0", 2)},
        {"path without its zero", HandOverMessage::eOpenFile, noZero},
        {"path of an odd size", HandOverMessage::eOpenFile, noZero + std::string("\0\0\0", 3)},
        {"text not UTF-8", HandOverMessage::eOpenText, std::string("\xc3\x28\0", 3)},
        {"text with a zero inside", HandOverMessage::eOpenText, std::string("a:b\0c\0", 6)},
        {"text too long", HandOverMessage::eOpenText, std::string(HandOverMessage::kMaxTextSize + 1, 't') + '\0'},
        {"raise with data", HandOverMessage::eRaiseOnly, std::string("x\0", 2)},
    };
    std::vector<LRESULT> sent, answers;
    std::atomic<bool> done{false};
    HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId());
    std::thread sender([&] {
        ::SetThreadDesktop(desktop);
        for (const SentCase& c : cases) {
            COPYDATASTRUCT copy{c.kind, static_cast<DWORD>(c.bytes.size()), const_cast<char*>(c.bytes.data())};
            DWORD_PTR answer = TRUE;
            sent.push_back(::SendMessageTimeoutW(marker, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy),
                                                 SMTO_ABORTIFHUNG, kAnswerMilliseconds, &answer));
            answers.push_back(static_cast<LRESULT>(answer));
        }
        done = true;
        UIA::MessageLoop::current().wake();
    });
    while (!done) UIA::MessageLoop::current().runOnePass();
    sender.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NE(sent[i], 0) << cases[i].name << ": answered";
        EXPECT_EQ(answers[i], FALSE) << cases[i].name << ": refused";
    }
    expectNothingTakenAndASecondStartStillHandsOver();
}

// A crashed instance leaves its mutex abandoned (and its window went with its process): the next
// start takes the mutex over and becomes the running instance.
TEST(SingleInstanceAbandoned, AMutexLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    constexpr const char* kCrashedId = "LumoUpdaterCrashed";
    const std::wstring name = mutexNameHere(kCrashedId);
    HANDLE left = nullptr;
    std::thread crashed([&] {
        // Ends owning it, without releasing it: the mutex is abandoned.
        left = ::CreateMutexW(nullptr, TRUE, name.c_str());
    });
    crashed.join();
    // Its handle stays open meanwhile, so the mutex lives on in its abandoned state.
    OwnedHandle mutex(left);
    ASSERT_TRUE(mutex);
    ProbeProcess next({kCrashedId, "0", "https://example.com"});
    EXPECT_EQ(next.finish(), "first instance\n");
}

// A running instance whose loop has ended (it is closing) takes no start over: the next start says
// it waits, and opens its own once the other has let its mutex go, or gives up when it never does.

class SingleInstanceClosing : public testing::TestWithParam<ClosingCase> {};

TEST_P(SingleInstanceClosing, TheNextStartWaitsForARunningInstanceThatNoLongerAnswers) {
    const ClosingCase& c = GetParam();
    constexpr const char* kClosingId = "LumoUpdaterClosing";
    // The closing instance: it owns the mutex, and its window is gone.
    OwnedHandle mutex(::CreateMutexW(nullptr, TRUE, mutexNameHere(kClosingId).c_str()));
    ASSERT_TRUE(mutex);

    ProbeProcess next({kClosingId, "0"}, {}, {{"LUMO_PROBE_SPEED_UP", c.speedUp}});
    EXPECT_EQ(next.readLine(), "waiting");
    if (c.otherEnds) ::ReleaseMutex(mutex.get());
    EXPECT_EQ(next.finish(), c.printedAfterWaiting);
}

INSTANTIATE_TEST_SUITE_P(Ends, SingleInstanceClosing, testing::ValuesIn(kClosingCases), closingCaseName);

}  // namespace
}  // namespace Orv::Testing
