#include "app/wizard/UpdateWizardMainWidget.h"

#include "app/logic/UpdateSleepLock.h"
#include "app/logic/WizardMessages.h"
#include "app/wizard/SpinningProgressWheel.h"
#include "gp/common/MessageBox.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "wisp/widgets/Button.h"
#include "wisp/widgets/Label.h"
#include "wisp/widgets/MultilineLabel.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>

namespace Orv {

namespace {

using GP::InternedName;
using Wisp::Bar;
using Wisp::Button;
using Wisp::Label;
using Wisp::MultilineLabel;

// Attributes the stylesheet reacts to, and their values.
const InternedName kBackgroundAttribute("background");
const InternedName kIconAttribute("icon");
const InternedName kStateAttribute("state");
const InternedName kHasFocusAttribute("hasFocus");
const InternedName kProductAttribute("product");
const InternedName kTitleLengthAttribute("titleLength");
const InternedName kExplainedAttribute("explained");
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
constexpr const char* kLargeTitle = "large";
constexpr std::string_view kNeutral = "neutral";
constexpr std::string_view kSuccess = "success";
constexpr std::string_view kFail = "fail";

// The style name that panels without a look of their own carry.
const InternedName kPanelStyle("Panel");
const InternedName kNoStyle("");

// Button and value texts.
constexpr const char* kFirstActionText = "?ACTION?";
constexpr const char* kHiddenActionText = "<disabled>";
constexpr const char* kRescanText = "RESCAN";
constexpr const char* kUpdateText = "UPDATE";
constexpr const char* kRetryText = "RETRY";
constexpr const char* kQuitText = "QUIT";
constexpr const char* kFinishText = "FINISH";
constexpr const char* kAboutText = "About";
constexpr const char* kUnknownValue = "-";

// Creates a widget, adds it to `parent` under the element name and returns it.
template <class T>
std::shared_ptr<T> addTo(Wisp::Widget& parent, std::string_view elementName) {
    auto widget = std::make_shared<T>();
    parent.addChild(InternedName(elementName), widget);
    return widget;
}

std::shared_ptr<Bar> addBar(Wisp::Widget& parent, std::string_view elementName, int32_t direction,
                            InternedName styleName) {
    auto bar = addTo<Bar>(parent, elementName);
    bar->setup(direction, styleName);
    return bar;
}

// A bar whose look is given by its element name: its style name is its element name.
std::shared_ptr<Bar> addNamedBar(Wisp::Widget& parent, std::string_view elementName, int32_t direction) {
    return addBar(parent, elementName, direction, InternedName(elementName));
}

std::shared_ptr<Label> addLabel(Wisp::Widget& parent, std::string_view elementName, std::string text,
                                InternedName styleName = kNoStyle) {
    auto label = addTo<Label>(parent, elementName);
    label->setup(std::move(text), styleName);
    return label;
}

// An About label: it takes no part in input.
void addAboutLabel(Wisp::Widget& parent, std::string_view elementName, std::string text) {
    addLabel(parent, elementName, std::move(text))->setEnabled(false);
}

std::shared_ptr<Button> addButton(Wisp::Widget& parent, std::string_view elementName, std::string text,
                                  InternedName styleName = kNoStyle) {
    auto button = addTo<Button>(parent, elementName);
    button->setup(std::move(text), styleName);
    return button;
}

// Runs `action` when the button is clicked. GCC 12 at -O2 with the sanitizers takes the unset
// group of an ungrouped slot in Boost.Signals2 for an uninitialised read; the slot is ungrouped
// on purpose, so the warning is silenced here, once.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void onClick(Button& button, std::function<void()> action) {
    button.clicked.connect([action = std::move(action)](const Wisp::ButtonImpl::tSignalData*) { action(); });
}
#pragma GCC diagnostic pop

}  // namespace

