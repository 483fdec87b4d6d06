// The wizard losing its display in the middle of an update: the program runs in a child process on
// an X server of the test's own, updating a simulated controller, and the test kills the server.
// The child reports through a pipe when the moment has come, and after the end of the program the
// controller's request log; what it traces goes to a file.
#include "PrivateXServer.h"

#include "app/application/FirmwareUpdaterApp.h"
#include "app/application/LumoUpdaterAppModule.h"
#include "app/console/SimulatedControllers.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "gp/platform/posix/UniqueFd.h"
#include "uia/app/EventCodes.h"
#include "uia/app/IMainWindow.h"
#include "uia/app/MessageLoop.h"

#include "../PrivateRuntimeFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace Orv {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using State = UpdateWizardMainWidget::eState;

constexpr int kReadEnd = 0;
constexpr int kWriteEnd = 1;
constexpr size_t kReadSize = 4096;
constexpr double kTimeScale = 50;
// Small blocks and long polls keep the download going for half a minute.
constexpr const char* kSlowController = "revision=0x0044,transfer=64,busy=1,poll=2000";
constexpr size_t kBlockSize = 64;
// 51148 bytes of the image without a variant in blocks of 64, and the empty block that ends it.
constexpr size_t kDownloadRequests = 800 + 1;
// Longest the child may take to reach the moment, and then to end once the server is gone.
constexpr auto kPatience = 60s;
constexpr auto kEndBound = 30s;
// The child's own failure to set the scene, told apart from the statuses the program ends with.
constexpr int kSceneNotSet = 125;

using RuntimeFolder = Testing::PrivateRuntimeFolder;

[[maybe_unused]] testing::Environment* const g_runtimeFolder = testing::AddGlobalTestEnvironment(new RuntimeFolder);

void writeAll(int descriptor, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor, text.data(), text.size());
        if (written <= 0) return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

// ---- The child: the wizard as the program's entry runs it

// Runs the loop until the condition holds; false when it did not within the patience.
bool runUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + kPatience;
    while (!condition()) {
        if (Clock::now() > deadline) return false;
        UIA::MessageLoop::current().runOnePass();
    }
    return true;
}

// Starts the wizard on `display`, clicks UPDATE and, once the controller has taken a block, says
// "downloading"; with `askFirst` it then closes the window, and says "asking" from inside the
// question that follows. Then it runs the application's loop as the program's entry does, and
// ends with the loop's status after writing the controller's request log.
[[noreturn]] void runWizard(const std::string& display, bool askFirst, int report, int trace) {
    ::dup2(trace, STDERR_FILENO);
    ::setenv("DISPLAY", display.c_str(), 1);
    int status = kSceneNotSet;
    {
        std::string error;
        std::optional<Keel2::SimDeviceConfig> config = Keel2::SimDeviceConfig::parse(kSlowController, error);
        SimulatedControllers simulation({config.value_or(Keel2::SimDeviceConfig{})}, kTimeScale);
        LumoUpdaterAppModule module;
        const bool started = module.init();
        auto* app = static_cast<FirmwareUpdaterApp*>(module.application());
        if (started && app != nullptr && app->window() != nullptr) {
            UpdateWizardMainWidget& wizard = *app->wizard();
            const bool offered =
                runUntil([&] { return wizard.wizardState() == State::eUpdateAvailable && !wizard.callRunning(); });
            if (offered) wizard.onAction();
            if (offered && runUntil([&] { return module.logic()->bytesDownloaded() > 0; })) {
                writeAll(report, "downloading\n");
                if (askFirst) {
                    // Posted during the question, the second function runs in the question's own loop.
                    app->postToUiThread([app, report] {
                        app->postToUiThread([report] { writeAll(report, "asking\n"); });
                        app->mainWindow()->deliverCommand(UIA::eQuitCommand);
                    });
                }
                status = app->run();
            }
        }
        module.exit(started);
        std::ostringstream log;
        simulation.writeRequestLog(log);
        writeAll(report, log.str());
    }
    ::_exit(status);
}

// ---- The parent

