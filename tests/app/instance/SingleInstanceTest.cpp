/*
 * Runs the single-instance rule between real processes: the test process is the running instance,
 * and a probe program spawned with its output on a pipe is the second start. The fixture claims
 * the instance first, a test then spawns a probe and turns the message loop so that the hand-over
 * can arrive, and only after that collects the probe's output. Other tests play a misbehaving peer
 * on the raw socket, or a crashed or closing instance by preparing socket and lock files in a
 * folder of their own. Both sides find each other through XDG_RUNTIME_DIR, which a probe inherits
 * at the moment it is spawned.
 */
#include "app/instance/HandOverMessage.h"
#include "app/instance/InstanceLocation.h"
#include "app/instance/SingleInstance.h"
#include "gp/common/UniqueFd.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"
#include "uia/app/MessageLoop.h"

#include "../PrivateRuntimeFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace Orv {
namespace {

using namespace std::chrono_literals;

constexpr const char* kAppId = "LumoUpdaterTest";

using RuntimeFolder = Testing::PrivateRuntimeFolder;

// The variable exists only so that the registration runs before main(); GoogleTest owns the
// environment and deletes it.
[[maybe_unused]] testing::Environment* const g_runtimeFolder = testing::AddGlobalTestEnvironment(new RuntimeFolder);

const GP::ResourceModule kNoResources{std::span<const GP::ResourceEntry>{}};

struct Received {
    uint32_t event;
    std::string text;
};

// The running instance: it records what second starts hand over, and its main window records
// being brought to the front, which ends the loop.
class RunningApplication : public UIA::Application, public UIA::IMainWindow {
public:
    RunningApplication() { setMainWindow(this); }

    // The text is copied, so the record stays valid after the event. Returning true marks the two
    // hand-over events as handled; the rest goes to the base class.
    bool handleEvent(uint32_t type, void* data, void* context) override {
        if (type == UIA::eOpenFile || type == UIA::eOpenText) {
            received.push_back({type, std::string(static_cast<UIA::tTextEventData*>(data)->text)});
            return true;
        }
        return Application::handleEvent(type, data, context);
    }

    void deliverCommand(int32_t) override {}
    void destroyNativeWindow() override {}
    void bringToFront() override {
        ++raised;
        requestQuitSoon();
    }

    // Also called by the fail-safe timer, so that the loop ends even when no second start gets
    // through.
    void requestQuitSoon() {
        setMainWindow(nullptr);
        requestQuit();
    }

    std::vector<Received> received;
    int raised = 0;
};

// Serves just as the owner of the application: the fixture attaches it directly and the tests turn
// the loop themselves.
class RunningModule : public UIA::AppModule {
public:
    RunningModule() : AppModule(kNoResources) {}
    bool init() override { return false; }
    void exit(bool) override {}
};

// A second process, its standard output collected.
class Probe {
public:
    // Starts the probe at once with the environment of this moment. A test that needs other
    // variables sets them before and may put them back as soon as the constructor returns. The
    // parent closes its copy of the write end, or reading would never see the end of the output.
    Probe(std::vector<std::string> arguments, const std::string& workingFolder = {}) {
        int output[2];
        EXPECT_EQ(::pipe2(output, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        // The action runs before the program is loaded, so a relative program path would be looked
        // up from this folder.
        if (!workingFolder.empty()) ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
        arguments.insert(arguments.begin(), LUMO_INSTANCE_PROBE);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&m_pid, LUMO_INSTANCE_PROBE, &actions, nullptr, argv.data(), environ), 0);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        m_output = output[0];
    }