// Each screen, by the state it belongs to: what it shows, in this order; an empty or null entry
// leaves that part as it was.
const std::array<UpdateWizardMainWidget::tScreen, UpdateWizardMainWidget::kStateCount> UpdateWizardMainWidget::kScreens{
    {
        {WizardMessages::kConnect, eInfo, kRescanText, true, nullptr, "", false, false,
         &UpdateWizardMainWidget::m_actionButton},
        {WizardMessages::kNoNewerFirmware, eOk, nullptr, true, nullptr, kSuccess, true, false,
         &UpdateWizardMainWidget::m_quitButton},
        {WizardMessages::kUpdateAvailable, eInfo, kUpdateText, true, nullptr, kFail, true, false,
         &UpdateWizardMainWidget::m_actionButton},
        {WizardMessages::kUpdating, eInfo, nullptr, false, nullptr, kNeutral, false, true, nullptr},
        {WizardMessages::kRetry, eError, kRetryText, true, nullptr, kNeutral, false, false,
         &UpdateWizardMainWidget::m_actionButton},
        {WizardMessages::kFinished, eOk, nullptr, true, kFinishText, kSuccess, false, false,
         &UpdateWizardMainWidget::m_quitButton},
        {WizardMessages::kError, eError, nullptr, true, nullptr, "", false, false,
         &UpdateWizardMainWidget::m_quitButton},
    }};

UpdateWizardMainWidget::UpdateWizardMainWidget(const AppDescription& description)
    : m_deviceName(description.deviceName()),
      m_productCode(description.productCode()),
      m_productCode2(description.productCode2()),
      m_productName(description.productName()),
      m_appName(description.appName()),
      m_copyright(description.copyright()),
      m_version(description.version()),
      m_contributorLines(description.contributorLines()),
      m_hasWorkerEnded(description.hasWorkerEnded()),
      m_hostCause(description.hostCause()) {
    setup(eTopToBottom, InternedName("FirmwareUpdaterMainWidget"));
    buildTitlePanel();
    buildBodyPanel();
    buildOverlay();
}

// The arrival listener goes first, then the call on the helper thread, if one runs, is waited
// for (m_call) before the widgets and the operations go.
UpdateWizardMainWidget::~UpdateWizardMainWidget() = default;

// ---------------------------------------------------------------------------------------------
// Building

void UpdateWizardMainWidget::buildTitlePanel() {
    auto title = addNamedBar(*this, "FirmwareUpdaterTitlePanel", eRightToLeft);
    addLabel(*title, "FirmwareUpdaterTitlePanelHeadline", m_appName);
    auto about =
        addButton(*title, "FirmwareUpdaterTitlePanelAbout", kAboutText, InternedName("FirmwareUpdaterTitlePanelAbout"));
    onClick(*about, [this] { showAbout(); });
}

void UpdateWizardMainWidget::buildBodyPanel() {
    auto body = addNamedBar(*this, "FirmwareUpdaterBodyPanel", eTopToBottom);
    buildFirmwarePanel(*body);
    buildInfoPanel(*body);
    buildButtonPanel(*body);
}

void UpdateWizardMainWidget::buildFirmwarePanel(Bar& body) {
    auto firmware = addNamedBar(body, "FirmwareUpdaterFirmwarePanel", eTopToBottom);
    auto firmwareBody = addNamedBar(*firmware, "FirmwareUpdaterFirmwarePanelBody", eLeftToRight);
    auto revisions = addNamedBar(*firmwareBody, "FirmwareUpdaterFirmwarePanelRevisions", eTopToBottom);
    m_newestValue = addRevisionRow(*revisions, "FirmwareUpdaterNewestFirmwareRevisionValue",
                                   "FirmwareUpdaterNewestFirmwareRevisionLabel", "Updater Firmware");
    m_installedValue = addRevisionRow(*revisions, "FirmwareUpdaterInstalledFirmwareRevisionValue",
                                      "FirmwareUpdaterInstalledFirmwareRevisionLabel", "Installed Firmware");
    m_serialNumberValue = addRevisionRow(*revisions, "FirmwareUpdaterSerialNumberValue",
                                         "FirmwareUpdaterSerialNumberLabel", "Serial Number");
    auto deviceImage = addNamedBar(*firmwareBody, "FirmwareUpdaterFirmwarePanelDeviceImage", eTopToBottom);
    deviceImage->setAttribute(kProductAttribute, m_productCode);
    m_deviceImageOverlay = addLabel(*deviceImage, "FirmwareUpdaterFirmwarePanelDeviceImageOverlay", "");
}

std::shared_ptr<Label> UpdateWizardMainWidget::addRevisionRow(Bar& revisions, std::string_view valueStyle,
                                                              std::string_view captionStyle, std::string caption) {
    auto row = addBar(revisions, "FirmwareUpdaterFirmwarePanelRevisionsRow", eLeftToRight, kNoStyle);
    row->setBreadthFromChildren();
    auto value = addLabel(*row, "Value", "", InternedName(valueStyle));
    addLabel(*row, "Label", std::move(caption), InternedName(captionStyle));
    return value;
}

void UpdateWizardMainWidget::buildInfoPanel(Bar& body) {
    m_infoPanel = addBar(body, "FirmwareUpdaterInfoPanel", eLeftToRight, kPanelStyle);
    m_statusIcon = addLabel(*m_infoPanel, "FirmwareUpdaterInfoPanelIcon", "");
    m_wheel = addTo<SpinningProgressWheel>(*m_infoPanel, "FirmwareUpdaterSpinningProgressWheel");
    m_wheel->setup(eLeftToRight, kPanelStyle);
    m_wheel->setVisible(false);
    // The label bar takes the info panel's height from its layout; the message is placed inside
    // it by afterUpdate.
    auto labelBar = addBar(*m_infoPanel, "FirmwareUpdaterInfoPanelLabelBar", eTopToBottom, kNoStyle);
    m_messageLabel = addTo<MultilineLabel>(*labelBar, "FirmwareUpdaterInfoPanelLabel");
    m_messageLabel->setup("", kNoStyle);
    m_messageLabel->setSizeToLines(true);
}

void UpdateWizardMainWidget::buildButtonPanel(Bar& body) {
    auto buttons = addBar(body, "FirmwareUpdaterButtonPanel", eRightToLeft, kPanelStyle);
    m_actionButton = addButton(*buttons, "FirmwareUpdaterButtonAction", kFirstActionText);
    onClick(*m_actionButton, [this] { onAction(); });
    m_quitButton = addButton(*buttons, "FirmwareUpdaterButtonQuit", kQuitText);
    onClick(*m_quitButton, [this] { onQuit(); });
}

void UpdateWizardMainWidget::buildOverlay() {
    m_overlay = addButton(*this, "FirmwareUpdaterOverlay", "");
    m_overlay->setPositioned(true);
    m_overlay->setVisible(false);
    onClick(*m_overlay, [this] { m_overlay->setVisible(false); });

    auto panel = addBar(*m_overlay, "FirmwareUpdaterOverlayPanel", eTopToBottom, kPanelStyle);
    panel->setEnabled(false);
    auto title = addLabel(*panel, "FirmwareUpdaterAboutTitle", m_appName);
    title->setEnabled(false);
    if (m_appName.size() > kLongTitleBytes) {
        title->setAttribute(kTitleLengthAttribute, kLargeTitle);
    }
    auto infos = addBar(*panel, "FirmwareUpdaterAboutInfos", eLeftToRight, kPanelStyle);
    infos->setEnabled(false);
    addAboutLabel(*infos, "FirmwareUpdaterAboutVersion", (boost::format("%1% %2%") % m_productName % m_version).str());
    addAboutLabel(*infos, "FirmwareUpdaterAboutCopyright", m_copyright);
    // The line keeps its place in the layout; nothing fills it.
    addAboutLabel(*panel, "FirmwareUpdaterAboutFirmwareRevision", "");
    auto contributors = addBar(*panel, "FirmwareUpdaterAboutContributors", eTopToBottom, kPanelStyle);
    for (const std::string& line : m_contributorLines) {
        addAboutLabel(*contributors, "FirmwareUpdaterAboutContributorsLine", line);
    }
}

// ---------------------------------------------------------------------------------------------
// About overlay and message placement

bool UpdateWizardMainWidget::aboutShown() const { return m_overlay != nullptr && m_overlay->isShowing(); }

void UpdateWizardMainWidget::showAbout() {
    coverWithOverlay();
    int32_t top = 0;
    for (const std::shared_ptr<Wisp::Widget>& sibling : children()) {
        if (sibling != m_overlay) {
            top = std::max(top, sibling->zIndex());
        }
    }
    m_overlay->setZIndex(top + 1);
    m_overlay->setVisible(true);
}

void UpdateWizardMainWidget::coverWithOverlay() {
    m_overlay->setPosition(position().x, position().y);
    m_overlay->setSize(width(), height());
    const int32_t spareWidth = m_overlay->width() - kAboutWidth;
    const int32_t spareHeight = m_overlay->height() - kAboutHeight;
    Box margins;
    margins.left = spareWidth / 2;
    margins.top = spareHeight / 2;
    margins.right = spareWidth - margins.left;
    margins.bottom = spareHeight - margins.top;
    m_overlay->setMargins(margins);
}

void UpdateWizardMainWidget::afterUpdate() {
    Bar::afterUpdate();
    // Every style update of the overlay (its hover look among them) takes its margins from the
    // stylesheet again, and the wizard's size may have changed: the panel is centred anew.
    if (m_overlay->isShowing()) {
        coverWithOverlay();
    }
    const int32_t labelHeight = m_messageLabel->height();
    if (labelHeight != 0) {
        const int32_t y = (m_infoPanel->height() - labelHeight) / 2 - m_messageLabel->margins().top;
        m_messageLabel->setPosition(0, y);
    }
}

// ---------------------------------------------------------------------------------------------
// Screens

std::string UpdateWizardMainWidget::message(std::string_view text) const {
    return WizardMessages::format(text, m_updateResult.load(), m_deviceName, m_productName);
}

void UpdateWizardMainWidget::showMessage(ePresenter presenter, std::string_view text) {
    static constexpr const char* kBackgrounds[] = {"info", "ok", "error"};
    static constexpr const char* kIcons[] = {"error", "ok", "error"};
    m_infoPanel->setAttribute(kBackgroundAttribute, kBackgrounds[presenter]);
    m_statusIcon->setAttribute(kIconAttribute, kIcons[presenter]);
    m_messageLabel->setText(message(text));
    m_messageLabel->setAttribute(kExplainedAttribute, kFalse);
}

void UpdateWizardMainWidget::explainHostCause(eState state) {
    if (!m_hostCause || (state != eEnterUpdateModeFailed && state != eFailed)) return;
    const Keel2::DfuHostCause cause = m_hostCause();
    if (cause.kind == Keel2::DfuHostCause::eKind::eNone) return;
    // A busy or refused interface is something the user can mend, instead of a power-cycle.
    if (state == eEnterUpdateModeFailed) {
        m_messageLabel->setText(WizardMessages::switchFailed(cause, m_deviceName, m_productName));
    } else {
        m_messageLabel->setText(message(kScreens[eFailed].message) + " " + WizardMessages::cause(cause));
        m_messageLabel->setAttribute(kExplainedAttribute, kTrue);
    }
}

void UpdateWizardMainWidget::markFocusButton(Button& button) {
    m_actionButton->setAttribute(kHasFocusAttribute, &button == m_actionButton.get() ? kTrue : kFalse);
    m_quitButton->setAttribute(kHasFocusAttribute, &button == m_quitButton.get() ? kTrue : kFalse);
}

// The status icon shown and the wheel stopped, as every screen but the updating one has them.
void UpdateWizardMainWidget::showIdle() {
    m_statusIcon->setVisible(true);
    m_wheel->stop();
}

void UpdateWizardMainWidget::showScreen(eState state) {
    const tScreen& screen = kScreens.at(static_cast<size_t>(state));
    if (state == eNoDevice) {
        // Nothing is known of a controller yet, but the revision this program brings.
        const tFirmwareInfo read = readFirmwareInfo();
        m_installedValue->setText(kUnknownValue);
        m_serialNumberValue->setText(kUnknownValue);
        m_newestValue->setText(read.newest);
    }
    showMessage(screen.presenter, screen.message);
    explainHostCause(state);
    // Labels and buttons keep the size the stylesheet gives them, so a new text needs no new
    // measure; setText redraws only a text that changed.
    m_actionButton->setText(screen.actionText != nullptr ? screen.actionText : kHiddenActionText);
    m_actionButton->setVisible(screen.actionText != nullptr);
    m_quitButton->setVisible(screen.quitShown);
    if (screen.quitText != nullptr) {
        m_quitButton->setText(screen.quitText);
    }
    if (!screen.installedState.empty()) {
        m_installedValue->setAttribute(kStateAttribute, std::string(screen.installedState));
    }
    if (screen.hidesDeviceOverlay) {
        m_deviceImageOverlay->setVisible(false);
    }
    if (screen.spins) {
        m_statusIcon->setVisible(false);
        m_wheel->start();
    } else {
        showIdle();
    }
    if (screen.focus != nullptr) {
        markFocusButton(*(this->*screen.focus));
    }
}

UpdateWizardMainWidget::tFirmwareInfo UpdateWizardMainWidget::readFirmwareInfo() const {
    tFirmwareInfo read;
    m_readFirmwareInfo(read.info, read.installed, read.newest, read.updateAvailable);
    return read;
}

bool UpdateWizardMainWidget::showWhatWasRead() {
    const tFirmwareInfo read = readFirmwareInfo();
    m_serialNumberValue->setText(read.info.serialNumber);
    m_installedValue->setText(read.installed);
    m_newestValue->setText(read.newest);
    return read.updateAvailable;
}

// ---------------------------------------------------------------------------------------------
// Workflow

void UpdateWizardMainWidget::setWorkflow(AppDescription::Check findDevice, AppDescription::Check enterUpdateMode,
                                         AppDescription::Check reenterUpdateMode,
                                         AppDescription::StartUpdate startUpdate,
                                         AppDescription::ReadFirmwareInfo readFirmwareInfo) {
    m_findDevice = std::move(findDevice);
    m_enterUpdateMode = std::move(enterUpdateMode);
    m_reenterUpdateMode = std::move(reenterUpdateMode);
    m_startUpdate = std::move(startUpdate);
    m_readFirmwareInfo = std::move(readFirmwareInfo);
    if (!m_arrivals) {
        m_arrivals = std::make_unique<ControllerArrivalListener>([this] { onControllerArrived(); });
    }
    enterState(eNoDevice);
    onAction();
}

void UpdateWizardMainWidget::enterState(eState state) {
    showScreen(state);
    setWizardState(state);
}

void UpdateWizardMainWidget::setWizardState(eState state) {
    m_wizardState = state;
    // The machine stays awake from the start of the download to the end of the reboot wait.
    if (state == eUpdating && !m_sleepLock) {
        m_sleepLock = UpdateSleepLock::acquire();
    } else if (state != eUpdating) {
        m_sleepLock.reset();
    }
}

void UpdateWizardMainWidget::onAction() {
    if (m_call.busy()) {
        return;
    }
    switch (m_wizardState) {
    case eNoDevice:
        m_arrivalPending = false;
        startCall(eSearch, m_findDevice);
        break;
    case eUpdateAvailable: startCall(eEnterUpdateMode, m_enterUpdateMode); break;
    case eEnterUpdateModeFailed:
        startCall(eRetryUpdateMode,
                  [this] { return m_reenterUpdateMode() || (m_findDevice() && m_enterUpdateMode()); });
        break;
    case eUpdating: startDownload(); break;
    default:
        // Final screens: only Quit is left.
        break;
    }
}

void UpdateWizardMainWidget::onQuit() {
    if (m_wizardState == eUpdating || m_call.busy()) {
        return;
    }
    if (UIA::Application* application = UIA::currentApplication()) {
        application->requestQuit();
    }
}

void UpdateWizardMainWidget::startCall(ePendingCall pending, AppDescription::Check call) {
    if (!m_call.start(std::move(call))) {
        return;  // a call still runs: its answer is handled first (callers check, so never here)
    }
    m_pendingCall = pending;
    m_callStartedWheel = !m_wheel->spinning();
    if (m_callStartedWheel) {
        m_statusIcon->setVisible(false);
        m_wheel->start();
    }
    setTimer(kWorkerPollTicks);
}

void UpdateWizardMainWidget::finishCall(bool succeeded) {
    const ePendingCall pending = m_pendingCall;
    m_pendingCall = eNoPendingCall;
    if (m_callStartedWheel) {
        showIdle();
    }
    switch (pending) {
    case eSearch:
        if (succeeded && showWhatWasRead()) {
            enterState(eUpdateAvailable);
        } else if (succeeded) {
            enterState(eUpToDate);
        } else if (m_arrivalPending) {
            setTimer(kArrivalSettleTicks);
        }
        break;
    case eEnterUpdateMode:
    case eRetryUpdateMode:
        if (succeeded) {
            enterState(eUpdating);
            startDownload();
        } else if (pending == eEnterUpdateMode) {
            enterState(eEnterUpdateModeFailed);
        }
        break;
    case eReconnectSearch:
        if (succeeded) {
            showWhatWasRead();
            if (m_installedValue->text() == m_newestValue->text()) {
                enterState(eFinished);
            } else {
                enterState(eFailed);
            }
        } else {
            reconnectFailed();
        }
        break;
    case eNoPendingCall: break;
    }
}

void UpdateWizardMainWidget::startDownload() {
    m_updateResult = UpdateResultCode::kRunning;
    m_reconnectPolls = 0;
    if (m_startUpdate(m_updateResult)) {
        setTimer(kWorkerPollTicks);
        return;
    }
    if (m_updateResult.load() == UpdateResultCode::kRunning) {
        m_updateResult = UpdateResultCode::kNotInDfuMode;
    }
    enterState(eFailed);
}

void UpdateWizardMainWidget::onTimer() {
    if (m_call.busy()) {
        if (std::optional<bool> answer = m_call.takeAnswer()) {
            finishCall(*answer);
        } else {
            m_wheel->onTimer();
            setTimer(kWorkerPollTicks);
        }
        return;
    }
    if (m_wizardState == eNoDevice && m_arrivalPending) {
        onAction();
        return;
    }
    if (m_wizardState == eUpdating) {
        checkWorker();
    }
}

void UpdateWizardMainWidget::checkWorker() {
    // The worker marks its end after its result: a result still 0 after the end means it ended
    // without one (it was stopped), and the download cannot have been completed.
    if (m_updateResult.load() == UpdateResultCode::kRunning && m_hasWorkerEnded && m_hasWorkerEnded() &&
        m_updateResult.load() == UpdateResultCode::kRunning) {
        m_updateResult = UpdateResultCode::kDownloadFailed;
    }
    const int32_t result = m_updateResult.load();
    if (result == UpdateResultCode::kRunning) {
        m_wheel->onTimer();
        setTimer(kWorkerPollTicks);
    } else if (result < 0) {
        enterState(eFailed);
    } else {
        startCall(eReconnectSearch, m_findDevice);
    }
}

void UpdateWizardMainWidget::reconnectFailed() {
    if (m_reconnectPolls < kReconnectPolls) {
        if (m_reconnectPolls == 0) {
            showInfoMessage(WizardMessages::kWaitingForReboot);
        }
        ++m_reconnectPolls;
        m_wheel->onTimer();
        setTimer(kReconnectPollTicks);
    } else {
        askToWaitLonger();
    }
}

void UpdateWizardMainWidget::askToWaitLonger() {
    const GP::eMessageBoxResult answer =
        GP::showMessageBox(WizardMessages::kLongReconnect, GP::eMessageBoxButtons::eYesNo, GP::eMessageBoxResult::eYes,
                           GP::eMessageBoxIcon::eNone);
    if (answer == GP::eMessageBoxResult::eYes) {
        m_reconnectPolls = 1;
        setTimer(kReconnectPollTicks);
    } else {
        m_updateResult = UpdateResultCode::kDone;
        enterState(eFailed);
    }
}

void UpdateWizardMainWidget::onControllerArrived() {
    if (m_wizardState != eNoDevice) {
        return;
    }
    m_arrivalPending = true;
    if (!m_call.busy()) {
        setTimer(kArrivalSettleTicks);
    }
}

}  // namespace Orv
