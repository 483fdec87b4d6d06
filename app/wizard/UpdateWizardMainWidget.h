#pragma once

#include "app/description/AppDescription.h"
#include "app/logic/UpdateResult.h"
#include "app/wizard/BackgroundCall.h"
#include "app/wizard/ControllerArrivalListener.h"
#include "uia/power/SleepInhibitor.h"
#include "wisp/widgets/Bar.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Orv {

namespace Wisp {
class Button;
class Label;
class MultilineLabel;
}  // namespace Wisp

class SpinningProgressWheel;

// The main window's root widget: the title, the firmware panel with the three revision rows and
// the device picture, the info panel with its message, and the Action and Quit buttons, over
// which the About overlay can be shown. It walks the user through the update: it looks for the
// controller, offers the update, follows the worker and the controller's reboot, and ends on
// success or an error with its code.
//
// The searches and the switch into update mode can take many seconds: they run on a helper
// thread while the wheel turns and both buttons are ignored. Destroying the wizard waits for a
// call still running. On the connect screen a controller plugged in starts the same search as
// RESCAN. UI thread only.
class UpdateWizardMainWidget : public Wisp::Bar {
public:
    // The states; wizardState() is one of them.
    enum eState : int32_t {
        eNoDevice = 0,
        eUpToDate = 1,
        eUpdateAvailable = 2,
        eUpdating = 3,
        eEnterUpdateModeFailed = 4,
        eFinished = 5,
        eFailed = 6,
    };

    // Ticks of the main window's periodic timer (40 ms each) between two looks at the worker's
    // result, and between two searches for the controller after its reboot.
    static constexpr int32_t kWorkerPollTicks = 1;
    static constexpr int32_t kReconnectPollTicks = 25;
    // Searches after a reboot before the user is asked whether to wait longer (about 5 min).
    static constexpr int32_t kReconnectPolls = 300;
    // An arrived controller may refuse requests while it still enumerates: the search waits this
    // long (about 200 ms).
    static constexpr int32_t kArrivalSettleTicks = 5;
    // About titles longer than this (in bytes) use the smaller font.
    static constexpr size_t kLongTitleBytes = 36;
    // The About panel's area, centred in the overlay.
    static constexpr int32_t kAboutWidth = 450;
    static constexpr int32_t kAboutHeight = 274;

    explicit UpdateWizardMainWidget(const AppDescription& description);
    ~UpdateWizardMainWidget() override;

    // Takes the logic's operations, shows the connect screen and looks for the controller at once.
    void setWorkflow(AppDescription::Check findDevice, AppDescription::Check enterUpdateMode,
                     AppDescription::Check reenterUpdateMode, AppDescription::StartUpdate startUpdate,
                     AppDescription::ReadFirmwareInfo readFirmwareInfo);

    // Covers the whole wizard with the About overlay; a click anywhere on it hides it again.
    void showAbout();

    void onAction();
    void onQuit();
    void onTimer() override;
    // Centres the message vertically in the info panel, whatever its number of lines.
    void afterUpdate() override;

    int32_t wizardState() const { return m_wizardState; }
    int32_t updateResult() const { return m_updateResult.load(); }
    int32_t reconnectPolls() const { return m_reconnectPolls; }
    // Whether a search or a switch into update mode runs on the helper thread.
    bool callRunning() const { return m_call.busy(); }
    // Whether the About overlay covers the wizard.
    bool aboutShown() const;

private:
    // What the wizard does with the answer of the call on the helper thread.
    enum ePendingCall : int32_t { eNoPendingCall, eSearch, eEnterUpdateMode, eRetryUpdateMode, eReconnectSearch };
    enum ePresenter : int32_t { eInfo, eOk, eError };

    // --- Building -------------------------------------------------------------------------------
    void buildTitlePanel();
    void buildBodyPanel();
    void buildFirmwarePanel(Wisp::Bar& body);
    void buildInfoPanel(Wisp::Bar& body);
    void buildButtonPanel(Wisp::Bar& body);
    void buildOverlay();
    // Gives the overlay the wizard's place and the margins that centre the About panel in it.
    void coverWithOverlay();
    // One row of the revision table: its value label, then its caption.
    std::shared_ptr<Wisp::Label> addRevisionRow(Wisp::Bar& revisions, std::string_view valueStyle,
                                                std::string_view captionStyle, std::string caption);

