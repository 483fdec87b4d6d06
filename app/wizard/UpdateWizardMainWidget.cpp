#include "app/wizard/UpdateWizardMainWidget.h"

#include "app/logic/WizardMessages.h"
#include "app/wizard/FirmwareUpdaterCommands.h"
#include "app/wizard/SpinningProgressWheel.h"
#include "app/wizard/WizardScreenTexts.h"
#include "gp/text/TextShortening.h"
#include "uia/app/AppModule.h"
#include "uia/app/Application.h"
#include "uia/app/EventCodes.h"
#include "uia/font/Font.h"
#include "uia/input/InputEvents.h"
#include "uia/input/KeyCodes.h"
#include "uia/input/Modifiers.h"
#include "wisp/core/Pane.h"
#include "wisp/widgets/Button.h"
#include "wisp/widgets/Label.h"
#include "wisp/widgets/MultilineLabel.h"

#include <boost/format.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
const InternedName kSizeAttribute("size");
constexpr const char* kTrue = "true";
constexpr const char* kFalse = "false";
constexpr const char* kLargeTitle = "large";
constexpr const char* kTall = "tall";
constexpr const char* kUsual = "usual";
// Between a message and what explains it.
constexpr const char* kParagraph = "\n\n";
constexpr const char* kEllipsis = "\u2026";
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
// The space bar's key code: the character it produces.
constexpr uint32_t kSpaceKey = ' ';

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

