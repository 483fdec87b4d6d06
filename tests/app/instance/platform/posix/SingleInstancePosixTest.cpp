#include "app/instance/HandOverMessage.h"
#include "app/instance/InstanceBaseName.h"
#include "app/instance/platform/posix/InstanceLocationPosix.h"
#include "gp/platform/posix/UniqueFd.h"
#include "gp/time/Clock.h"
#include "tests/app/instance/ProbeProcess.h"
#include "tests/app/instance/RunningInstance.h"
#include "tests/support/TemporaryFolder.h"
#include "uia/app/MessageLoop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Orv::Testing {
namespace {

// A folder of its own for one test's instance files, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const char* name) : m_folder(name) { EXPECT_FALSE(m_folder.path().empty()); }

    std::string path() const { return m_folder.path().string(); }
    std::string file(std::string_view suffix) const {
        return path() + "/" + instanceBaseName(kAppId) + std::string(suffix);
    }

private:
    TemporaryFolder m_folder;
};

// A peer of this user that sends something else than one well-formed message gets no answer, and
// the running instance goes on serving the next second start.
TEST_F(SingleInstanceTest, MalformedOversizedOrUnfinishedMessagesAreIgnored) {
    const std::optional<InstanceLocationPosix> location = InstanceLocationPosix::find(kAppId);
    ASSERT_TRUE(location);
    auto connected = [&] {
        int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, location->socketPath.c_str());
        EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return peer;
    };
    HandOverMessage oversized;
    oversized.kind = HandOverMessage::eOpenText;
    oversized.text = std::string(HandOverMessage::kMaxTextSize + 1, 'x');
    HandOverMessage unfinished;
    unfinished.kind = HandOverMessage::eOpenText;
    unfinished.text = "https://example.com";
    struct Case {
        const char* name;
        std::string bytes;
        bool closeAfterSending;
    } cases[] = {
        {"garbage", "GET / HTTP/1.1\r\n\r\n", false},
        {"oversized", oversized.encode(), false},
        {"unfinished, then closed", unfinished.encode().substr(0, 15), true},
        {"unfinished, then silent", unfinished.encode().substr(0, 15), false},
    };
    // The silent peer is dropped after the connection's time limit; program time runs fast here.
    GP::Clock::setSpeedUp(50.0);
    for (const Case& c : cases) {
        int peer = connected();
        ASSERT_EQ(::send(peer, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size()));
        if (c.closeAfterSending) ::shutdown(peer, SHUT_WR);
        pollfd closed{peer, POLLIN, 0};
        for (int pass = 0; pass < 1000 && ::poll(&closed, 1, 0) == 0; ++pass) UIA::MessageLoop::current().runOnePass();
        char answer;
        EXPECT_LE(::recv(peer, &answer, 1, 0), 0) << c.name << ": no answer";
        ::close(peer);
    }
    GP::Clock::setSpeedUp(1.0);
    expectNothingTakenAndASecondStartStillHandsOver();
}

// A crashed instance leaves its socket file behind but not its lock, so the next start takes over.
TEST(SingleInstanceStale, ASocketLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    ScratchFolder folder("single-instance-stale");
    const std::string socketPath = folder.file(".sock");
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    std::ofstream(folder.file(".lock"));

    ProbeProcess next({kAppId, "0", "https://example.com"}, {}, {{"XDG_RUNTIME_DIR", folder.path()}});
    EXPECT_EQ(next.finish(), "first instance\n");
    EXPECT_FALSE(std::filesystem::exists(socketPath))
        << "the new instance listened on a socket of its own and removed it when it ended";
}

// A running instance whose loop has ended (it is closing) takes no start over: the next start says
// it waits, and opens its own once the other has let its lock go, or gives up when it never does.

class SingleInstanceClosing : public testing::TestWithParam<ClosingCase> {};

TEST_P(SingleInstanceClosing, TheNextStartWaitsForARunningInstanceThatNoLongerAnswers) {
    const ClosingCase& c = GetParam();
    ScratchFolder folder("single-instance-closing");
    // The closing instance: it holds the lock, and its socket is gone or no longer served.
    GP::UniqueFd lock(::open(folder.file(".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);

    ProbeProcess next({kAppId, "0"}, {}, {{"XDG_RUNTIME_DIR", folder.path()}, {"LUMO_PROBE_SPEED_UP", c.speedUp}});
    EXPECT_EQ(next.readLine(), "waiting");
    if (c.otherEnds) lock.reset();
    EXPECT_EQ(next.finish(), c.printedAfterWaiting);
}

INSTANTIATE_TEST_SUITE_P(Ends, SingleInstanceClosing, testing::ValuesIn(kClosingCases), closingCaseName);

}  // namespace
}  // namespace Orv::Testing
