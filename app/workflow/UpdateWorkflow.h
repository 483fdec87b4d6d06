#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Orv {

// The wizard's course through an update, without a widget, a device or a thread: each input (a
// click, the answer of a call, a tick with the worker's result, a controller plugged in) returns
// the step the front end takes next: the screen to show, the call to make, whether the wheel
// turns and when the next tick is due. The front end makes the calls and draws the screens; this
// class only decides.
class UpdateWorkflow {
public:
    // The states; state() is one of them.
    enum eState : int32_t {
        eNoDevice = 0,
        eUpToDate = 1,
        eUpdateAvailable = 2,
        eUpdating = 3,
        eEnterUpdateModeFailed = 4,
        eFinished = 5,
        eFailed = 6,
    };

    // What the window shows. The first seven are the states' own screens, in the states' order;
    // the others are moments within a state.
    enum eScreen : int32_t {
        eConnectScreen,
        eUpToDateScreen,
        eUpdateAvailableScreen,
        eUpdatingScreen,
        eRetryScreen,
        eFinishedScreen,
        eErrorScreen,
        eSwitchingScreen,         // the switch into update mode runs
        eRetryingScreen,          // RETRY runs
        eStillNotInUpdateScreen,  // RETRY failed again
        eWaitingForRebootScreen,  // the image is written; the controller is waited for
        eNoAccessScreen,          // a controller is plugged in that this user may not open
        eScreenCount,
    };

    // What the front end is to do besides showing a screen.
    enum eCall : int32_t {
        eNoCall,
        // On the helper thread; callAnswered follows.
        eSearch,           // find the controller and read its revisions
        eEnterUpdateMode,  // switch it into update mode
        eRetryUpdateMode,  // find it in update mode after a power cycle, else switch again
        eReconnectSearch,  // find it after its reboot and read its revisions
        eNextSearch,       // find the next plugged-in controller that needs an update, and read it
        // At once, on the UI thread; downloadStarted and waitLongerAnswered follow.
        eStartDownload,
        eAskToWaitLonger,
        eQuit,
    };

    enum eButton : int32_t { eActionButton, eQuitButton };

    struct tStep {
        std::optional<eScreen> screen = std::nullopt;
        eCall call = eNoCall;
        // Ticks of the window's 40 ms timer until the next tick() is wanted; 0 for none.
        int32_t timerTicks = 0;
        // The busy wheel moves on by one tick.
        bool turnWheel = false;

        bool operator==(const tStep&) const = default;
    };

    // What a call learned of the controller: what a search read, or why a call failed.
    struct tFound {
        bool updateAvailable = false;
        // The installed revision equals the one this program carries.
        bool installedIsNewest = false;
        // Found none: a controller is plugged in, but this user may not open it.
        bool locked = false;
        // No switch: this program has no firmware for the controller's model.
        bool noImage = false;
    };

    // A controller plugged in, as a search sees it before it takes one.
    struct tController {
        std::string serialNumber;
        // Its installed revision is older than the one this program carries, or it waits in
        // update mode.
        bool needsUpdate = false;
    };

    // What the worker reports on a tick while the download runs.
    struct tWorker {
        int32_t result = 0;  // the update result: 0 while it runs
        bool ended = false;  // the worker has ended, result written or not
    };

    // Ticks between two looks at the worker and between two turns of the wheel.
    static constexpr int32_t kWorkerPollTicks = 1;
    // Ticks between two searches for the controller after its reboot (about 1 s).
    static constexpr int32_t kReconnectPollTicks = 25;
    // Searches after a reboot before the user is asked whether to wait longer (about 5 min).
    static constexpr int32_t kReconnectPolls = 300;
    // An arrived controller may refuse requests while it still enumerates: the search waits this
    // long (about 200 ms).
    static constexpr int32_t kArrivalSettleTicks = 5;

    // The connect screen, and a search at once.
    tStep start();
    tStep click(eButton button);
    // The call on the helper thread answered; `found` matters only for a successful search.
    tStep callAnswered(bool succeeded, tFound found);
    tStep callAnswered(bool succeeded);
    // startUpdate's answer and the result it left (its reason when it refused).
    tStep downloadStarted(bool started, int32_t result);
    tStep waitLongerAnswered(bool yes);
    tStep tick(tWorker worker);
    tStep tick();
    tStep controllerArrived();

    // Which of the plugged-in controllers a search takes: the first that needs an update. The
    // search for the next one takes no other; the first search then takes the first one plugged
    // in. Nothing when there is none to take.
    static std::optional<size_t> controllerToTake(const std::vector<tController>& plugged, eCall search);

    eState state() const { return m_state; }
    eScreen screen() const { return m_screen; }
    // The call on the helper thread that has not answered yet, or eNoCall.
    eCall callInFlight() const { return m_inFlight; }
    // The code the error screen shows: the update result, or 1 when the controller came back
    // with another revision or was not waited for.
    int32_t resultCode() const { return m_resultCode; }
    int32_t reconnectPolls() const { return m_reconnectPolls; }
    // The image is being written: the worker has not reported yet.
    bool downloading() const { return m_state == eUpdating && !m_workerDone; }

private:
    tStep enter(eState state, eScreen screen);
    tStep show(eScreen screen);
    tStep startCall(eCall call, tStep step);
    tStep startCall(eCall call);
    tStep fail(int32_t code);
    tStep reconnectSearchFailed();
    tStep waitForReboot();

    eState m_state = eNoDevice;
    eScreen m_screen = eConnectScreen;
    eCall m_inFlight = eNoCall;
    int32_t m_resultCode = 0;
    int32_t m_reconnectPolls = 0;
    // Ticks left until the next search while the controller reboots.
    int32_t m_ticksToSearch = 0;
    // The worker reported a downloaded image; the controller's return is awaited.
    bool m_workerDone = false;
    // A controller arrived on the connect or the up-to-date screen and is to be looked for.
    bool m_arrivalPending = false;
    // The running search for the next controller was asked for by Quit (FINISH), which quits
    // when it finds none; one that an arrival started leaves the screen as it is.
    bool m_quitUnlessNext = false;
};

}  // namespace Orv
