/*
 * Plays scripted inputs into an UpdateWorkflow and checks what it answers to them: the step
 * returned, the state after it and the screen shown. A tInput is a plain value that apply() turns
 * into one call on the workflow, so a path through the program becomes a table of tEvent rows.
 * kCases builds its paths from such rows and shares the openings kToUpdateOffered and
 * kToDownloading between them. Two separate tests cover which controller a search takes and the
 * wait for a reboot, where the number of ticks depends on constants of the workflow.
 */
#include "app/logic/UpdateResult.h"
#include "app/workflow/UpdateWorkflow.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace Orv {
namespace {

using W = UpdateWorkflow;
using Step = W::tStep;

// The timer expected in a step that leaves the workflow waiting for a search, a mode switch or the
// worker. Rows that wait for a newly plugged-in controller to settle expect kArrivalSettleTicks
// instead.
constexpr int32_t kPoll = W::kWorkerPollTicks;

// One input of the workflow.
struct tInput {
    // Selects which other members apply() reads: button for eClick, yes and found for eAnswer, yes
    // and result for eDownloadStarted, worker for eTick. eStart and eArrival read none of them.
    enum eKind { eStart, eClick, eAnswer, eDownloadStarted, eTick, eArrival } kind;
    W::eButton button = W::eActionButton;
    bool yes = false;
    W::tFound found{};
    W::tWorker worker{};
    int32_t result = 0;
};

tInput start() { return {tInput::eStart}; }
tInput action() { return {tInput::eClick, W::eActionButton}; }
tInput quit() { return {tInput::eClick, W::eQuitButton}; }
// A failed answer can still carry findings. answered(false, kLocked) leads to the no-access screen
// and answered(false, {.noImage = true}) to the error screen, while a bare answered(false) means
// nothing was found or the switch failed.
tInput answered(bool succeeded, W::tFound found = {}) {
    return {.kind = tInput::eAnswer, .yes = succeeded, .found = found};
}
// When started is false, result is the reason. kRunning counts as no reason there, and the
// workflow then reports kNotInDfuMode; another code, such as kWorkerNotStarted, is kept as it is.
tInput downloadStarted(bool started, int32_t result) {
    return {.kind = tInput::eDownloadStarted, .yes = started, .result = result};
}
// Without an argument the worker equals kRunning, so a plain tick() during a download means it is
// still going on.
tInput tick(W::tWorker worker = {}) { return {.kind = tInput::eTick, .worker = worker}; }
tInput arrival() { return {tInput::eArrival}; }

// The same answer means different things by the moment it comes: after a search kOld offers the
// update, but after the reboot it means the controller came back without the new revision, which
// is an error. kCurrent there leads to the finished screen.
constexpr W::tFound kOld{.updateAvailable = true, .installedIsNewest = false};
constexpr W::tFound kCurrent{.updateAvailable = false, .installedIsNewest = true};
constexpr W::tFound kLocked{.locked = true};
constexpr W::tWorker kRunning{};
// Both members matter. With ended set but no result the workflow reports kDownloadFailed, and with
// ended unset the download is still running.
constexpr W::tWorker kWritten{.result = UpdateResultCode::kDone, .ended = true};

// The one place where an input becomes a call. The switch has no default, so a compiler that warns
// about unhandled enumerators points here when a kind is added.
Step apply(W& workflow, const tInput& in) {
    switch (in.kind) {
    case tInput::eStart: return workflow.start();
    case tInput::eClick: return workflow.click(in.button);
    case tInput::eAnswer: return workflow.callAnswered(in.yes, in.found);
    case tInput::eDownloadStarted: return workflow.downloadStarted(in.yes, in.result);
    case tInput::eTick: return workflow.tick(in.worker);
    case tInput::eArrival: return workflow.controllerArrived();
    }
    return {};
}

// Makes a failed comparison readable, with enumerators printed as their numbers. A "-" for the
// screen means that the step leaves the current one in place, which differs from naming the same
// screen again.
std::string describe(const Step& step) {
    return "screen " + (step.screen ? std::to_string(*step.screen) : std::string("-")) + ", call " +
           std::to_string(step.call) + ", timer " + std::to_string(step.timerTicks) + ", wheel " +
           std::to_string(step.turnWheel);
}

// An input, the step it must give and the state after it.
struct tEvent {
    tInput input;
    // Compared as a whole, so members left out of a row are checked too: {} demands that the input
    // has no effect at all, not merely that nothing was expected of it.
    Step step;
    W::eState state;
};

// The paths from the start to the controller found and the update offered.
const std::vector<tEvent> kToUpdateOffered = {
    {start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
    {tick(), {.timerTicks = kPoll, .turnWheel = true}, W::eNoDevice},
    {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable},
};
// From the update offered to the download running.
const std::vector<tEvent> kToDownloading = {
    {action(), {.screen = W::eSwitchingScreen, .call = W::eEnterUpdateMode, .timerTicks = kPoll}, W::eUpdateAvailable},
    {answered(true), {.screen = W::eUpdatingScreen, .call = W::eStartDownload}, W::eUpdating},
    {downloadStarted(true, UpdateResultCode::kRunning), {.timerTicks = kPoll}, W::eUpdating},
};

struct tCase {
    const char* name;
    // Played one after the other on the same workflow, so a shared opening can be followed by rows
    // of the case's own, and each part must start in the state where the one before it ended.
    std::vector<std::vector<tEvent>> parts;
    // Checked once, after the last row. Cases that leave it out expect 0 at the end.
    int32_t resultCode = 0;
};

class UpdateWorkflowTest : public testing::TestWithParam<tCase> {};

TEST_P(UpdateWorkflowTest, EachInputGivesItsStep) {
    W workflow;
    // Counts on across the parts, so "input 4" in a failure is the fifth row of the whole case and
    // not of one part.
    int index = 0;
    for (const std::vector<tEvent>& part : GetParam().parts) {
        for (const tEvent& event : part) {
            // The trace lasts until the end of the loop body, so it is attached to each check of
            // this row, and it is gone before the next one.
            SCOPED_TRACE("input " + std::to_string(index++));
            const Step step = apply(workflow, event.input);
            EXPECT_EQ(step, event.step) << describe(step) << " instead of " << describe(event.step);
            EXPECT_EQ(workflow.state(), event.state);
            // Only a step that names a screen says what screen() must be. The optional must not be
            // dereferenced for the other rows.
            if (event.step.screen) {
                EXPECT_EQ(workflow.screen(), *event.step.screen);
            }
        }
    }
    EXPECT_EQ(workflow.resultCode(), GetParam().resultCode);
}

// The input that ends on the error screen, and the buttons there.
std::vector<tEvent> failsWith(tInput input) {
    // The error screen is final: the action button does nothing and the state stays eFailed. Quit
    // leaves at once, unlike on the finished and up-to-date screens, where it first looks for
    // another controller.
    return {{input, {.screen = W::eErrorScreen}, W::eFailed},
            {action(), {}, W::eFailed},
            {quit(), {.call = W::eQuit}, W::eFailed}};
}

// Buttons do nothing while a search, switch or download is under way. An arrival on a screen that
// waits for controllers starts the settle timer, and the tick after it starts the search; an
// arrival during a search is remembered until the answer. In the up-to-date case the second
// arrival gives {}, then answered(false) gives the settle timer instead of eQuit. The table copies
// rows from kToUpdateOffered and kToDownloading, so it must stay below them: objects in one file
// are initialised in the order of their definition.
const std::vector<tCase> kCases = {
    {"NothingPluggedInThenRescanFindsAnOldController",
     {{{start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {action(), {}, W::eNoDevice},  // buttons wait for the search
       {answered(false), {}, W::eNoDevice},
       {tick(), {}, W::eNoDevice},
       {action(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable}}}},
    {"AnUpToDateControllerLeavesOnlyQuit",
     {{{start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(true, kCurrent), {.screen = W::eUpToDateScreen}, W::eUpToDate},
       {action(), {}, W::eUpToDate},
       {tick(kWritten), {}, W::eUpToDate},
       {quit(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eUpToDate},
       {answered(false), {.call = W::eQuit}, W::eUpToDate}}}},
    {"AnUpdateRunsToFinishWithQuitIgnoredMeanwhile",
     {kToUpdateOffered,
      {{quit(), {.call = W::eQuit}, W::eUpdateAvailable}},
      kToDownloading,
      {{tick(kRunning), {.timerTicks = kPoll, .turnWheel = true}, W::eUpdating},
       {quit(), {}, W::eUpdating},
       {action(), {}, W::eUpdating},
       {tick(kWritten), {.call = W::eReconnectSearch, .timerTicks = kPoll}, W::eUpdating},
       {answered(true, kCurrent), {.screen = W::eFinishedScreen}, W::eFinished},
       {quit(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eFinished},
       {answered(false), {.call = W::eQuit}, W::eFinished}}},
     UpdateResultCode::kDone},
    {"FinishOffersTheNextControllerThatNeedsAnUpdate",
     {kToUpdateOffered,
      kToDownloading,
      {{tick(kWritten), {.call = W::eReconnectSearch, .timerTicks = kPoll}, W::eUpdating},
       {answered(true, kCurrent), {.screen = W::eFinishedScreen}, W::eFinished},
       {arrival(), {}, W::eFinished},  // FINISH looks for it
       {quit(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eFinished},
       {action(), {}, W::eFinished},  // buttons wait for the search
       {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable}},
      kToDownloading},
     UpdateResultCode::kDone},
    {"AControllerPluggedInOnTheUpToDateScreenIsOfferedWhenItNeedsAnUpdate",
     {{{start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(true, kCurrent), {.screen = W::eUpToDateScreen}, W::eUpToDate},
       {arrival(), {.timerTicks = W::kArrivalSettleTicks}, W::eUpToDate},
       {tick(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eUpToDate},
       {arrival(), {}, W::eUpToDate},                                            // the search in flight answers first
       {answered(false), {.timerTicks = W::kArrivalSettleTicks}, W::eUpToDate},  // stays, no quit
       {tick(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eUpToDate},
       {answered(true, kCurrent), {}, W::eUpToDate},
       {arrival(), {.timerTicks = W::kArrivalSettleTicks}, W::eUpToDate},
       {tick(), {.call = W::eNextSearch, .timerTicks = kPoll}, W::eUpToDate},
       {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable}}}},
    {"AFailedSwitchOffersRetryWhichSaysWhenItFailsAgain",
     {kToUpdateOffered,
      {{action(),
        {.screen = W::eSwitchingScreen, .call = W::eEnterUpdateMode, .timerTicks = kPoll},
        W::eUpdateAvailable},
       {answered(false), {.screen = W::eRetryScreen}, W::eEnterUpdateModeFailed},
       {action(),
        {.screen = W::eRetryingScreen, .call = W::eRetryUpdateMode, .timerTicks = kPoll},
        W::eEnterUpdateModeFailed},
       {quit(), {}, W::eEnterUpdateModeFailed},
       {answered(false), {.screen = W::eStillNotInUpdateScreen}, W::eEnterUpdateModeFailed},
       {action(),
        {.screen = W::eRetryingScreen, .call = W::eRetryUpdateMode, .timerTicks = kPoll},
        W::eEnterUpdateModeFailed},
       {answered(true), {.screen = W::eUpdatingScreen, .call = W::eStartDownload}, W::eUpdating}}}},
    {"AStartRefusedWithoutAReasonIsNotInUpdateMode",
     {kToUpdateOffered,
      {kToDownloading[0], kToDownloading[1]},
      failsWith(downloadStarted(false, UpdateResultCode::kRunning))},
     UpdateResultCode::kNotInDfuMode},
    {"AStartRefusedWithAReasonShowsIt",
     {kToUpdateOffered,
      {kToDownloading[0], kToDownloading[1]},
      failsWith(downloadStarted(false, UpdateResultCode::kWorkerNotStarted))},
     UpdateResultCode::kWorkerNotStarted},
    {"AFailedDownloadShowsTheWorkersResult",
     {kToUpdateOffered, kToDownloading, failsWith(tick({.result = UpdateResultCode::kDownloadFailed, .ended = true}))},
     UpdateResultCode::kDownloadFailed},
    {"AControllerWithoutAnImageShowsItsOwnCode",
     {kToUpdateOffered, kToDownloading,
      failsWith(tick({.result = UpdateResultCode::kNoImageForVariant, .ended = true}))},
     UpdateResultCode::kNoImageForVariant},
    {"AControllerWithoutAnImageIsNotSwitchedNorOfferedRetry",
     {kToUpdateOffered, {kToDownloading[0]}, failsWith(answered(false, {.noImage = true}))},
     UpdateResultCode::kNoImageForVariant},
    {"ARetryThatFindsNoImageEndsOnTheErrorScreen",
     {kToUpdateOffered,
      {kToDownloading[0],
       {answered(false), {.screen = W::eRetryScreen}, W::eEnterUpdateModeFailed},
       {action(),
        {.screen = W::eRetryingScreen, .call = W::eRetryUpdateMode, .timerTicks = kPoll},
        W::eEnterUpdateModeFailed}},
      failsWith(answered(false, {.noImage = true}))},
     UpdateResultCode::kNoImageForVariant},
    {"AWorkerStoppedWithoutAResultIsAFailedDownload",
     {kToUpdateOffered, kToDownloading, failsWith(tick({.ended = true}))},
     UpdateResultCode::kDownloadFailed},
    {"AControllerBackWithAnotherRevisionIsAnError",
     {kToUpdateOffered,
      kToDownloading,
      {{tick(kWritten), {.call = W::eReconnectSearch, .timerTicks = kPoll}, W::eUpdating}},
      failsWith(answered(true, kOld))},
     UpdateResultCode::kDone},
    {"AControllerThisUserMayNotOpenIsNamedUntilItIsFoundOrGone",
     {{{start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(false, kLocked), {.screen = W::eNoAccessScreen}, W::eNoDevice},
       {action(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(false, kLocked), {}, W::eNoDevice},
       {action(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(false), {.screen = W::eConnectScreen}, W::eNoDevice},  // unplugged
       {action(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(false, kLocked), {.screen = W::eNoAccessScreen}, W::eNoDevice},
       {arrival(), {.timerTicks = W::kArrivalSettleTicks}, W::eNoDevice},  // plugged in again
       {tick(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable}}}},
    {"AControllerPluggedInOnTheConnectScreenIsLookedForOnceSettled",
     {{{start(), {.screen = W::eConnectScreen, .call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {arrival(), {}, W::eNoDevice},  // the search in flight answers first
       {answered(false), {.timerTicks = W::kArrivalSettleTicks}, W::eNoDevice},
       {tick(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(false), {}, W::eNoDevice},
       {arrival(), {.timerTicks = W::kArrivalSettleTicks}, W::eNoDevice},
       {tick(), {.call = W::eSearch, .timerTicks = kPoll}, W::eNoDevice},
       {answered(true, kOld), {.screen = W::eUpdateAvailableScreen}, W::eUpdateAvailable},
       {arrival(), {}, W::eUpdateAvailable},
       {tick(), {}, W::eUpdateAvailable}}}},
};

// The case name becomes part of the test name, so GoogleTest needs it to be unique and made of
// letters and digits, without spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Paths, UpdateWorkflowTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<tCase>& info) { return info.param.name; });

// Which plugged-in controller a search takes, by the search.
TEST(UpdateWorkflowControllerChoiceTest, TheFirstThatNeedsAnUpdateIsTaken) {
    using Plugged = std::vector<W::tController>;
    // The lists have names of their own because tChoice keeps a reference to them; a temporary in
    // the table would be gone before the loop reads it.
    const Plugged none;
    const Plugged allCurrent{{"A", false}, {"B", false}};
    const Plugged secondOld{{"A", false}, {"B", true}, {"C", true}};
    struct tChoice {
        const Plugged& plugged;
        W::eCall search;
        // An index into plugged, or nullopt when the search takes none of them.
        std::optional<size_t> taken;
    };
    // The two searches differ when nothing needs an update: eSearch falls back to the first
    // controller, so that it can be shown as up to date, while eNextSearch takes none. With
    // secondOld both take index 1, the first old one, although index 2 is old as well.
    const tChoice choices[] = {
        {none, W::eSearch, std::nullopt}, {none, W::eNextSearch, std::nullopt},
        {allCurrent, W::eSearch, 0},      {allCurrent, W::eNextSearch, std::nullopt},
        {secondOld, W::eSearch, 1},       {secondOld, W::eNextSearch, 1},
    };
    for (const tChoice& choice : choices) {
        EXPECT_EQ(W::controllerToTake(choice.plugged, choice.search), choice.taken)
            << choice.plugged.size() << " plugged in, search " << choice.search;
    }
}

// While the controller reboots the wheel turns on every tick and the search comes once every
// kReconnectPollTicks; after kReconnectPolls searches the user is asked, Yes gives as many again.
TEST(UpdateWorkflowRebootTest, TheControllerIsSearchedForOnceASecondWithTheWheelTurningMeanwhile) {
    W workflow;
    // Steps are not checked on the way here, since kCases already covers these rows.
    for (const auto& part : {kToUpdateOffered, kToDownloading}) {
        for (const tEvent& event : part) apply(workflow, event.input);
    }
    // An ASSERT, because the rest makes no sense unless the workflow is now waiting for the
    // controller.
    ASSERT_EQ(workflow.tick(kWritten).call, W::eReconnectSearch);
    // The state is still eUpdating at this point, but the worker has ended, so downloading() must
    // already be false.
    EXPECT_FALSE(workflow.downloading());
    // The first miss shows the waiting screen; every one after leaves it.
    const Step firstMiss = workflow.callAnswered(false);
    EXPECT_EQ(firstMiss, (Step{.screen = W::eWaitingForRebootScreen, .timerTicks = kPoll, .turnWheel = true}));
    // Plays failed searches until the workflow asks the user, and returns how many it took. It
    // starts right after an answer, when the count of ticks to the next search begins anew.
    auto searchesUntilAsked = [&] {
        int searches = 0;
        // One pass is one search, so this limit lies well above the expected kReconnectPolls. It
        // makes a workflow that never asks fail with -1 instead of hanging the test.
        for (int guard = 0; guard < 2 * W::kReconnectPolls * W::kReconnectPollTicks; ++guard) {
            Step step = workflow.tick();
            // Checks the previous tick, then takes the next. If kReconnectPollTicks were 3, ticks
            // 1 and 2 would be checked here as plain turns of the wheel and tick 3 would be left
            // in step, to be checked below as the one that searches.
            for (int wait = 1; wait < W::kReconnectPollTicks; ++wait) {
                EXPECT_EQ(step, (Step{.timerTicks = kPoll, .turnWheel = true})) << "tick " << wait;
                step = workflow.tick();
            }
            EXPECT_EQ(step, (Step{.call = W::eReconnectSearch, .timerTicks = kPoll, .turnWheel = true}));
            ++searches;
            // A tick during the search must not start a second one. It does not shorten the next
            // wait either: the following pass again expects the full kReconnectPollTicks.
            EXPECT_EQ(workflow.tick(), (Step{.timerTicks = kPoll, .turnWheel = true})) << "the search runs";
            step = workflow.callAnswered(false);
            // The question takes the place of the ordinary step after the last miss, so this has
            // to be tested before the comparison below.
            if (step.call == W::eAskToWaitLonger) return searches;
            EXPECT_EQ(step, (Step{.timerTicks = kPoll, .turnWheel = true}));
        }
        return -1;
    };
    // The search sent when the worker ended, whose miss is firstMiss, is not in this count:
    // kReconnectPolls more follow it before the user is asked.
    EXPECT_EQ(searchesUntilAsked(), W::kReconnectPolls);
    EXPECT_EQ(workflow.waitLongerAnswered(true), (Step{.timerTicks = kPoll, .turnWheel = true}));
    EXPECT_EQ(searchesUntilAsked(), W::kReconnectPolls);
    EXPECT_EQ(workflow.waitLongerAnswered(false), (Step{.screen = W::eErrorScreen}));
    EXPECT_EQ(workflow.state(), W::eFailed);
    // The result stays kDone even though the wait ended on the error screen: the image was
    // written, and only the return of the controller was not seen.
    EXPECT_EQ(workflow.resultCode(), UpdateResultCode::kDone);
}

}  // namespace
}  // namespace Orv
