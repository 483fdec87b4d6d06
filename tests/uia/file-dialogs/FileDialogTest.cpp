#include "PrivatePortal.h"
#include "gp/common/Trace.h"
#include "gp/time/Clock.h"
#include "tests/uia/private-bus/LoopDeadline.h"
#include "uia/UiaPlatform.h"
#include "uia/app/MessageLoop.h"
#include "uia/dialogs/FileDialog.h"
#include "uia/platform/linux/FileChooserPortal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

namespace Orv::UIA {
namespace {

using eMode = FileDialogRequest::eMode;
using eAnswer = PrivatePortal::eAnswer;
using ePortal = PrivatePortal::ePortal;
using Portal = FileChooserPortal;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;

constexpr const char* kStandInFolder = LUMO_FILE_DIALOG_TEST_DIR "/zenity-stand-in";
// What the stand-in zenity reads: where to write its arguments, what to print, how to exit.
constexpr const char* kZenityArguments = "LUMO_ZENITY_ARGUMENTS";
constexpr const char* kZenityAnswer = "LUMO_ZENITY_ANSWER";
constexpr const char* kZenityStatus = "LUMO_ZENITY_STATUS";
constexpr const char* kZenityPid = "LUMO_ZENITY_PID";
// Both statuses leave the caller without a path, but 1 passes silently as the user's cancel while
// 5 is expected in the trace.
constexpr int kZenityCancelled = 1;
constexpr int kZenityTimedOut = 5;
constexpr const char* kMissingBus = "unix:path=/nonexistent/lumo-test-session-bus";
// Half an hour of program time passes in about 20 ms.
constexpr double kPastTheAnswerBound = 100000.0;
constexpr const char* kTitle = "Choose the firmware";
constexpr std::chrono::milliseconds kConditionSlice{10};

const FileDialogRequest::tFileType kFirmware{"Firmware images", {"bin", "dfu"}};
const FileDialogRequest::tFileType kAllFiles{"All files", {"*"}};
// The label shows the extensions as given, while each letter of the pattern becomes a pair, "bin"
// giving "[bB][iI][nN]", so that a name such as "My Firmware.BIN" matches as well.
const char* const kFirmwareFilter = "filter=Firmware images (*.bin;*.dfu): glob *.[bB][iI][nN], glob *.[dD][fF][uU]";
// The extension "*" stands for every file: the label reads "*.*", but the pattern is a plain "*",
// which also matches names without a dot.
const char* const kAllFilesFilter = "filter=All files (*.*): glob *";
// zenity takes a whole filter as one argument: the label, a bar, then the patterns separated by
// blanks instead of commas.
const char* const kZenityFirmwareFilter = "--file-filter=Firmware images (*.bin;*.dfu) | *.[bB][iI][nN] *.[dD][fF][uU]";
const char* const kZenityAllFilesFilter = "--file-filter=All files (*.*) | *";

// Environment variables, the trace output and the clock's speed belong to the process, not to a
// test, so whatever a test changes here has to be put back or cleared before the next one runs.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, the counter the tests
        // within one program.
        static int counter = 0;
        m_folder = std::filesystem::temp_directory_path() /
                   ("lumo-file-dialogs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(m_folder);
        ::setenv(kZenityArguments, (m_folder / "zenity-arguments").c_str(), 1);
        ::unsetenv(kZenityAnswer);
        ::unsetenv(kZenityStatus);
        ::unsetenv(kZenityPid);
        if (const char* path = std::getenv("PATH")) m_previousPath = path;
        ASSERT_TRUE(GP::Trace::setOutputFile(m_folder / "trace.txt"));
    }

    void TearDown() override {
        // The trace has to leave trace.txt before the folder that holds the file is removed below.
        GP::Trace::setSystemOutput();
        GP::Clock::setSpeedUp(1.0);
        ::setenv("PATH", m_previousPath.c_str(), 1);
        std::filesystem::remove_all(m_folder);
    }

    std::string folder() const { return m_folder.string(); }

    FileDialogRequest request(eMode mode) const {
        FileDialogRequest request;
        request.mode = mode;
        request.title = kTitle;
        request.initialDirectory = folder();
        // The order matters: a saved name without an extension takes the first extension of the
        // first type, so "backup" becomes "backup.bin". A folder request carries no types, and its
        // expected arguments hold no filter.
        if (mode != eMode::eFolder) request.fileTypes = {kFirmware, kAllFiles};
        return request;
    }