// Each screen, in the order of UpdateWorkflow::eScreen: what it shows, in this order; an empty or
// null entry leaves that part as it was.
const std::array<UpdateWizardMainWidget::tScreen, UpdateWorkflow::eScreenCount> UpdateWizardMainWidget::kScreens{{
    {WizardMessages::kConnect, eInfo, kRescanText, true, nullptr, "", false, eWheelStopped,
     &UpdateWizardMainWidget::m_actionButton, true, false, eNoDetail},
    {WizardMessages::kNoNewerFirmware, eOk, nullptr, true, nullptr, kSuccess, true, eWheelStopped,
     &UpdateWizardMainWidget::m_quitButton, true, false, eNoDetail},
    {WizardMessages::kUpdateAvailable, eInfo, kUpdateText, true, kQuitText, kFail, true, eWheelStopped,
     &UpdateWizardMainWidget::m_actionButton, true, false, eNoDetail},
    {WizardMessages::kUpdating, eInfo, nullptr, false, nullptr, kNeutral, false, eWheelRestarted, nullptr, true, true,
     eNoDetail},
    {WizardMessages::kRetry, eError, kRetryText, true, nullptr, kNeutral, false, eWheelStopped,
     &UpdateWizardMainWidget::m_actionButton, true, false, eNoDetail},
    {WizardMessages::kFinished, eOk, nullptr, true, kFinishText, kSuccess, false, eWheelStopped,
     &UpdateWizardMainWidget::m_quitButton, true, false, eNoDetail},
    {WizardMessages::kError, eError, nullptr, true, nullptr, "", false, eWheelStopped,
     &UpdateWizardMainWidget::m_quitButton, true, false, eDetailBesideButtons},
    {WizardScreenTexts::kSwitching, eInfo, kUpdateText, true, nullptr, "", false, eWheelKept, nullptr, false, false,
     eNoDetail},
    {WizardScreenTexts::kRetrying, eInfo, kRetryText, true, nullptr, "", false, eWheelKept, nullptr, false, false,
     eNoDetail},
    {WizardScreenTexts::kStillNotInUpdateMode, eError, kRetryText, true, nullptr, kNeutral, false, eWheelStopped,
     &UpdateWizardMainWidget::m_actionButton, true, false, eNoDetail},
    {WizardMessages::kWaitingForReboot, eInfo, nullptr, false, nullptr, "", false, eWheelKept, nullptr, true, false,
     eNoDetail},
    {WizardScreenTexts::kNoAccess, eError, kRescanText, true, nullptr, "", false, eWheelStopped,
     &UpdateWizardMainWidget::m_actionButton, true, false, eDetailInTallPanel},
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
      m_knowledgeBaseAddress(description.knowledgeBaseAddress()),
      m_webSiteAddress(description.webSiteAddress()),
      m_hasWorkerEnded(description.hasWorkerEnded()),
      m_downloadProgress(description.downloadProgress()),
      m_noImageForController(description.noImageForController()),
      m_surveyControllers(description.surveyControllers()),
      m_chooseController(description.chooseController()),
      m_hostCause(description.hostCause()) {
    setup(eTopToBottom, InternedName("FirmwareUpdaterMainWidget"));
    // The keys of the whole window come here: no button takes the focus from it.
    setFlags(eFocusable, true);
    buildTitlePanel();
    buildBodyPanel();
    buildOverlay();
}

// The runner goes first: it waits for a call still running on the helper thread before the
// widgets go.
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
    m_firmwarePanel = addNamedBar(body, "FirmwareUpdaterFirmwarePanel", eTopToBottom);
    auto firmwareBody = addNamedBar(*m_firmwarePanel, "FirmwareUpdaterFirmwarePanelBody", eLeftToRight);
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
    buildProgress(*labelBar);
}

// A bar that fills with the share of the image written, and the share in figures, under the
// message; placed with the message by afterUpdate.
void UpdateWizardMainWidget::buildProgress(Bar& labelBar) {
    m_progress = addBar(labelBar, "FirmwareUpdaterInfoPanelProgress", eLeftToRight, kPanelStyle);
    m_progress->setPositioned(true);
    m_progress->setVisible(false);
    auto track = addBar(*m_progress, "FirmwareUpdaterInfoPanelProgressTrack", eLeftToRight, kPanelStyle);
    m_progressFill = addBar(*track, "FirmwareUpdaterInfoPanelProgressFill", eLeftToRight, kPanelStyle);
    m_progressFill->setPositioned(true);
    // Empty at 0 %: the fill has no least width of its own.
    m_progressFill->setMinimumSize({0, 0});
    m_progressText = addLabel(*m_progress, "FirmwareUpdaterInfoPanelProgressText", "");
}

void UpdateWizardMainWidget::buildButtonPanel(Bar& body) {
    auto buttons = addBar(body, "FirmwareUpdaterButtonPanel", eRightToLeft, kPanelStyle);
    m_actionButton = addButton(*buttons, "FirmwareUpdaterButtonAction", kFirstActionText);
    onClick(*m_actionButton, [this] { onAction(); });
    m_quitButton = addButton(*buttons, "FirmwareUpdaterButtonQuit", kQuitText);
    onClick(*m_quitButton, [this] { onQuit(); });
    // Left of the buttons, under the message: what an error means for the person at the controller.
    m_explanation = addTo<MultilineLabel>(*buttons, "FirmwareUpdaterErrorExplanation");
    m_explanation->setup("", kNoStyle);
    m_explanation->setVisible(false);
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
    // The maker's support addresses, the ones the error message points to. They are the overlay's
    // own children, placed over the panel by the stylesheet, so that the rest of the overlay
    // still hides it at a click.
    addSupportLink("FirmwareUpdaterAboutKnowledgeBaseLink", m_knowledgeBaseAddress,
                   FirmwareUpdaterCommands::kOpenKnowledgeBase);
    addSupportLink("FirmwareUpdaterAboutWebSiteLink", m_webSiteAddress, FirmwareUpdaterCommands::kOpenWebSite);
}

void UpdateWizardMainWidget::addSupportLink(std::string_view elementName, const std::string& address, int32_t command) {
    auto link = addButton(*m_overlay, elementName, address);
    onClick(*link, [command] {
        // The application answers the command after this click has been handled.
        if (UIA::Application* application = UIA::currentApplication()) {
            application->postToUiThread([command] {
                if (UIA::Application* current = UIA::currentApplication()) {
                    UIA::tCommandEventData data{command};
                    current->handleEvent(UIA::eCommand, &data, nullptr);
                }
            });
        }
    });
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
    fitValue(*m_newestValue, m_values[0]);
    fitValue(*m_installedValue, m_values[1]);
    fitValue(*m_serialNumberValue, m_values[2]);
    // Every style update of the overlay (its hover look among them) takes its margins from the
    // stylesheet again, and the wizard's size may have changed: the panel is centred anew.
    if (m_overlay->isShowing()) {
        coverWithOverlay();
    }
    const int32_t labelHeight = m_messageLabel->height();
    if (labelHeight != 0) {
        // The progress bar, when shown, sits under the message and is centred with it.
        const bool progressShown = m_progress->hasFlags(eVisible);
        const int32_t progressHeight =
            progressShown ? m_progress->outerMargins().top + m_progress->height() + m_progress->outerMargins().bottom
                          : 0;
        const int32_t y = (m_infoPanel->height() - labelHeight - progressHeight) / 2 - m_messageLabel->margins().top;
        m_messageLabel->setPosition(0, y);
        if (progressShown) {
            m_progress->setPosition(m_progress->outerMargins().left,
                                    y + m_messageLabel->margins().top + labelHeight + m_progress->outerMargins().top);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Screens

std::string UpdateWizardMainWidget::message(std::string_view text, int32_t resultCode) const {
    return WizardMessages::format(text, resultCode, m_deviceName, m_productName);
}

void UpdateWizardMainWidget::showMessage(ePresenter presenter, std::string_view text, int32_t resultCode) {
    static constexpr const char* kBackgrounds[] = {"info", "ok", "error"};
    static constexpr const char* kIcons[] = {"error", "ok", "error"};
    m_infoPanel->setAttribute(kBackgroundAttribute, kBackgrounds[presenter]);
    m_statusIcon->setAttribute(kIconAttribute, kIcons[presenter]);
    m_messageLabel->setText(message(text, resultCode));
}

void UpdateWizardMainWidget::explainHostCause(UpdateWorkflow::eScreen screen, int32_t resultCode) {
    m_messageLabel->setAttribute(kExplainedAttribute, kFalse);
    const bool retry = screen == UpdateWorkflow::eRetryScreen || screen == UpdateWorkflow::eStillNotInUpdateScreen;
    if (!m_hostCause || (!retry && screen != UpdateWorkflow::eErrorScreen)) return;
    const Keel2::DfuHostCause cause = m_hostCause();
    if (cause.kind == Keel2::DfuHostCause::eKind::eNone) return;
    // A busy or refused interface is something the user can mend, instead of a power-cycle.
    if (retry) {
        m_messageLabel->setText(WizardMessages::switchFailed(cause, m_deviceName, m_productName));
    } else {
        m_messageLabel->setText(message(kScreens[UpdateWorkflow::eErrorScreen].message, resultCode) + " " +
                                WizardMessages::cause(cause));
        m_messageLabel->setAttribute(kExplainedAttribute, kTrue);
    }
}

void UpdateWizardMainWidget::markFocusButton(Button& button) {
    m_markedButton = &button;
    m_actionButton->setAttribute(kHasFocusAttribute, &button == m_actionButton.get() ? kTrue : kFalse);
    m_quitButton->setAttribute(kHasFocusAttribute, &button == m_quitButton.get() ? kTrue : kFalse);
}

// The status icon shown and the wheel stopped, as every screen but the busy ones has them.
void UpdateWizardMainWidget::showIdle() {
    m_statusIcon->setVisible(true);
    m_wheel->stop();
}

void UpdateWizardMainWidget::showScreen(UpdateWorkflow::eScreen which, int32_t resultCode, const std::string& detail) {
    const tScreen& screen = kScreens.at(static_cast<size_t>(which));
    showMessage(screen.presenter, screen.message, resultCode);
    // Labels and buttons keep the size the stylesheet gives them, so a new text needs no new
    // measure; setText redraws only a text that changed.
    m_actionButton->setText(screen.actionText != nullptr ? screen.actionText : kHiddenActionText);
    m_actionButton->setVisible(screen.actionText != nullptr);
    m_quitButton->setVisible(screen.quitShown);
    if (screen.quitText != nullptr) {
        m_quitButton->setText(screen.quitText);
    }
    m_actionButton->setEnabled(screen.buttonsEnabled);
    m_quitButton->setEnabled(screen.buttonsEnabled);
    if (!screen.installedState.empty()) {
        m_installedValue->setAttribute(kStateAttribute, std::string(screen.installedState));
    }
    if (screen.hidesDeviceOverlay) {
        m_deviceImageOverlay->setVisible(false);
    }
    switch (screen.wheel) {
    case eWheelRestarted:
        m_statusIcon->setVisible(false);
        m_wheel->start();
        break;
    case eWheelStopped: showIdle(); break;
    case eWheelKept: break;
    }
    m_progress->setVisible(screen.showsProgress);
    const bool beside = screen.detail == eDetailBesideButtons && !detail.empty();
    m_explanation->setText(beside ? detail : std::string());
    m_explanation->setVisible(beside);
    // A screen with much to explain has the room of the firmware panel, which has nothing to show.
    const bool tall = screen.detail == eDetailInTallPanel;
    m_firmwarePanel->setVisible(!tall);
    m_infoPanel->setAttribute(kSizeAttribute, tall ? kTall : kUsual);
    if (tall) {
        m_messageLabel->setText(message(screen.message, resultCode) + kParagraph + detail);
    }
    explainHostCause(which, resultCode);
    if (screen.focus != nullptr) {
        markFocusButton(*(this->*screen.focus));
    }
}

void UpdateWizardMainWidget::showFirmware(const std::string& serialNumber, const std::string& installed,
                                          const std::string& newest) {
    m_values = {newest, installed, serialNumber};
    m_newestValue->setText(newest);
    m_installedValue->setText(installed);
    m_serialNumberValue->setText(serialNumber);
}

void UpdateWizardMainWidget::fitValue(Label& label, const std::string& value) {
    const Wisp::FontPtr font = label.font();
    if (!font) {
        return;
    }
    // The font measures in pixels of the scale it was last set to: the room is given in the same.
    const float scale = pane() != nullptr ? pane()->scale() : 1.0f;
    font->setScale(scale);
    const int32_t room = static_cast<int32_t>(
        std::lround(static_cast<float>(label.width() - label.margins().left - label.margins().right) * scale));
    label.setText(font->shortened(value, room, GP::TextShortening(GP::TextShortening::eMiddle, kEllipsis)));
}

void UpdateWizardMainWidget::showBusy(bool busy) {
    if (busy) {
        m_callStartedWheel = !m_wheel->spinning();
        if (m_callStartedWheel) {
            m_statusIcon->setVisible(false);
            m_wheel->start();
        }
    } else if (m_callStartedWheel) {
        m_callStartedWheel = false;
        showIdle();
    }
}

void UpdateWizardMainWidget::turnWheel() { m_wheel->onTimer(); }

void UpdateWizardMainWidget::showProgress(int32_t percent) {
    constexpr int32_t kWhole = 100;
    percent = std::clamp(percent, 0, kWhole);
    m_progressPercent = percent;
    Wisp::Widget& track = *m_progressFill->parent();
    m_progressFill->setSize(track.width() * percent / kWhole, track.height());
    m_progressText->setText(WizardMessages::format(WizardScreenTexts::kProgress, 0, std::to_string(percent)));
}

void UpdateWizardMainWidget::scheduleTick(int32_t ticks) { setTimer(ticks); }

// ---------------------------------------------------------------------------------------------
// Input

void UpdateWizardMainWidget::setWorkflow(AppDescription::Check findDevice, AppDescription::Check enterUpdateMode,
                                         AppDescription::Check reenterUpdateMode,
                                         AppDescription::StartUpdate startUpdate,
                                         AppDescription::ReadFirmwareInfo readFirmwareInfo) {
    // A runner replaced goes first, waiting for its call.
    m_runner.reset();
    m_runner = std::make_unique<UpdateWorkflowRunner>(
        static_cast<IWizardView&>(*this),
        UpdateWorkflowRunner::tOperations{std::move(findDevice), std::move(enterUpdateMode),
                                          std::move(reenterUpdateMode), std::move(startUpdate),
                                          std::move(readFirmwareInfo), m_hasWorkerEnded, m_downloadProgress,
                                          m_noImageForController, m_surveyControllers, m_chooseController});
    m_runner->start();
}

void UpdateWizardMainWidget::onAction() {
    if (m_runner) m_runner->click(UpdateWorkflow::eActionButton);
}

void UpdateWizardMainWidget::onQuit() {
    if (m_runner) m_runner->click(UpdateWorkflow::eQuitButton);
}

void UpdateWizardMainWidget::onShowing(bool shown) {
    Bar::onShowing(shown);
    if (shown && pane() != nullptr && pane()->focusedWidget() == nullptr) {
        pane()->setFocusedWidget(this);
    }
}

bool UpdateWizardMainWidget::handleKey(uint32_t code, const UIA::tKeyEventData& data) {
    if (code != UIA::eKeyDown) {
        return false;
    }
    const uint32_t key = data.keyWord & UIA::eKeyCodeMask;
    if (key == UIA::eKeyEscape) {
        if (aboutShown()) {
            m_overlay->setVisible(false);
        } else if (UIA::Application* application = UIA::currentApplication()) {
            // As the window's close button: the application's quit guard still asks during an update.
            application->requestQuit();
        }
        return true;
    }
    // The About overlay takes the other keys as it takes clicks: it only closes.
    if (aboutShown()) {
        return false;
    }
    if (key == UIA::eKeyTab) {
        moveFocusMark((data.keyWord & UIA::eModifierShift) != 0);
        return true;
    }
    if (key == UIA::eKeyEnter || key == UIA::eKeypadEnter || key == kSpaceKey) {
        pressMarkedButton();
        return true;
    }
    return false;
}

void UpdateWizardMainWidget::moveFocusMark(bool backwards) {
    // Left to right as they stand: Quit, then Action.
    std::vector<Button*> order;
    for (Button* button : {m_quitButton.get(), m_actionButton.get()}) {
        if (button->hasFlags(eVisible) && button->hasFlags(eEnabled)) {
            order.push_back(button);
        }
    }
    if (order.empty()) {
        return;
    }
    const auto at = std::find(order.begin(), order.end(), m_markedButton);
    size_t next = 0;
    if (at != order.end()) {
        const size_t index = static_cast<size_t>(at - order.begin());
        next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
    }
    markFocusButton(*order[next]);
}

void UpdateWizardMainWidget::pressMarkedButton() {
    if (m_markedButton == nullptr || !m_markedButton->hasFlags(eVisible) || !m_markedButton->hasFlags(eEnabled)) {
        return;
    }
    if (m_markedButton == m_actionButton.get()) {
        onAction();
    } else {
        onQuit();
    }
}

void UpdateWizardMainWidget::onTimer() {
    if (m_runner) m_runner->onTick();
}

}  // namespace Orv