    // --- Screens --------------------------------------------------------------------------------
    // What one screen shows; kScreens holds them by state.
    struct tScreen {
        std::string_view message;
        ePresenter presenter;
        const char* actionText;  // null: the Action button hidden
        bool quitShown;
        const char* quitText;  // null: unchanged
        std::string_view installedState;
        bool hidesDeviceOverlay;
        bool spins;  // the wheel turning instead of the status icon
        std::shared_ptr<Wisp::Button> UpdateWizardMainWidget::*focus;
    };
    // The values the logic reads from the controller (nothing but the newest revision without one).
    struct tFirmwareInfo {
        Keel2::USBDeviceInfo info;
        std::string installed;
        std::string newest;
        bool updateAvailable = false;
    };
    static constexpr size_t kStateCount = eFailed + 1;
    static const std::array<tScreen, kStateCount> kScreens;

    // Shows the state's screen, then moves to the state.
    void enterState(eState state);
    void showScreen(eState state);
    void showMessage(ePresenter presenter, std::string_view text);
    // On the retry and error screens: what the computer's side met, when the controller's own
    // answers do not say it.
    void explainHostCause(eState state);
    void showInfoMessage(std::string_view text) { showMessage(eInfo, text); }
    // The text with the device name, the update result and the product name filled in.
    std::string message(std::string_view text) const;
    void markFocusButton(Wisp::Button& button);
    void showIdle();
    tFirmwareInfo readFirmwareInfo() const;
    // Reads the controller's identity and revisions into the value labels; true when the
    // controller's firmware is older than the one this program carries.
    bool showWhatWasRead();

    // --- Workflow -------------------------------------------------------------------------------
    // The one place where the state changes.
    void setWizardState(eState state);
    void startDownload();
    void checkWorker();
    void reconnectFailed();
    void askToWaitLonger();
    // Runs a blocking call on the helper thread, the wheel turning until the answer is there.
    void startCall(ePendingCall pending, AppDescription::Check call);
    void finishCall(bool succeeded);
    void onControllerArrived();

    // Copies of the description's texts.
    std::string m_deviceName;
    std::string m_productCode;
    std::string m_productCode2;
    std::string m_productName;
    std::string m_appName;
    std::string m_copyright;
    std::string m_version;
    AppDescription::Contributors m_contributorLines;
    AppDescription::Check m_hasWorkerEnded;
    AppDescription::HostCause m_hostCause;

    AppDescription::Check m_findDevice;
    AppDescription::Check m_enterUpdateMode;
    AppDescription::Check m_reenterUpdateMode;
    AppDescription::StartUpdate m_startUpdate;
    AppDescription::ReadFirmwareInfo m_readFirmwareInfo;

    int32_t m_wizardState = eNoDevice;
    UpdateResult m_updateResult{UpdateResultCode::kRunning};
    int32_t m_reconnectPolls = 0;

    std::shared_ptr<Wisp::Label> m_newestValue;
    std::shared_ptr<Wisp::Label> m_installedValue;
    std::shared_ptr<Wisp::Label> m_serialNumberValue;
    std::shared_ptr<Wisp::Label> m_deviceImageOverlay;
    std::shared_ptr<Wisp::Bar> m_infoPanel;
    std::shared_ptr<Wisp::Label> m_statusIcon;
    std::shared_ptr<SpinningProgressWheel> m_wheel;
    std::shared_ptr<Wisp::MultilineLabel> m_messageLabel;
    std::shared_ptr<Wisp::Button> m_actionButton;
    std::shared_ptr<Wisp::Button> m_quitButton;
    std::shared_ptr<Wisp::Button> m_overlay;

    // Held while the state is eUpdating: the download and the wait for the controller's reboot.
    std::unique_ptr<UIA::SleepInhibitor> m_sleepLock;
    BackgroundCall m_call;
    ePendingCall m_pendingCall = eNoPendingCall;
    // Whether the running call started the wheel, which its end then stops again.
    bool m_callStartedWheel = false;
    // A controller arrived on the connect screen and is to be looked for.
    bool m_arrivalPending = false;
    std::unique_ptr<ControllerArrivalListener> m_arrivals;
};

}  // namespace Orv