class WizardProcess {
public:
    WizardProcess(const std::string& display, bool askFirst, const std::filesystem::path& traceFile) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        GP::UniqueFd writer(ends[kWriteEnd]);
        m_report.reset(ends[kReadEnd]);
        GP::UniqueFd trace(::open(traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (!trace) return;
        m_pid = ::fork();
        if (m_pid == 0) runWizard(display, askFirst, writer.get(), trace.get());
    }
    ~WizardProcess() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

    bool started() const { return m_pid > 0; }

    // Reads the report until it holds the line; false when it ended or the patience ran out first.
    bool waitForLine(std::string_view line) {
        const std::string wanted = std::string(line) + "\n";
        readUntil([&] { return m_text.find(wanted) != std::string::npos; }, Clock::now() + kPatience);
        return m_text.find(wanted) != std::string::npos;
    }

    // Reads the report to its end and waits for the child; its whole report, and its wait status
    // in `status`, which a child still running after the bound has from being killed.
    std::string waitForExit(int& status) {
        readUntil([] { return false; }, Clock::now() + kEndBound);
        if (!m_ended) ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return m_text;
    }

private:
    template <class Done>
    void readUntil(Done done, Clock::time_point deadline) {
        while (!done() && !m_ended && Clock::now() < deadline) {
            pollfd descriptor{m_report.get(), POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (::poll(&descriptor, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[kReadSize];
            const ssize_t got = ::read(m_report.get(), buffer, sizeof buffer);
            if (got <= 0) {
                m_ended = true;
                return;
            }
            m_text.append(buffer, static_cast<size_t>(got));
        }
    }

    pid_t m_pid = -1;
    GP::UniqueFd m_report;
    std::string m_text;
    bool m_ended = false;
};

std::vector<std::string> linesWith(const std::string& text, std::string_view word) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(word) != std::string::npos) lines.push_back(line);
    }
    return lines;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whichever moment the display goes, the program stops the download between two blocks, aborts
// it, says why and ends with its own status, instead of being ended by Xlib in the middle of a block.
TEST(DisplayLossTest, KillingTheXServerStopsTheDownloadAtABlockAndEndsWithTheDisplayLostStatus) {
    struct tMoment {
        const char* name;
        bool askFirst;
        const char* line;
    };
    const tMoment moments[] = {
        {"during the download", false, "downloading"},
        {"while the quit question is open", true, "asking"},
    };
    const std::filesystem::path traceFile = std::filesystem::path(testing::TempDir()) / "display-loss-trace.txt";
    for (const tMoment& moment : moments) {
        SCOPED_TRACE(moment.name);
        Testing::PrivateXServer server;
        ASSERT_EQ(server.failure(), "");
        WizardProcess wizard(server.displayName(), moment.askFirst, traceFile);
        ASSERT_TRUE(wizard.started());
        ASSERT_TRUE(wizard.waitForLine(moment.line)) << fileText(traceFile);
        server.kill();

        int status = -1;
        const std::string report = wizard.waitForExit(status);
        const std::string trace = fileText(traceFile);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << "\n" << trace;
        EXPECT_EQ(WEXITSTATUS(status), UIA::Application::kExitDisplayLost) << trace;
        EXPECT_NE(trace.find("X11: lost the connection to the X server \"" + server.displayName() + "\""),
                  std::string::npos)
            << trace;

        const std::vector<std::string> downloads = linesWith(report, " DfuDownload ");
        const std::vector<std::string> aborts = linesWith(report, " DfuAbort ");
        ASSERT_FALSE(downloads.empty()) << report;
        EXPECT_LT(downloads.size(), kDownloadRequests) << "the download was cut short";
        EXPECT_NE(downloads.back().find(" length=" + std::to_string(kBlockSize) + " result=ok"), std::string::npos)
            << "the last block went whole: " << downloads.back();
        ASSERT_EQ(aborts.size(), 1u) << report;
        EXPECT_NE(aborts[0].find("result=ok"), std::string::npos) << aborts[0];
        EXPECT_GT(report.find(" DfuAbort "), report.rfind(" DfuDownload ")) << "the abort comes after the last block";
    }
}

}  // namespace
}  // namespace Orv
