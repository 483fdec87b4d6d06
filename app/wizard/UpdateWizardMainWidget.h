#pragma once

#include "app/description/AppDescription.h"
#include "app/workflow/IWizardView.h"
#include "app/workflow/UpdateWorkflow.h"
#include "app/workflow/UpdateWorkflowRunner.h"

#include <array>
#include "wisp/widgets/Bar.h"

#include <array>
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
// which the About overlay can be shown. It draws the screen the update workflow is at; the
// workflow's runner decides and makes the calls.
//
// The searches and the switch into update mode can take many seconds: they run on a helper
// thread while the wheel turns and both buttons are ignored. Destroying the wizard stops a call
// still running at its next wait and waits for that. UI thread only.
class UpdateWizardMainWidget : public Wisp::Bar, private IWizardView {
public:
    using eState = UpdateWorkflow::eState;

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
    // Tab and Shift+Tab move the focus mark between the shown buttons, Enter and Space press the
    // marked one, Escape closes the About overlay or else asks to quit, as the close button does.
    bool handleKey(uint32_t code, const UIA::tKeyEventData& data) override;
    // Takes the keyboard focus of its pane once shown, so keys reach it without a click first.
    void onShowing(bool shown) override;
    // Centres the message vertically in the info panel, whatever its number of lines.
    void afterUpdate() override;

    int32_t wizardState() const { return m_runner ? m_runner->workflow().state() : UpdateWorkflow::eNoDevice; }
    UpdateWorkflow::eScreen screen() const {
        return m_runner ? m_runner->workflow().screen() : UpdateWorkflow::eConnectScreen;
    }
    // The code the error screen shows.
    int32_t updateResult() const { return m_runner ? m_runner->workflow().resultCode() : 0; }
    int32_t reconnectPolls() const { return m_runner ? m_runner->workflow().reconnectPolls() : 0; }
    // Whether a search or a switch into update mode runs on the helper thread.
    bool callRunning() const { return m_runner && m_runner->callRunning(); }
    // Whether the About overlay covers the wizard.
    bool aboutShown() const;
    // The share of the image written that the updating screen shows, in percent.
    int32_t progressShown() const { return m_progressPercent; }

private:
    enum ePresenter : int32_t { eInfo, eOk, eError };
    enum eWheel : int32_t { eWheelStopped, eWheelRestarted, eWheelKept };
    enum eDetail : int32_t { eNoDetail, eDetailBesideButtons, eDetailInTallPanel };

    // --- Building -------------------------------------------------------------------------------
    void buildTitlePanel();
    void buildBodyPanel();
    void buildFirmwarePanel(Wisp::Bar& body);
    void buildInfoPanel(Wisp::Bar& body);
    void buildProgress(Wisp::Bar& labelBar);
    void buildButtonPanel(Wisp::Bar& body);
    void buildOverlay();
    // A link on the About panel that has the application run the command.
    void addSupportLink(std::string_view elementName, const std::string& address, int32_t command);
    // Gives the overlay the wizard's place and the margins that centre the About panel in it.
    void coverWithOverlay();
    // One row of the revision table: its value label, then its caption.
    std::shared_ptr<Wisp::Label> addRevisionRow(Wisp::Bar& revisions, std::string_view valueStyle,
                                                std::string_view captionStyle, std::string caption);

    // --- Screens --------------------------------------------------------------------------------
    // What one screen shows; kScreens holds them by screen.
    struct tScreen {
        std::string_view message;
        ePresenter presenter;
        const char* actionText;  // null: the Action button hidden
        bool quitShown;
        const char* quitText;  // null: unchanged
        std::string_view installedState;
        bool hidesDeviceOverlay;
        eWheel wheel;
        std::shared_ptr<Wisp::Button> UpdateWizardMainWidget::*focus;
        // False while a call runs that no button may interrupt: both are drawn disabled.
        bool buttonsEnabled;
        bool showsProgress;
        // Where the screen's detail goes: beside the buttons, or after the message in an info
        // panel that takes the firmware panel's place.
        eDetail detail;
    };
    static const std::array<tScreen, UpdateWorkflow::eScreenCount> kScreens;

    // The view's duties.
    void showScreen(UpdateWorkflow::eScreen screen, int32_t resultCode, const std::string& detail) override;
    void showFirmware(const std::string& serialNumber, const std::string& installed,
                      const std::string& newest) override;
    void showBusy(bool busy) override;
    void turnWheel() override;
    void showProgress(int32_t percent) override;
    void scheduleTick(int32_t ticks) override;

    void showMessage(ePresenter presenter, std::string_view text, int32_t resultCode);
    // On the retry and error screens: what the computer's side met, when the controller's own
    // answers do not say it.
    void explainHostCause(UpdateWorkflow::eScreen screen, int32_t resultCode);
    // The text with the device name, the update result and the product name filled in.
    std::string message(std::string_view text, int32_t resultCode) const;
    void markFocusButton(Wisp::Button& button);
    // The focus mark on the next shown and enabled button, forwards or backwards.
    void moveFocusMark(bool backwards);
    void pressMarkedButton();
    void showIdle();
    // Shows a value in its box: a text longer than the box loses its middle, so its start and its
    // end (where serial numbers differ) stay readable and nothing is cut at the box's edge.
    void fitValue(Wisp::Label& label, const std::string& value);

    // Copies of the description's texts.
    std::string m_deviceName;
    std::string m_productCode;
    std::string m_productCode2;
    std::string m_productName;
    std::string m_appName;
    std::string m_copyright;
    std::string m_version;
    AppDescription::Contributors m_contributorLines;
    std::string m_knowledgeBaseAddress;
    std::string m_webSiteAddress;
    AppDescription::Check m_hasWorkerEnded;
    AppDescription::Percent m_downloadProgress;
    AppDescription::Check m_noImageForController;
    AppDescription::SurveyControllers m_surveyControllers;
    AppDescription::ChooseController m_chooseController;
    AppDescription::HostCause m_hostCause;

    std::shared_ptr<Wisp::Label> m_newestValue;
    std::shared_ptr<Wisp::Label> m_installedValue;
    std::shared_ptr<Wisp::Label> m_serialNumberValue;
    // The values whole, as read: newest, installed, serial number.
    std::array<std::string, 3> m_values;
    std::shared_ptr<Wisp::Label> m_deviceImageOverlay;
    std::shared_ptr<Wisp::Bar> m_firmwarePanel;
    std::shared_ptr<Wisp::Bar> m_infoPanel;
    std::shared_ptr<Wisp::Label> m_statusIcon;
    std::shared_ptr<SpinningProgressWheel> m_wheel;
    std::shared_ptr<Wisp::MultilineLabel> m_messageLabel;
    std::shared_ptr<Wisp::Bar> m_progress;
    std::shared_ptr<Wisp::Bar> m_progressFill;
    std::shared_ptr<Wisp::Label> m_progressText;
    std::shared_ptr<Wisp::MultilineLabel> m_explanation;
    std::shared_ptr<Wisp::Button> m_actionButton;
    std::shared_ptr<Wisp::Button> m_quitButton;
    std::shared_ptr<Wisp::Button> m_overlay;

    int32_t m_progressPercent = 0;
    // The button that carries the focus mark, one of the two.
    Wisp::Button* m_markedButton = nullptr;
    // Whether the running call started the wheel, which its end then stops again.
    bool m_callStartedWheel = false;
    // Last, so it goes first: it waits for a call still running before the widgets go.
    std::unique_ptr<UpdateWorkflowRunner> m_runner;
};

}  // namespace Orv
