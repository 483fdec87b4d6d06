/*
 * Plays recorded USB request logs back to the console updater and checks that each run ends as the
 * recorded one did. A ReplayBus stands in for the USB transport, while a scripted input and a JSON
 * output let the whole update run without a user. ReplayBus notes every request that departs from
 * the log as a divergence, so a test can tell a faithful run from one that merely reached the same
 * result. Further tests record a log and replay it at once, leave a log on purpose, and read
 * damaged ones.
 */
#include "app/console/ConsoleUpdater.h"
#include "app/console/JsonConsoleOutput.h"
#include "app/console/SimulatedControllers.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/time/Clock.h"
#include "keel2/DFUDevice.h"
#include "keel2/drivers/RecordingUsbTransport.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/ReplayBus.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Orv {
namespace {

using Keel2::ReplayBus;
using Keel2::UsbDfuDriver;

// The console run nobody answers, as with --yes from a script.
class NoAnswers : public IConsoleInput {
public:
    bool isInteractive() const override { return false; }
    // Returning the default means that a question goes the way the updater proposes, while
    // readRetry always declines, so no run can loop on retries through this input.
    bool readYesNo(bool defaultAnswer) override { return defaultAnswer; }
    bool readRetry() override { return false; }
    void watchInterrupts(bool watch) override {
        (void)watch;  // nobody presses Ctrl-C
    }
    bool takeInterrupt() override { return false; }
};

// The last line of a JSON console run: {"result":...}, with the exit code and the update's result.
std::string lastLine(const std::string& output) {
    // Empty lines are passed over, so a trailing blank line doesn't hide the result. Output
    // without any text gives an empty string, which then fails the comparison with the expected
    // line.
    std::istringstream lines(output);
    std::string line, last;
    while (std::getline(lines, line)) {
        if (!line.empty()) last = line;
    }
    return last;
}

// The replay tests share this fixture for the faster clock and for the two helpers that load a log
// and run the updater on it.
class ReplayTest : public testing::Test {
protected:
    // The recorded logs' speed-up, so that a loaded machine's pauses stay small against the
    // update's bounds.
    static constexpr double kTimeScale = 50;

    // The speed-up is set through a static call and so outlives the test object. TearDown puts it
    // back to 1.0, or later tests in the same process would run on the fast clock.
    void SetUp() override { GP::Clock::setSpeedUp(kTimeScale); }
    void TearDown() override { GP::Clock::setSpeedUp(1.0); }

    // `lumo-updater --console --yes --json` on a bus: its exit code and the line that gives the
    // result.
    static std::pair<int, std::string> runConsole(std::shared_ptr<Keel2::UsbTransport> bus) {
        // The logic, the input and the output all live for this one call, so two runs share
        // nothing here but the clock. The stream is read only after run() has returned, when the
        // result line has been written.
        NoAnswers input;
        std::ostringstream out;
        JsonConsoleOutput output(out);
        LumoUpdaterUpgradeLogic logic(Keel2::UsbContext{std::move(bus)});
        const int exitCode = ConsoleUpdater(logic, input, output, {true, {}, {}}).run();
        return {exitCode, lastLine(out.str())};
    }

    // A non-void helper can't use ASSERT_TRUE, so a failed load is reported here with its reason
    // and returns null. Callers have to check the pointer themselves before they use it.
    static std::shared_ptr<ReplayBus> load(const std::string& path) {
        std::string error;
        auto bus = ReplayBus::load(path, error);
        EXPECT_TRUE(bus) << error;
        return bus;
    }
};

// Each log was recorded from the simulated controller with
//   lumo-updater --console --yes --json --time-scale 50 --usb-log logs/NAME.log
//                --simulate serial=AQ32-0100,transfer=4096,DESCRIPTION
// (a transfer in the description takes the place of 4096) and the table holds the result line
// that run ended with. Played back, the same conversation
// must lead the update to the same end, without the host leaving the log.
struct ReplayCase {
    // The bare name, without directory or extension: "dfu-error" becomes logs/dfu-error.log. The
    // path is relative, so the test has to run in the directory that holds logs.
    const char* log;
    // Only printed with a failing case. The replay takes nothing from it, so changing it doesn't
    // change what the controller does; for that the log has to be recorded again.
    const char* description;  // how it was recorded
    int exitCode;
    // Compared as a whole string, so the order of the JSON fields and their spacing count as well.
    const char* resultLine;
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages, such as
// "vanish (fault=vanish@2)", instead of dumping the struct's bytes.
void PrintTo(const ReplayCase& c, std::ostream* out) { *out << c.log << " (" << c.description << ")"; }

// The clock handling comes from ReplayTest, GetParam() from the parameter interface.
class ReplayedLogTest : public ReplayTest, public testing::WithParamInterface<ReplayCase> {};

TEST_P(ReplayedLogTest, EndsAsTheRecordedRunDid) {
    const ReplayCase& c = GetParam();
    auto bus = load(std::string("logs/") + c.log + ".log");
    // load() has already reported the reason; this stops the test before the null bus is used.
    ASSERT_TRUE(bus);
    auto [exitCode, result] = runConsole(bus);
    EXPECT_EQ(exitCode, c.exitCode);
    EXPECT_EQ(result, c.resultLine);
    // Comparing with an empty vector, rather than asking empty(), prints the divergences
    // themselves when the check fails. The check is needed besides the result, since a host could
    // leave the log and still fail or succeed with the same code.
    EXPECT_EQ(bus->divergences(), std::vector<std::string>{});
}

// GoogleTest accepts only letters, digits and underscores in these names, so "dfu-error" becomes
// "dfu_error". The names must also stay unique, which rules out two logs that differ only in dash
// and underscore.
std::string caseName(const testing::TestParamInfo<ReplayCase>& info) {
    std::string name = info.param.log;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Each row needs a log of its name. Updated rows carry code 1 and exit 0; failed rows all carry
// exit 1 and differ in the code, which is 0, -2 or -3. The code is thus what tells one kind of
// failure from another, and the exit code is checked twice, as a number and inside the line.
INSTANTIATE_TEST_SUITE_P(
    RecordedFaults, ReplayedLogTest,
    testing::Values(ReplayCase{"plain", "", ConsoleUpdater::kUpdated, "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"tolerant", "tolerant=1", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"dfu-error", "mode=dfu-error", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"detach-fails", "fault=detach-fails", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":0,\"exit\":1}"},
                    ReplayCase{"no-dfu-return", "fault=no-dfu-return", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":0,\"exit\":1}"},
                    ReplayCase{"dfu-new-serial", "fault=dfu-new-serial", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"status-error", "fault=status-error@2", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"dnload-timeout", "fault=dnload-timeout@2", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"vanish", "fault=vanish@2", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"manifest-error", "fault=manifest-error", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"no-runtime-return", "fault=no-runtime-return", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"runtime-new-serial", "fault=runtime-new-serial", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"variant-short", "fault=variant-short", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-3,\"exit\":1}"},
                    ReplayCase{"manifest-at-once", "fault=manifest-at-once", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"detach-gone", "fault=detach-gone", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"no-will-detach", "fault=no-will-detach", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"strict-poll", "fault=strict-poll,busy=1,poll=20", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"bad-string-length", "fault=bad-string-length", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    // What real bootloaders and desktops do.
                    ReplayCase{"long-transfer", "transfer=8191", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"interface-busy", "fault=interface-busy", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":0,\"exit\":1}"},
                    ReplayCase{"late-status", "fault=late-status@2:3000", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"strict-long-poll", "fault=strict-poll,busy=1,poll=3000", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"busy-forever", "fault=busy-forever,poll=100", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"short-status", "fault=short-status", ConsoleUpdater::kUpdateFailed,
                               "{\"event\":\"result\",\"code\":-2,\"exit\":1}"},
                    ReplayCase{"manifest-silent", "fault=manifest-silent,detach-timeout=1000", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"dfu-no-serial", "fault=dfu-no-serial", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"},
                    ReplayCase{"alt-settings", "alt-settings=3,fault=dfu-no-serial", ConsoleUpdater::kUpdated,
                               "{\"event\":\"result\",\"code\":1,\"exit\":0}"}),
    caseName);

TEST_F(ReplayTest, ARecordedRunReplaysToTheSameEnd) {
    // A fault with every kind of answer in it: at once, stalled, never answered (the host
    // cancels), and a controller that leaves and comes back in another mode.
    const auto path = std::filesystem::path(testing::TempDir()) / "recorded.log";
    std::string error;
    auto config = Keel2::SimDeviceConfig::parse("serial=AQ32-0100,transfer=4096,fault=dnload-timeout@3", error);
    ASSERT_TRUE(config) << error;
    // Declared outside the block because it has to outlive the simulation, to be compared with the
    // replay.
    std::pair<int, std::string> recorded;
    {
        // The recorder wraps the transport that UsbDfuDriver hands out while the simulation
        // exists, so the simulation is made first. Leaving the block drops the recorder and then
        // the simulation, so that the replay below depends on the log file alone.
        SimulatedControllers simulation({*config}, kTimeScale);
        auto recorder = Keel2::RecordingUsbTransport::create(UsbDfuDriver::transport(), path.string(), error);
        ASSERT_TRUE(recorder) << error;
        recorded = runConsole(recorder);
    }
    // Makes sure that the fault did take effect. Two successful runs would be equal too, and the
    // comparison below would then prove nothing about the timeout.
    EXPECT_EQ(recorded.first, ConsoleUpdater::kUpdateFailed);

    auto bus = load(path.string());
    ASSERT_TRUE(bus);
    // Compares the exit code and the result line in one go.
    EXPECT_EQ(runConsole(bus), recorded);
    EXPECT_EQ(bus->divergences(), std::vector<std::string>{});
    // No divergence only says that the requests sent were the right ones. Nothing left over also
    // shows that the host didn't stop early.
    EXPECT_EQ(bus->requestsLeft(), 0u);
}

TEST_F(ReplayTest, AHostThatLeavesTheLogIsStalledAndTold) {
    std::istringstream log(
        "sim-port1 Arrived at=0.000 device=3a71:0a32 revision=0044 strings=1,2,3 interface=0:fe/01/02:0d/000a/0040\n"
        "sim-port1 GetDescriptor block=- length=18 result=ok at=1.000 took=0.000 setup=8006000100001200 "
        "data=1201000200000040713a320a440000000001\n"
        "sim-port1 DfuGetStatus block=- length=6 result=ok at=5.000 took=0.000 setup=a103000000000600 "
        "data=000000000200\n");
    std::string error;
    auto script = ReplayBus::readLog(log, error);
    ASSERT_TRUE(script) << error;
    auto bus = ReplayBus::create(*script);
    // The context gets its own shared pointer, so the test can still ask the bus for its
    // divergences while the device uses it.
    const Keel2::UsbContext replayed{bus};

    std::vector<std::wstring> paths;
    UsbDfuDriver::listInterfaces(
        GP::kVendorDfuInterfaceClass, [&](const std::wstring& p) { paths.push_back(p); }, replayed);
    // The list is filled by the callback; paths[0] below needs the one entry.
    ASSERT_EQ(paths.size(), 1u);
    Keel2::DFUDevice device(replayed);
    ASSERT_TRUE(device.openIfDfuCapable(paths[0]));
    // The stalled request makes the device answer 0 rather than an earlier or undefined value.
    EXPECT_EQ(device.readVariantCode(), 0u) << "the log holds no variant request";
    ASSERT_EQ(bus->divergences().size(), 1u) << testing::PrintToString(bus->divergences());
    EXPECT_NE(bus->divergences()[0].find("line 3 holds"), std::string::npos) << bus->divergences()[0];
    // Only the start of the setup packet is compared.
    EXPECT_NE(bus->divergences()[0].find("host sent 'sim-port1 ControlTransfer block=- length=4 setup=c0b3"),
              std::string::npos)
        << bus->divergences()[0];
    Keel2::DfuStatus status;
    ASSERT_TRUE(device.getStatus(status)) << "the log goes on where the host comes back to it";
    // The fifth byte of the logged answer, 02, is the state.
    EXPECT_EQ(status.bState, Keel2::DfuState::dfuIDLE);
    EXPECT_EQ(bus->requestsLeft(), 0u);
    // The same request that succeeded a moment ago now fails: each entry is played once.
    EXPECT_FALSE(device.getStatus(status)) << "past the end of the log every request is stalled";
}

TEST(ReplayLog, AnUnreadableLogNamesItsLine) {
    // The bad field is in the third line of the text, and the error must say 3, so comment lines
    // count in the numbering.
    std::istringstream log("# comment\nsim-port1 Arrived at=0.000 device=3a71:0a30\nsim-port1 Left at=x\n");
    std::string error;
    EXPECT_FALSE(ReplayBus::readLog(log, error));
    EXPECT_NE(error.find("line 3: field 'at=x'"), std::string::npos) << error;
    // A log without a single bad line is still refused if it brings no device, as there would be
    // nothing to replay.
    std::istringstream empty("# nothing but a comment\n");
    EXPECT_FALSE(ReplayBus::readLog(empty, error));
    EXPECT_NE(error.find("no device"), std::string::npos) << error;
}

}  // namespace
}  // namespace Orv