    // zenity on PATH is the stand-in, which prints `answer` (unless nothing) and exits with `status`.
    void useStandInZenity(const std::optional<std::string>& answer, int status) {
        ::setenv("PATH", (std::string(kStandInFolder) + ":" + m_previousPath).c_str(), 1);
        // Without an answer the variable keeps its value, so a test that calls this repeatedly
        // must unset it in between.
        if (answer) ::setenv(kZenityAnswer, answer->c_str(), 1);
        ::setenv(kZenityStatus, std::to_string(status).c_str(), 1);
    }
    // No zenity anywhere on PATH.
    void withoutZenity() { ::setenv("PATH", folder().c_str(), 1); }

    // Shows the dialog and runs the loop until it has ended (within a bound of real time); the
    // path its callback received, if any.
    std::optional<std::string> choose(const FileDialogRequest& request) {
        std::optional<std::string> chosen;
        int calls = 0;
        // The callback writes to this function's locals, so the dialog must not outlive the call;
        // it is destroyed below even when it did not end in time.
        std::unique_ptr<FileDialog> dialog = Platform::showFileDialog(request, [&](const std::string& path) {
            chosen = path;
            ++calls;
        });
        runUntil([&] { return dialog->hasEnded(); });
        EXPECT_TRUE(dialog->hasEnded()) << "the dialog did not end in time";
        EXPECT_LE(calls, 1);
        dialog.reset();
        // No further pass of the loop follows here, so whatever was handed over for later deletion
        // is destroyed now instead of during the caller's next dialog.
        MessageLoop::current().destroyDeferred();
        return chosen;
    }

    // Runs the loop until `condition` holds, looking at it at least every kConditionSlice of real
    // time, within PrivateBus::kStartBound of real time.
    template <class Condition>
    void runUntil(Condition condition) {
        MessageLoop& loop = MessageLoop::current();
        // Fixed on entry at the clock's current speed, so a test has to change the speed before it
        // calls this and not from within the condition.
        LoopDeadline bound(inProgramTime(PrivateBus::kStartBound));
        loop.addSource(&bound);
        // The condition is tested first, so one that already holds costs no pass. Running out of
        // time is not reported: callers check afterwards whether they got what they waited for.
        while (!condition() && !bound.passed()) {
            // A condition may depend on something that does not wake the loop, such as a file
            // another process writes. Without the slice a pass could then wait until the whole
            // bound is over.
            LoopDeadline slice(inProgramTime(kConditionSlice));
            loop.addSource(&slice);
            loop.runOnePass();
            // The loop was given the address of a local object, which must be taken out before
            // this round's scope ends.
            loop.removeSource(&slice);
        }
        loop.removeSource(&bound);
    }

    // LoopDeadline measures with GP::Clock, which may run faster than real time. Multiplying by
    // the speed keeps the real wait the same: at a speed of 100000, a slice of 10 ms becomes 1000
    // s of program time.
    static GP::Clock::Duration inProgramTime(std::chrono::milliseconds real) {
        return std::chrono::duration_cast<GP::Clock::Duration>(real * GP::Clock::speedUp());
    }

    std::vector<std::string> zenityArguments() const {
        std::vector<std::string> arguments;
        std::ifstream file(m_folder / "zenity-arguments");
        for (std::string line; std::getline(file, line);) arguments.push_back(line);
        return arguments;
    }

    // Returns all that was traced since SetUp(), not just the last dialog's lines; tests with
    // several cases remember the earlier count and compare what was added.
    std::vector<std::string> traceLines() const {
        std::vector<std::string> lines;
        std::ifstream file(m_folder / "trace.txt");
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path m_folder;
    std::string m_previousPath;
};

TEST_F(FileDialogTest, ThePortalsChoiceReachesTheCallbackWithTheRequestAsked) {
    struct tCase {
        eMode mode;
        std::string uriName;  // below the test's folder, as the portal encodes it
        std::string expectedName;
        std::vector<std::string> expectedRequestTail;  // after method, parent window and title
    };
    const std::string current = "current_folder=";
    const tCase cases[] = {
        {eMode::eOpen,
         "My%20Firmware.BIN",
         "My Firmware.BIN",
         {"method=OpenFile", current, kFirmwareFilter, kAllFilesFilter, "handle_token=set"}},
        // A name without extension gets the first type's.
        {eMode::eSave,
         "backup",
         "backup.bin",
         {"method=SaveFile", current, kFirmwareFilter, kAllFilesFilter, "handle_token=set"}},
        {eMode::eFolder, "images", "images", {"method=OpenFile", current, "directory=true", "handle_token=set"}},
    };
    PrivatePortal portal(ePortal::eFileChooser);
    ASSERT_EQ(portal.failure(), "");
    // With no zenity to fall back on, a path can come from the portal alone, and a failed portal
    // would show up in the trace checked at the end.
    withoutZenity();
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.expectedRequestTail.front());
        ASSERT_TRUE(
            portal.setAnswer(eAnswer::eAnswer, Portal::kResponseSuccess, {"file://" + folder() + "/" + c.uriName}));
        EXPECT_EQ(choose(request(c.mode)), folder() + "/" + c.expectedName);

        std::vector<std::string> expected = c.expectedRequestTail;
        // The table leaves the folder open because it is known only at run time. Each case
        // therefore has to keep current_folder at index 1.
        expected[1] = current + folder() + "<NUL>";
        const std::vector<std::string> asked = portal.lastRequest();
        // The table omits the parent window and the title, hence the 2: the open case lists 5
        // lines and expects 7. The test stops here on a mismatch because the lines below index
        // into the list.
        ASSERT_THAT(asked, SizeIs(expected.size() + 2));
        EXPECT_EQ(asked[0], expected[0]);
        EXPECT_EQ(asked[1], "parent_window=");
        EXPECT_EQ(asked[2], std::string("title=") + kTitle);
        EXPECT_EQ(std::vector<std::string>(asked.begin() + 3, asked.end()),
                  std::vector<std::string>(expected.begin() + 1, expected.end()));
    }
    EXPECT_THAT(traceLines(), IsEmpty());
}

TEST_F(FileDialogTest, ACancelledOrUnusableAnswerReportsNothing) {
    struct tCase {
        uint32_t response;
        std::vector<std::string> uris;
        std::string traced;  // empty: a plain cancel says nothing
    };
    // A portal can report success and still give nothing usable: a remote address, no address at
    // all, or "%00", which decodes to a zero byte at which a C path would end early. These are
    // traced, unlike the two ways of ending without a choice.
    const tCase cases[] = {
        {Portal::kResponseCancelled, {}, ""},
        {Portal::kResponseEndedOtherwise, {}, ""},
        {Portal::kResponseSuccess, {"https://example.com/a.bin"}, "not a local file"},
        {Portal::kResponseSuccess, {"file:///tmp/a%00.bin"}, "not a local file"},
        {Portal::kResponseSuccess, {}, "names no file"},
    };
    PrivatePortal portal(ePortal::eFileChooser);
    ASSERT_EQ(portal.failure(), "");
    withoutZenity();
    size_t linesBefore = 0;
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.response) + " " + (c.uris.empty() ? "" : c.uris.front()));
        ASSERT_TRUE(portal.setAnswer(eAnswer::eAnswer, c.response, c.uris));
        EXPECT_EQ(choose(request(eMode::eOpen)), std::nullopt);
        const std::vector<std::string> lines = traceLines();
        // The trace file keeps growing over the cases, so the lines already seen are skipped.
        const std::vector<std::string> added(lines.begin() + static_cast<long>(linesBefore), lines.end());
        linesBefore = lines.size();
        if (c.traced.empty()) {
            EXPECT_THAT(added, IsEmpty());
        } else {
            EXPECT_THAT(added, ElementsAre(AllOf(StartsWith("FileDialog: "), HasSubstr(c.traced))));
        }
    }
}

TEST_F(FileDialogTest, APortalThatNeverAnswersIsClosedAfterTheBoundAndReportsNothing) {
    PrivatePortal portal(ePortal::eFileChooser);
    ASSERT_EQ(portal.failure(), "");
    ASSERT_TRUE(portal.setAnswer(eAnswer::eNever));
    withoutZenity();
    // Set before choose(), which converts its own limits at the current speed. Its real time limit
    // thus stays as it was while the dialog's 30 minutes shrink.
    GP::Clock::setSpeedUp(kPastTheAnswerBound);
    EXPECT_EQ(choose(request(eMode::eOpen)), std::nullopt);
    EXPECT_THAT(traceLines(), ElementsAre(HasSubstr("did not answer within 30 minutes")));
    // Giving up must also withdraw the request, exactly once, or the portal's window would stay
    // open with nobody waiting for it.
    EXPECT_THAT(portal.closedRequests(), ElementsAre(StartsWith(std::string(Portal::kRequestPathPrefix))));
}

TEST_F(FileDialogTest, OnlyThePortalCanAnswerItsRequest) {
    PrivatePortal portal(ePortal::eFileChooser);
    ASSERT_EQ(portal.failure(), "");
    ASSERT_TRUE(portal.setAnswer(eAnswer::eNever));
    std::vector<std::string> chosen;
    auto dialog =
        Platform::showFileDialog(request(eMode::eOpen), [&](const std::string& path) { chosen.push_back(path); });
    // The forged and the real answer both go to the last request's path, so the request has to
    // reach the portal first.
    runUntil([&] { return !portal.lastRequest().empty(); });
    // Sent ahead of the real answer: a dialog that accepted it would report "/tmp/forged.bin", and
    // the check for "/tmp/chosen.bin" as the single result would fail.
    ASSERT_TRUE(portal.forgeResponse(Portal::kResponseSuccess, {"file:///tmp/forged.bin"}));
    ASSERT_TRUE(portal.answerLastRequest(Portal::kResponseSuccess, {"file:///tmp/chosen.bin"}));
    runUntil([&] { return dialog->hasEnded(); });
    EXPECT_THAT(chosen, ElementsAre("/tmp/chosen.bin"));
}

TEST_F(FileDialogTest, DestroyingAnOpenDialogClosesThePortalsRequest) {
    PrivatePortal portal(ePortal::eFileChooser);
    ASSERT_EQ(portal.failure(), "");
    ASSERT_TRUE(portal.setAnswer(eAnswer::eNever));
    bool called = false;
    auto dialog = Platform::showFileDialog(request(eMode::eOpen), [&](const std::string&) { called = true; });
    runUntil([&] { return !portal.lastRequest().empty(); });
    ASSERT_THAT(portal.lastRequest(), Not(IsEmpty()));
    EXPECT_FALSE(dialog->hasEnded());
    dialog.reset();
    std::vector<std::string> closed;
    // The close request reaches the portal some time after the dialog is gone, so the list is
    // asked for repeatedly; the assignment keeps the last one for the check below.
    runUntil([&] { return !(closed = portal.closedRequests()).empty(); });
    EXPECT_THAT(closed, SizeIs(1));
    EXPECT_FALSE(called);
}