    // The next line the process prints, without its line feed; empty at the end of its output.
    std::string readLine() {
        // Reads byte by byte on purpose: a larger read could swallow output after the line feed
        // that finish() still has to return.
        std::string line;
        char c;
        while (::read(m_output, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Waits for the process and returns what it printed; empty when it failed.
    std::string finish() {
        // Reads to the end before waiting, because a process blocked on a full pipe would never
        // exit. The descriptor is closed and the process reaped here, so this may be called once,
        // as the last call on the object.
        std::string text;
        char buffer[256];
        ssize_t count;
        while ((count = ::read(m_output, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(count));
        ::close(m_output);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "probe status " << status;
        return text;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        // The module owns the application; the plain pointer serves the tests while the module
        // lives. The application is attached before the check, which makes this process the one
        // that second starts will find.
        auto owned = std::make_unique<RunningApplication>();
        app = owned.get();
        module.attachApplication(std::move(owned));
        ASSERT_EQ(checkSingleInstance(kAppId, 0), eInstanceCheck::eRunHere) << "this process is the running instance";
        location = *InstanceLocation::find(kAppId);
    }

    void runUntilRaised() {
        // Without this timer a lost hand-over would leave run() going for good. It is cancelled
        // after a normal end, so that it cannot report a failure in a later run.
        uint64_t failSafe = app->callLater(std::chrono::duration_cast<std::chrono::microseconds>(20s).count(), [this] {
            ADD_FAILURE() << "the second start never reached the running instance";
            app->requestQuitSoon();
        });
        app->run();
        app->cancelCallLater(failSafe);
    }

    RunningModule module;
    RunningApplication* app = nullptr;
    InstanceLocation location;
};

// "@file" and "@folder" stand for paths in the runtime folder, which the test fills in when it
// runs. They may appear both as an argument and as the expected text.
struct HandOverCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    bool fromFolder;                     // the second start runs in the runtime folder
    uint32_t event;                      // 0: none, only raised
    std::string text;
};

class SingleInstanceHandOver : public SingleInstanceTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(SingleInstanceHandOver, SecondProcessHandsItsArgumentOverAndEnds) {
    const HandOverCase& c = GetParam();
    std::ofstream(RuntimeFolder::path + "/update.bin") << "image";
    std::vector<std::string> arguments{kAppId, "0"};
    for (const std::string& argument : c.arguments) {
        arguments.push_back(argument == "@file"     ? RuntimeFolder::path + "/update.bin"
                            : argument == "@folder" ? RuntimeFolder::path
                                                    : argument);
    }
    Probe second(arguments, c.fromFolder ? RuntimeFolder::path : "");
    // Comes before finish(), because this process has to answer the probe: waiting for the probe's
    // end first would leave it asking an instance that does not serve.
    runUntilRaised();
    EXPECT_EQ(second.finish(), "other instance\n");

    EXPECT_EQ(app->raised, 1);
    // A start with nothing usable to hand over still raises the window, but must not deliver an
    // event.
    if (c.event == 0) {
        EXPECT_TRUE(app->received.empty());
        return;
    }
    ASSERT_EQ(app->received.size(), 1u);
    EXPECT_EQ(app->received[0].event, c.event);
    std::string expected = c.text == "@file"     ? RuntimeFolder::path + "/update.bin"
                           : c.text == "@folder" ? RuntimeFolder::path
                                                 : c.text;
    EXPECT_EQ(app->received[0].text, expected);
}

// RelativeFile expects the full path, since a relative one means nothing in the running instance,
// whose working folder may differ. The last case names no file, and its line break after the '#'
// keeps it from matching the URI pattern, so it only raises.
INSTANTIATE_TEST_SUITE_P(Arguments, SingleInstanceHandOver,
                         testing::Values(HandOverCase{"File", {"@file"}, false, UIA::eOpenFile, "@file"},
                                         HandOverCase{"RelativeFile", {"update.bin"}, true, UIA::eOpenFile, "@file"},
                                         HandOverCase{"Folder", {"@folder"}, false, UIA::eOpenFile, "@folder"},
                                         HandOverCase{"Uri",
                                                      {"https://ardenaudio.example/kb?q=q32#dfu"},
                                                      false,
                                                      UIA::eOpenText,
                                                      "https://ardenaudio.example/kb?q=q32#dfu"},
                                         HandOverCase{"NoArgument", {}, false, 0, ""},
                                         HandOverCase{"NeitherFileNorUri", {"a#b\nc"}, false, 0, ""}),
                         [](const testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

TEST_F(SingleInstanceTest, ModeOneWithoutAnArgumentLeavesTheRunningInstanceAlone) {
    // The loop is not run here, so the probe must reach its decision without an answer from the
    // running instance.
    Probe second({kAppId, "1"});
    EXPECT_EQ(second.finish(), "first instance\n");
    EXPECT_EQ(app->raised, 0);
}

// A peer of this user that sends something else than one well-formed message gets no answer, and
// the running instance goes on serving the next second start.
TEST_F(SingleInstanceTest, MalformedOversizedOrUnfinishedMessagesAreIgnored) {
    // Connects as a bare client. connect() succeeds as soon as the listening socket has queued the
    // connection, so it needs no turn of the loop, although the server side is in this same
    // thread. The unbounded copy relies on the search refusing paths too long for a socket
    // address.
    auto connected = [&] {
        int peer = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, location.socketPath.c_str());
        EXPECT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return peer;
    };
    HandOverMessage oversized;
    oversized.kind = HandOverMessage::eOpenText;
    oversized.text = std::string(HandOverMessage::kMaxTextSize + 1, 'x');
    HandOverMessage unfinished;
    unfinished.kind = HandOverMessage::eOpenText;
    unfinished.text = "https://example.com";
    // Fifteen bytes are the 12-byte header and "htt", so the header promises more text than ever
    // comes. One such peer closes its side, the other stays silent and is left to the time limit.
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
        // Ends only the sending direction, so the peer can still see an answer or the close.
        if (c.closeAfterSending) ::shutdown(peer, SHUT_WR);
        pollfd closed{peer, POLLIN, 0};
        // Turns the loop by hand until the peer has something to read, which for poll() includes
        // the other side's close. At most 1000 passes are made.
        for (int pass = 0; pass < 1000 && ::poll(&closed, 1, 0) == 0; ++pass) UIA::MessageLoop::current().runOnePass();
        char answer;
        // 0 is an orderly close; -1 can be a reset, which Linux reports when the other side closes
        // with bytes still unread. Just a received byte would count as an answer.
        EXPECT_LE(::recv(peer, &answer, 1, 0), 0) << c.name << ": no answer";
        ::close(peer);
    }
    GP::Clock::setSpeedUp(1.0);
    EXPECT_TRUE(app->received.empty());
    EXPECT_EQ(app->raised, 0);

    // A good start after all the bad peers proves that none of them stopped the listener.
    Probe second({kAppId, "0", "https://example.com/after"});
    runUntilRaised();
    EXPECT_EQ(second.finish(), "other instance\n");
    ASSERT_EQ(app->received.size(), 1u);
    EXPECT_EQ(app->received[0].text, "https://example.com/after");
}

// A crashed instance leaves its socket file behind but not its lock, so the next start takes over.
TEST(SingleInstanceStale, ASocketLeftByACrashedInstanceDoesNotBlockTheNextStart) {
    char pattern[] = "/tmp/single-instance-stale-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::string folder = pattern;
    std::string socketPath = folder + "/" + InstanceLocation::baseName(kAppId) + ".sock";
    // Binding creates the socket file and closing does not remove it, which gives the same
    // leftover as a crash: a name that nobody listens on.
    int stale = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(stale);
    // The lock file exists but nobody holds a lock on it. Its mere presence must not count as a
    // running instance.
    std::ofstream(folder + "/" + InstanceLocation::baseName(kAppId) + ".lock");

    std::string previous = RuntimeFolder::path;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    // The probe gets the prepared folder, where this process holds nothing, so it must come up as
    // the first instance.
    Probe next({kAppId, "0", "https://example.com"});
    std::string printed = next.finish();
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    EXPECT_EQ(printed, "first instance\n");
    EXPECT_FALSE(std::filesystem::exists(socketPath))
        << "the new instance listened on a socket of its own and removed it when it ended";
    std::filesystem::remove_all(folder);
}

// A running instance whose loop has ended (it is closing) takes no start over: the next start says
// it waits, and opens its own once the other has let its lock go, or gives up when it never does.
struct ClosingCase {
    const char* name;
    bool otherEnds;
    const char* speedUp;  // of the probe's pauses: its patience is 10 s of program time
    std::string printedAfterWaiting;
};

class SingleInstanceClosing : public testing::TestWithParam<ClosingCase> {};

TEST_P(SingleInstanceClosing, TheNextStartWaitsForARunningInstanceThatNoLongerAnswers) {
    const ClosingCase& c = GetParam();
    char pattern[] = "/tmp/single-instance-closing-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // The closing instance: it holds the lock, and its socket is gone or no longer served.
    GP::UniqueFd lock(::open((folder + "/" + InstanceLocation::baseName(kAppId) + ".lock").c_str(),
                             O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // The lock belongs to the open file, not to the process. Close-on-exec matters here: a probe
    // that inherited the descriptor would keep the lock alive itself, and letting it go below
    // would have no effect.
    ASSERT_EQ(::flock(lock.get(), LOCK_EX), 0);

    const std::string previous = RuntimeFolder::path;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    ::setenv("LUMO_PROBE_SPEED_UP", c.speedUp, 1);
    Probe next({kAppId, "0"});
    ::unsetenv("LUMO_PROBE_SPEED_UP");
    ::setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    // Reading this line first makes sure the probe has met the held lock. If the lock were let go
    // earlier, the probe could start straight away and never wait.
    EXPECT_EQ(next.readLine(), "waiting");
    // Closing the only descriptor releases the lock, as the end of the process would.
    if (c.otherEnds) lock.reset();
    EXPECT_EQ(next.finish(), c.printedAfterWaiting);
    std::filesystem::remove_all(folder);
}

// Ten seconds of patience last 2 s at a speed-up of 5 and 0.2 s at 50. The first case needs the
// longer time, so that the test can read "waiting" and release the lock before the probe gives up;
// the second only waits for the patience to run out.
INSTANTIATE_TEST_SUITE_P(Ends, SingleInstanceClosing,
                         testing::Values(ClosingCase{"OtherEnds", true, "5", "first instance\n"},
                                         ClosingCase{"OtherNeverEnds", false, "50", "no answer\n"}),
                         [](const testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv
