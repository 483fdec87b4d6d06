/*
 * Drives whole console runs with simulated faults and scripted answers, and checks the exit code,
 * parts of the printed text and the requests that reached each controller. The request logs show
 * what the text can't: whether a controller was really switched or written to. The tests on the
 * plain TEST macro need no controller; they check how device text is escaped and how the command
 * line is parsed. Tables of cases run one row after another on the same fixture, so each row sets
 * the input it depends on.
 */
#include "app/console/AllControllersUpdater.h"
#include "app/console/CommandLine.h"
#include "app/console/ConsoleUpdater.h"
#include "app/console/ControlCharacters.h"
#include "app/console/JsonConsoleOutput.h"
#include "app/console/SimulatedControllers.h"
#include "app/console/TextConsoleOutput.h"

#include "ConsoleRun.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <sstream>

namespace Orv::Testing {
namespace {

// Revision 0x0044 is shown as 0.4.4, one hex digit for each part. The line with 0.4.5 as installed
// can't be matched by the updater's own version line, because the label differs, so it proves a
// second reading after the update.
TEST_F(ConsoleUpdaterTest, UpdatesWithProgressAndTheSuccessMessage) {
    ConsoleRun r = run({"serial=AQ32-0001,revision=0x0044,variant=none"}, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdated) << r.output;
    EXPECT_TRUE(contains(r.output, "Installed firmware: 0.4.4"));
    EXPECT_TRUE(contains(r.output, "Updater firmware:   0.4.5"));
    EXPECT_TRUE(contains(r.output, "Serial number:      AQ32-0001"));
    EXPECT_TRUE(contains(r.output, "Progress: 100% (51148 of 51148 bytes)"));
    EXPECT_TRUE(contains(r.output, "The firmware of your Arden Q32 was successfully updated.\n"));
    EXPECT_TRUE(contains(r.output, "Installed firmware: 0.4.5")) << "read again after the reboot";
}

// Each row runs against a newly built controller, so a fault or a finished update doesn't carry
// over to the next row. Keys a row leaves out take the defaults of the simulation, and the message
// needs to be only a part of the output.
TEST_F(ConsoleUpdaterTest, OutcomesAndExitCodes) {
    struct Case {
        const char* description;
        bool yes;
        int exitCode;
        const char* message;
        // Whether DETACH shows up in the log. It stays false when the run ends before the switch,
        // and also for mode=dfu-error, where the controller is in DFU mode already and is updated
        // without a switch.
        bool detachSent;
    };
    const Case cases[] = {
        {"revision=0x0044,variant=none,fault=status-error@100", true, ConsoleUpdater::kUpdateFailed,
         "An error occurred while updating your Arden Q32 (error -2). Please disconnect the Arden Q32, unpower it and "
         "quit the Lumo Updater.",
         true},
        {"revision=0x0045,variant=none", true, ConsoleUpdater::kNothingToDo,
         "Currently there is no newer firmware for your Arden Q32.", false},
        {"revision=0x0200,variant=non3", true, ConsoleUpdater::kNothingToDo,
         "Currently there is no newer firmware for your Arden Q32.", false},
        // Without a terminal nobody answers the question: no.
        {"revision=0x0044", false, ConsoleUpdater::kNothingToDo, "Update now? [y/N]", false},
        {"fault=detach-fails", true, ConsoleUpdater::kUpdateFailed,
         "Your Arden Q32 failed to boot into firmware update mode and could not be properly updated.", true},
        // Another program holds the DFU interface: said at once, and DETACH never reaches it.
        {"fault=interface-busy", true, ConsoleUpdater::kUpdateFailed,
         "another program is using its firmware update interface (error 170)", false},
        // A download the host gives up on says why, beside the error code.
        {"fault=busy-forever,poll=100", true, ConsoleUpdater::kUpdateFailed,
         "(error -2). Please disconnect the Arden Q32, unpower it and quit the Lumo Updater. Then reconnect the "
         "Arden Q32, restart Lumo Updater and try performing the update again. Alternatively contact the Orv "
         "Technical Support.\nCause: The device stayed busy for over 30 s.",
         true},
        {"fault=short-status", true, ConsoleUpdater::kUpdateFailed,
         "Cause: The device answered a status request with 4 of 6 bytes.", true},
        {"variant=-", true, ConsoleUpdater::kUpdateFailed, "(error -3)", true},
        // The controller comes back with the old revision: the wizard's code 1.
        {"after-revision=0x0044", true, ConsoleUpdater::kUpdateFailed, "(error 1)", true},
        // A controller whose last update failed, left in dfuERROR in DFU mode.
        {"mode=dfu-error", true, ConsoleUpdater::kUpdated, "The firmware of your Arden Q32 was successfully updated.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        ConsoleRun r = run({c.description}, c.yes);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << r.output;
        // The log holds a count, and > 0 turns it into the yes or no of the table. A request is
        // logged even if it has no effect: fault=detach-fails expects true here although the
        // switch fails.
        EXPECT_EQ(logOf(0).count("DfuDetach") > 0, c.detachSent);
    }
}

// Without --yes the single scripted answer goes to the question whether to update. The first run
// takes it off the queue, so the second needs a new script; its controller starts at 0x0044 again
// because each run builds its own simulation.
TEST_F(ConsoleUpdaterTest, AnswersAtATerminal) {
    m_input.interactive = true;
    m_input.answers = {true};
    EXPECT_EQ(run({"revision=0x0044"}, false).exitCode, ConsoleUpdater::kUpdated);
    m_input.answers = {false};
    EXPECT_EQ(run({"revision=0x0044"}, false).exitCode, ConsoleUpdater::kNothingToDo);
}

// --yes answers the update question, so both scripted answers go to the retry prompt: true starts
// a second attempt, which fails the same way, and false ends the run. That gives two questions and
// two failure messages.
TEST_F(ConsoleUpdaterTest, RetryAfterAFailedSwitchAsRetryDoes) {
    m_input.interactive = true;
    m_input.answers = {true, false};  // retry once, then quit
    ConsoleRun r = run({"fault=detach-fails"}, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdateFailed);
    EXPECT_EQ(m_input.questionsAsked, 2);
    size_t first = r.output.find("failed to boot into firmware update mode");
    // Searching from first + 1 finds only a second copy of the message. If there were no first
    // one, first + 1 would wrap to 0, the search would fail again and the test with it.
    EXPECT_NE(r.output.find("failed to boot into firmware update mode", first + 1), std::string::npos);
}

// --yes doesn't choose between controllers: with two connected and no serial number the run ends
// as a bad command line and names both, the one in DFU mode included. A serial number that matches
// nothing gives the same exit code as an empty bus.
TEST_F(ConsoleUpdaterTest, SeveralControllersNeedASerialNumber) {
    ConsoleRun r = run({"serial=AQ32-0001", "serial=AQ32-0002,mode=dfu"}, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kBadCommandLine);
    EXPECT_TRUE(contains(r.output, "AQ32-0001"));
    EXPECT_TRUE(contains(r.output, "AQ32-0002"));

    r = run({"serial=AQ32-0001", "serial=AQ32-0002"}, true, "AQ32-0002");
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdated) << r.output;
    EXPECT_EQ(logOf(0).count("DfuDetach"), 0u) << "the other controller is left alone";
    // logOf() looks at the latest run only, so these counts belong to the run with the serial
    // number, not to the refused one before it.
    EXPECT_EQ(logOf(1).count("DfuDetach"), 1u);

    EXPECT_EQ(run({"serial=AQ32-0001"}, true, "AQ32-0003").exitCode, ConsoleUpdater::kNoController);
    EXPECT_EQ(run({}, true).exitCode, ConsoleUpdater::kNoController);
}

// The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
// "aaa". The texts looked for here can't overlap themselves.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Exit code and "(error 1)" are the same in each row; what differs is who ends the wait.
// Unattended, the first 5 minutes lead to one question, the default yes adds another 5, and the
// 10-minute bound ends the run before a second question. At a terminal that bound doesn't apply:
// yes, yes, no means three waits, 15 minutes of program time. runWith() reads m_timeScale when it
// builds the simulation, so it has to be set before run().
TEST_F(ConsoleUpdaterTest, AControllerThatStaysAwayIsAwaitedAsLongAsTheAnswersSay) {
    // 300 one-second checks before each question: program time runs fast enough for several.
    m_timeScale = 2000;
    const std::string longReconnect = "would you like to try for another 5 min?";
    struct Case {
        const char* name;
        bool interactive;
        std::deque<bool> answers;  // to "keep waiting?"
        size_t questions;
        const char* message;
    };
    const Case cases[] = {
        // Nobody at a terminal, --yes: the default answer, yes, until the bound for the whole wait.
        {"unattended", false, {}, 1, "The Arden Q32 did not come back within 10 minutes.\n"},
        // At a terminal the user decides, however long it takes.
        {"declined at once", true, {false}, 1, "(error 1)"},
        {"declined the third time", true, {true, true, false}, 3, "(error 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_input.interactive = c.interactive;
        m_input.answers = c.answers;
        ConsoleRun r = run({"tolerant=1,fault=no-runtime-return"}, true);
        EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdateFailed);
        EXPECT_TRUE(contains(r.output, "Update successful, waiting for reboot..."));
        EXPECT_EQ(occurrences(r.output, longReconnect), c.questions) << r.output;
        EXPECT_TRUE(contains(r.output, c.message)) << r.output;
        EXPECT_TRUE(contains(r.output, "(error 1)")) << r.output;
        // The note that yes was assumed must appear in the unattended row and be absent in the
        // others, where a person gave the answer.
        EXPECT_EQ(contains(r.output, "(no terminal: yes)"), !c.interactive) << r.output;
    }
}

// Controllers are handled one after another, and a failure doesn't stop those behind it. The rows
// also fix how single results combine: one failed update makes the whole run kUpdateFailed,
// otherwise one finished update makes it kUpdated, and if nothing was updated it is kNothingToDo.
TEST_F(ConsoleUpdaterTest, AllUpdatesEachControllerThatNeedsItAndOnlyThatOne) {
    const std::string needs = "revision=0x0044";
    const std::string upToDate = "revision=0x0045";
    // The fault strikes at block 10, well after the switch to DFU mode, so a failing controller
    // still has one DETACH and some downloads in its log.
    const std::string failing = "revision=0x0044,fault=status-error@10";
    struct Case {
        const char* name;
        std::vector<std::string> descriptions;
        bool yes;
        int exitCode;
        std::vector<size_t> detaches;  // per port: only a controller being updated is switched
        std::vector<const char*> summary;
    };
    const Case cases[] = {
        {"one of two needs it",
         {"serial=AQ32-0001," + needs, "serial=AQ32-0002," + upToDate},
         true,
         ConsoleUpdater::kUpdated,
         {1, 0},
         {"AQ32-0001        updated", "AQ32-0002        not updated (up to date, or declined)"}},
        {"one of three fails",
         {"serial=AQ32-0001," + needs, "serial=AQ32-0002," + upToDate, "serial=AQ32-0003," + failing},
         true,
         ConsoleUpdater::kUpdateFailed,
         {1, 0, 1},
         {"AQ32-0001        updated", "AQ32-0003        update failed"}},
        {"the first of three fails, the others go on",
         {"serial=AQ32-0001," + failing, "serial=AQ32-0002," + needs, "serial=AQ32-0003," + upToDate},
         true,
         ConsoleUpdater::kUpdateFailed,
         {1, 1, 0},
         {"AQ32-0001        update failed", "AQ32-0002        updated"}},
        // Two that report the same serial number are told apart by their ports.
        {"the same serial number twice", {needs, needs}, true, ConsoleUpdater::kUpdated, {1, 1}, {}},
        {"all up to date",
         {"serial=AQ32-0001," + upToDate, "serial=AQ32-0002," + upToDate},
         true,
         ConsoleUpdater::kNothingToDo,
         {0, 0},
         {}},
        // Without a terminal and without --yes each is declined.
        {"nobody answers",
         {"serial=AQ32-0001," + needs, "serial=AQ32-0002," + needs},
         false,
         ConsoleUpdater::kNothingToDo,
         {0, 0},
         {}},
        {"none plugged in", {}, true, ConsoleUpdater::kNoController, {}, {"No Arden Q32 was found."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRun r = runAll(c.descriptions, c.yes);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        // The loop follows the expected counts, not the descriptions. For "none plugged in" the
        // list is empty, so logOf() isn't asked for a port that doesn't exist.
        for (size_t port = 0; port < c.detaches.size(); ++port) {
            EXPECT_EQ(logOf(port).count("DfuDetach"), c.detaches[port]) << "port " << port << "\n" << r.output;
            // A download without a switch, or a switch without a download, would mean that a
            // controller was touched halfway. Here the two must go together on each port.
            EXPECT_EQ(logOf(port).count("DfuDownload") > 0, c.detaches[port] > 0) << "port " << port;
        }
        for (const char* line : c.summary) EXPECT_TRUE(contains(r.output, line)) << r.output;
        if (!c.descriptions.empty()) {
            // The format uses the one argument twice: three descriptions give "Arden Q32 3 of 3,
            // serial number". Finding this heading shows that the run reached the last controller,
            // even when the first one failed.
            const std::string last = fmt::format("Arden Q32 {0} of {0}, serial number", c.descriptions.size());
            EXPECT_TRUE(contains(r.output, last)) << r.output;
        }
    }
}

// The per-controller results use the same numbers as the process exit code: 0 for the updated one
// and 2 for the one with nothing to do. The overall 0 shows that one update outweighs a controller
// that was up to date.
TEST_F(ConsoleUpdaterTest, AllReportsEachControllerAsJson) {
    ConsoleRun r = runAll({"serial=AQ32-0001,revision=0x0044", "serial=AQ32-0002,revision=0x0045"}, true, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdated);
    EXPECT_TRUE(contains(r.output, R"({"event":"controller","number":2,"count":2,"serial":"AQ32-0002"})")) << r.output;
    EXPECT_TRUE(contains(r.output, R"({"event":"summary","controllers":[{"serial":"AQ32-0001","exit":0},)"
                                   R"({"serial":"AQ32-0002","exit":2}],"exit":0})"))
        << r.output;
}

// A poll time of 1000 ms on busy blocks keeps the download slow, so the interrupt on the third
// tick comes early in it. --yes has already covered the update question, which leaves the scripted
// answer for the quit question. Fewer than 100 downloads in the log shows that the worker really
// stopped and didn't just stop reporting.
TEST_F(ConsoleUpdaterTest, CtrlCAsksTheQuitQuestion) {
    m_input.interactive = true;
    m_input.interruptAfterTicks = 2;
    m_input.answers = {true};  // yes, quit
    ConsoleRun r = run({"busy=1,poll=1000"}, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdateFailed);
    EXPECT_TRUE(
        contains(r.output, "Interrupting the update process may damage the device.\nDo you really want to quit ?"));
    EXPECT_TRUE(contains(r.output, "The update was interrupted."));
    EXPECT_LT(logOf(0).count("DfuDownload"), 100u) << "the worker stopped at a block boundary";
}

// The interrupt depends on the state of the logic and not on a tick count, so it can't come too
// early on a slow machine. The 3000 ms reboot leaves time for it between the last block and the
// controller's return. Answering yes to quitting no longer cancels anything at that point: the run
// waits for the controller and reports the update as done.
TEST_F(ConsoleUpdaterTest, QuitAfterTheWholeImageWasAcceptedReportsWhatHappened) {
    m_input.interactive = true;
    // The input is asked through the fixture, which knows the logic only while a run is under way;
    // hence the null check before the call.
    m_input.interruptWhen = [this] { return m_logic != nullptr && m_logic->wholeImageAccepted(); };
    m_input.answers = {true};  // yes, quit
    ConsoleRun r = run({"revision=0x0044,reboot-ms=3000"}, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdated) << r.output;
    EXPECT_TRUE(contains(r.output, "Do you really want to quit ?"));
    EXPECT_TRUE(contains(r.output, "already has the whole firmware"));
    EXPECT_FALSE(contains(r.output, "interrupted"));
    EXPECT_TRUE(contains(r.output, "The firmware of your Arden Q32 was successfully updated.\n"));
}

// A reader of this output takes it line by line, so each line must be one complete object, without
// the carriage returns that would break it up. Substrings are enough for the contents.
TEST_F(ConsoleUpdaterTest, JsonLines) {
    // Blocks slow enough that the progress is seen between the first and the last one.
    ConsoleRun r = run({"revision=0x0044,busy=1,poll=50"}, true, std::nullopt, true);
    EXPECT_EQ(r.exitCode, ConsoleUpdater::kUpdated);
    std::istringstream lines(r.output);
    std::string line;
    int progressLines = 0;
    while (std::getline(lines, line)) {
        EXPECT_EQ(line.front(), '{') << line;
        EXPECT_EQ(line.back(), '}') << line;
        EXPECT_EQ(line.find('\r'), std::string::npos);
        if (contains(line, R"("event":"progress")")) ++progressLines;
    }
    EXPECT_GE(progressLines, 2) << "at least the start and the end";
    EXPECT_TRUE(contains(r.output, R"({"event":"progress","sent":51148,"total":51148,"percent":100})"));
    EXPECT_TRUE(contains(r.output, R"("installed":"0.4.4","newest":"0.4.5","updateAvailable":true)"));
    // code and exit are separate numbers: this successful run has result code 1 and exit code 0.
    EXPECT_TRUE(contains(r.output, R"({"event":"result","code":1,"exit":0})"));
}

// The terminal form changes only what a terminal could act on or can't decode, so quotes and
// backslashes stay as they are. The JSON form is a complete quoted string and escapes those as
// well. Bytes that aren't valid UTF-8 become \x9b and the like for the terminal but U+FFFD in
// JSON, one for each byte: the overlong pair gives two. A control character that is valid UTF-8 is
// named by its code point in both, and printable text such as the euro sign passes unchanged.
TEST(ControlCharacters, DeviceTextIsShownEscaped) {
    struct Case {
        const char* text;
        const char* terminal;
        const char* json;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow: "\x9b31m"
    // in one piece would be read as \x9b31 and not as the byte 9b followed by "31m".
    const Case cases[] = {
        {"AQ32-0001", "AQ32-0001", R"("AQ32-0001")"},
        {"a\"b\\c\n\x01", "a\"b\\c\\x0a\\x01", R"("a\"b\\c\n\u0001")"},
        {"\x1b]0;x\x07", "\\x1b]0;x\\x07", R"("\u001b]0;x\u0007")"},              // retitles a terminal
        {"\x1b[2J\rupdated", "\\x1b[2J\\x0dupdated", R"("\u001b[2J\rupdated")"},  // clears, fakes a line
        {"x\x7fy", "x\\x7fy", R"("x\u007fy")"},                                   // DEL
        {"\xc2\x9b"
         "31m",
         "\\u009b31m", R"("\u009b31m")"},  // C1 CSI as UTF-8
        {"\x9b"
         "31m",
         "\\x9b31m",
         "\"\xEF\xBF\xBD"
         "31m\""},                                                   // a lone 8-bit CSI byte
        {"\xc0\xaf", "\\xc0\\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // an overlong form
        {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ControlCharacters::escapedForTerminal(c.text), c.terminal);
        EXPECT_EQ(ControlCharacters::quotedForJson(c.text), c.json);
    }
}

// Revision 0x0045 leaves nothing to install, yet the serial number is still printed, in both
// formats. The raw ESC and BEL bytes must be absent from the whole output, and the escaped
// spelling must be there, so dropping the text would fail too.
TEST_F(ConsoleUpdaterTest, ASerialNumberReachesTheTerminalEscaped) {
    const std::string hostile = "serial=\x1b]0;x\x07\x1b[2J";
    for (bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        ConsoleRun r = run({hostile + ",revision=0x0045"}, true, std::nullopt, json);
        EXPECT_EQ(r.exitCode, ConsoleUpdater::kNothingToDo) << r.output;
        EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\x07'), std::string::npos) << r.output;
        EXPECT_TRUE(contains(r.output, json ? R"(\u001b]0;x\u0007\u001b[2J)" : R"(\x1b]0;x\x07\x1b[2J)")) << r.output;
    }
    // The list of controllers to choose from is printed on a different path, so it is checked as
    // well. The digits at the end make the two serial numbers differ.
    ConsoleRun several = run({hostile + "1", hostile + "2"}, true);
    EXPECT_EQ(several.exitCode, ConsoleUpdater::kBadCommandLine);
    EXPECT_EQ(several.output.find('\x1b'), std::string::npos) << several.output;
}

// Faults add up in the order given: vanish@3 is the first with block 3, late-status@4:5000 the
// second with block 4 and a delay of 5000 ms. The second --simulate is followed by another option,
// so it has no description of its own. --sim-log shows the form with an equals sign.
TEST(CommandLine, Options) {
    std::string error;
    auto line = CommandLine::parse(
        {"--console", "--yes", "--json", "--serial", "AQ32-7", "--simulate",
         "serial=AQ32-7,revision=0x0101,variant=non3,fault=vanish@3,fault=late-status@4:5000,alt-settings=3",
         "--simulate", "--time-scale", "50", "--sim-log=/tmp/x"},
        error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->action, CommandLine::eAction::eConsole);
    EXPECT_TRUE(line->yes);
    EXPECT_TRUE(line->json);
    EXPECT_EQ(line->serial, "AQ32-7");
    ASSERT_EQ(line->simulated.size(), 2u);
    EXPECT_EQ(line->simulated[0].revision, 0x0101);
    EXPECT_EQ(line->simulated[0].faults.at(0).block, 3);
    EXPECT_EQ(line->simulated[0].faults.at(1).block, 4);
    EXPECT_EQ(line->simulated[0].faults.at(1).ms, 5000u);
    EXPECT_EQ(line->simulated[0].alternateSettings, 3);
    EXPECT_EQ(line->simulated[1].serial, "AQ32-0001") << "a bare --simulate is a default controller";
    EXPECT_EQ(line->timeScale, 50);
    EXPECT_EQ(line->simLog, "/tmp/x");
}

TEST(CommandLine, TheHelpPutsTryingWithoutAControllerUnderItsOwnHeading) {
    const std::string help = CommandLine::usage();
    const size_t heading = help.find("\nTrying the program without a controller:\n");
    ASSERT_NE(heading, std::string::npos) << help;
    // The newline, two spaces and the space behind the name match only the option's own entry, not
    // a mention inside other text. A missing option fails as well, because npos is larger than any
    // heading position.
    for (const char* option : {"--console", "--yes", "--json", "--serial", "--all", "--list-devices", "--udev-rule"}) {
        EXPECT_LT(help.find("\n  " + std::string(option) + " "), heading) << option;
    }
    for (const char* option : {"--simulate", "--time-scale", "--sim-log", "--usb-log", "--replay"}) {
        const size_t at = help.find("\n  " + std::string(option) + " ");
        // Here npos would pass the comparison with the heading, so it has to be ruled out
        // separately.
        EXPECT_TRUE(at != std::string::npos && at > heading) << option;
    }
    // The names come from the simulation itself, so a fault added there without a place in the
    // help fails this test.
    for (std::string_view fault : Keel2::SimDeviceConfig::faultNames()) {
        const size_t at = help.find("  " + std::string(fault));
        EXPECT_TRUE(at != std::string::npos && at > heading) << fault;
    }
    EXPECT_NE(help.find("10 minutes in all"), std::string::npos) << "the bound of an unattended run";
}

// The limits sit right beside accepted values: late-status takes 5000 ms in the test of the
// options above, and 5001 is refused here. Options that are valid alone are also refused in
// combinations that make no sense, such as --all with --serial.
TEST(CommandLine, ClearErrors) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    const Case cases[] = {
        {{"--console", "--simulate", "colour=red"}, "unknown key 'colour'"},
        {{"--console", "--simulate", "revision=0x1g"}, "bad value '0x1g' for 'revision'"},
        {{"--console", "--simulate", "variant=abc"}, "bad value 'abc' for 'variant'"},
        {{"--console", "--simulate", "mode=boot"}, "bad value 'boot' for 'mode'"},
        {{"--console", "--simulate", "tolerant=2"}, "bad value '2' for 'tolerant'"},
        {{"--console", "--simulate", "fault=melt"}, "unknown fault 'melt'"},
        {{"--console", "--simulate", "fault=vanish"}, "fault 'vanish' needs a block number"},
        {{"--console", "--simulate", "fault=detach-fails@3"}, "fault 'detach-fails' takes no block number"},
        {{"--console", "--simulate", "fault=late-status@3"}, "needs a block number and a delay of at most 5000 ms"},
        {{"--console", "--simulate", "fault=late-status@3:5001"}, "late-status@BLOCK:MS"},
        {{"--console", "--simulate", "fault=vanish@3:20"}, "fault 'vanish' needs a block number"},
        {{"--console", "--simulate", "alt-settings=0"}, "bad value '0' for 'alt-settings'"},
        {{"--console", "--simulate", "serial"}, "expected key=value"},
        {{"--console", "--time-scale", "50"}, "--time-scale needs --simulate"},
        {{"--console", "--simulate", "--time-scale", "0.5"}, "--time-scale needs a number"},
        {{"--console", "--serial"}, "--serial needs a value"},
        {{"--console", "--list-devices"}, "cannot be combined"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--console", "--all", "--serial", "AQ32-0001"}, "--all cannot be combined with --serial"},
        {{"--all"}, "--all needs --console"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A new string for each row, so a message left by an earlier row can't satisfy the check.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.arguments, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace Orv::Testing