TEST_F(FileDialogTest, WithoutAPortalZenityIsAsked) {
    // Four ways in which the portal is of no use: absent from the bus, no bus to find it on, an
    // error reply to the request, or an interface version that cannot choose folders.
    enum class eSession { eBusWithoutPortal, eNoBus, eRefusingPortal, ePortalWithoutFolders };
    struct tCase {
        std::string name;
        eSession session;
        eMode mode;
        std::optional<std::string> zenityAnswer;
        int zenityStatus;
        std::optional<std::string> expected;
        std::vector<std::string> expectedArguments;  // after --file-selection
        std::string traced;                          // empty: nothing is traced
    };
    // The slash at the end marks the value as a folder to start in, not as a file name to propose.
    const std::string dir = "--filename=" + folder() + "/";
    const std::string title = std::string("--title=") + kTitle;
    const std::string chosen = folder() + "/a.bin";
    const std::vector<std::string> openArguments{title, dir, kZenityFirmwareFilter, kZenityAllFilesFilter};
    const tCase cases[] = {
        {"open", eSession::eBusWithoutPortal, eMode::eOpen, chosen, 0, chosen, openArguments, ""},
        {"save without a session bus",
         eSession::eNoBus,
         eMode::eSave,
         folder() + "/backup",
         0,
         folder() + "/backup.bin",
         {"--save", "--confirm-overwrite", title, dir, kZenityFirmwareFilter, kZenityAllFilesFilter},
         ""},
        {"folder, the portal refusing",
         eSession::eRefusingPortal,
         eMode::eFolder,
         folder(),
         0,
         folder(),
         {"--directory", title, dir},
         ""},
        {"folder, the portal too old for folders",
         eSession::ePortalWithoutFolders,
         eMode::eFolder,
         folder(),
         0,
         folder(),
         {"--directory", title, dir},
         ""},
        {"cancelled", eSession::eBusWithoutPortal, eMode::eOpen, std::nullopt, kZenityCancelled, std::nullopt,
         openArguments, ""},
        {"timed out", eSession::eBusWithoutPortal, eMode::eOpen, std::nullopt, kZenityTimedOut, std::nullopt,
         openArguments, "zenity ended with status 5"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool withPortal = c.session == eSession::eRefusingPortal || c.session == eSession::ePortalWithoutFolders;
        // Built in every case, even without a portal, so that the dialog meets a private bus and
        // not the user's session. The case without a bus replaces the address afterwards.
        PrivatePortal portal(withPortal ? ePortal::eFileChooser : ePortal::eNone);
        ASSERT_EQ(portal.failure(), "");
        if (c.session == eSession::eRefusingPortal) {
            ASSERT_TRUE(portal.setAnswer(eAnswer::eRefuse));
        } else if (c.session == eSession::ePortalWithoutFolders) {
            // One below the first version with folders is the closest value that must still be
            // turned down.
            ASSERT_TRUE(portal.setVersion(Portal::kFirstVersionWithFolders - 1));
        } else if (c.session == eSession::eNoBus) {
            ::setenv("DBUS_SESSION_BUS_ADDRESS", kMissingBus, 1);
        }
        ::unsetenv(kZenityAnswer);
        useStandInZenity(c.zenityAnswer, c.zenityStatus);
        const size_t linesBefore = traceLines().size();

        EXPECT_EQ(choose(request(c.mode)), c.expected);
        std::vector<std::string> expectedArguments{"--file-selection"};
        expectedArguments.insert(expectedArguments.end(), c.expectedArguments.begin(), c.expectedArguments.end());
        EXPECT_EQ(zenityArguments(), expectedArguments);
        const std::vector<std::string> lines = traceLines();
        const std::vector<std::string> added(lines.begin() + static_cast<long>(linesBefore), lines.end());
        if (c.traced.empty()) {
            EXPECT_THAT(added, IsEmpty());
        } else {
            EXPECT_THAT(added, ElementsAre(HasSubstr(c.traced)));
        }
        // The refusing portal leads to the same path and the same zenity arguments, so the result
        // cannot tell the two apart. The empty record shows that the version was checked before
        // asking.
        if (c.session == eSession::ePortalWithoutFolders) {
            EXPECT_THAT(portal.lastRequest(), IsEmpty()) << "an old portal is not asked for a folder";
        }
    }
}

TEST_F(FileDialogTest, DestroyingAnOpenZenityDialogEndsZenity) {
    PrivatePortal portal(ePortal::eNone);
    ASSERT_EQ(portal.failure(), "");
    useStandInZenity(std::nullopt, 0);
    const std::string pidFile = folder() + "/zenity-pid";
    ::setenv(kZenityPid, pidFile.c_str(), 1);
    bool called = false;
    auto dialog = Platform::showFileDialog(request(eMode::eOpen), [&](const std::string&) { called = true; });
    pid_t zenity = 0;
    runUntil([&] { return static_cast<bool>(std::ifstream(pidFile) >> zenity); });
    // Must stop the test, because kill() takes 0 as the caller's own process group and not as one
    // process.
    ASSERT_GT(zenity, 0) << "the stand-in zenity did not start";
    EXPECT_FALSE(dialog->hasEnded());
    dialog.reset();
    // Signal 0 delivers nothing and just looks the process up. One that has ended but was not
    // waited for still counts as existing, so zenity must be both ended and reaped by the time
    // reset() returns.
    EXPECT_EQ(::kill(zenity, 0), -1) << "zenity still runs";
    // Tells a process that is gone from one that exists but may not be signalled, for which kill()
    // also returns -1.
    EXPECT_EQ(errno, ESRCH);
    EXPECT_FALSE(called);
}

TEST_F(FileDialogTest, NeitherPortalNorZenitySaysSoInOneLineAndReportsNothing) {
    PrivatePortal portal(ePortal::eNone);
    ASSERT_EQ(portal.failure(), "");
    withoutZenity();
    EXPECT_EQ(choose(request(eMode::eOpen)), std::nullopt);
    // A single matcher in the list demands a single line, so both reasons have to stand together
    // in it.
    EXPECT_THAT(traceLines(),
                ElementsAre(AllOf(StartsWith("FileDialog: no file dialog can be shown: "),
                                  HasSubstr("no desktop portal answers"), HasSubstr("zenity cannot be started"))));
}

}  // namespace
}  // namespace Orv::UIA
