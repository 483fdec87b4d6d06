#include "app/application/FirmwareUpdaterApp.h"

#include "app/application/WizardScreenRecorder.h"
#include "app/description/AppDescription.h"
#include "app/instance/SingleInstance.h"
#include "app/logic/WizardMessages.h"
#include "app/wizard/UpdateWizardMainWidget.h"
#include "gp/common/MessageBox.h"
#include "gp/common/Trace.h"
#include "gp/text/InternedName.h"
#include "uia/UiaPlatform.h"
#include "uia/app/AppModule.h"
#include "uia/app/EventCodes.h"
#include "uia/window/StandaloneWindow.h"
#include "uia/window/WindowCreationParams.h"
#include "wisp/core/Window.h"
#include "wisp/resources/ManagerContainer.h"

#include <iostream>
#include <string>
#include <string_view>

namespace Orv {

namespace {

// The single-instance rule's one mode: a start without arguments also hands over.
constexpr int kSingleInstanceMode = 0;
// What a second start says after the running instance has come to the front.
constexpr const char* kGaveWay = " is already running; its window was brought to the front.";
// What it says while the running instance closes, and when that one neither answers nor ends.
constexpr const char* kWaitingForOther = " is closing its other window; this one opens once it has ended.";
constexpr const char* kOtherDoesNotAnswer = " is already running but does not answer; close it and start again.";

constexpr std::string_view kTraceChannel = "+Updater";

}  // namespace

FirmwareUpdaterApp::FirmwareUpdaterApp(const AppDescription& description, WizardRunOptions options)
    : m_description(description), m_options(std::move(options)) {}

FirmwareUpdaterApp::~FirmwareUpdaterApp() = default;

bool FirmwareUpdaterApp::start() {
    setName(m_description.appName());
    if (!App::start()) return false;
    // A run that saves its screens is a tool's run: it neither gives way to the wizard a person
    // has open nor takes starts over from it.
    if (!m_options.screenshotDir) {
        const std::string product = m_description.productName();
        switch (checkSingleInstance(m_description.appId(), kSingleInstanceMode,
                                    [&] { std::cout << product << kWaitingForOther << std::endl; })) {
        case eInstanceCheck::eRunHere: break;
        case eInstanceCheck::eHandedOver: std::cout << product << kGaveWay << std::endl; return false;
        case eInstanceCheck::eOtherDoesNotAnswer:
            std::cerr << product << kOtherDoesNotAnswer << std::endl;
            return false;
        }
    }

    Wisp::ManagerContainer::instance().styleManager().loadStyleSheet(kStyleSheet);
    m_wizard = std::make_shared<UpdateWizardMainWidget>(m_description);
    m_showAbout = [wizard = m_wizard.get()] { wizard->showAbout(); };
    m_wizard->setWorkflow(m_description.findDevice(), m_description.enterUpdateMode(),
                          m_description.reenterUpdateMode(), m_description.startUpdate(),
                          m_description.readFirmwareInfo());
    if (!createMainWindow()) return false;
    if (m_options.showAbout) m_showAbout();
    if (m_options.screenshotDir || m_options.clickThrough) {
        m_recorder = std::make_unique<WizardScreenRecorder>(*this, *m_wizard, *m_window, m_options);
    }
    return true;
}

bool FirmwareUpdaterApp::createMainWindow() {
    m_window = std::make_unique<Wisp::Window<UIA::StandaloneWindow>>();

    UIA::WindowCreationParams params;
    params.flags = UIA::WindowCreationParams::eSizeGiven | UIA::WindowCreationParams::eSizeIsClientSize |
                   UIA::WindowCreationParams::eTitleGiven;
    params.styleFlags = UIA::WindowCreationParams::eFixedSize;
    params.rect = GP::Rect::fromSize(0, 0, kClientWidth, kClientHeight);
    params.title = m_description.windowTitle();
    // The window follows the desktop's scale in whole steps, so the 2x pictures are drawn as they
    // are on a high-resolution screen; --scale chooses one instead.
    params.dpiAware = true;
    params.highResolutionRendering = true;
    params.wholeNumberScale = true;
    params.fixedScale = m_options.scale;
    if (!m_window->create(params)) return false;
    m_window->setRoot(m_wizard, GP::InternedName(kWizardElementName));
    m_window->setIcon(module()->resources(), kIconId);
    m_window->show();
    // The keyboard works the wizard at once, without a click into the window first.
    m_window->focus();
    if (m_description.onWindowCreated()) m_description.onWindowCreated()(m_window.get());
    return true;
}

void FirmwareUpdaterApp::shutdown() {
    m_recorder.reset();
    m_showAbout = nullptr;
    m_window.reset();
    m_wizard.reset();
    App::shutdown();
}

bool FirmwareUpdaterApp::handleEvent(uint32_t type, void* data, void* context) {
    if (type == UIA::eCommand && data != nullptr) {
        switch (static_cast<const UIA::tCommandEventData*>(data)->commandId) {
        case eShowAboutCommand:
            if (m_showAbout) m_showAbout();
            return true;
        // Whether the browser opened is the desktop's business: a failure leaves the window as it is.
        case eOpenKnowledgeBaseCommand: UIA::Platform::openAddress(m_description.knowledgeBaseAddress()); return true;
        case eOpenWebSiteCommand: UIA::Platform::openAddress(m_description.webSiteAddress()); return true;
        default: break;
        }
    }
    if (type == UIA::eQueryQuit && data != nullptr) {
        if (!m_description.isUpdateRunning()()) return App::handleEvent(type, data, context);
        if (!askToQuit()) static_cast<UIA::tAllowEventData*>(data)->allow = 0;
        return true;
    }
    return App::handleEvent(type, data, context);
}

// While the worker writes to the controller, quitting may leave it without firmware: the user
// decides. A confirmed quit asks the worker to stop; shut-down then waits for it at its next block
// boundary before the device goes.
bool FirmwareUpdaterApp::askToQuit() {
    const GP::eMessageBoxResult answer =
        GP::showMessageBox(WizardMessages::kQuitDuringUpdate, GP::eMessageBoxButtons::eYesNo,
                           GP::eMessageBoxResult::eNo, GP::eMessageBoxIcon::eQuestion);
    if (answer == GP::eMessageBoxResult::eNo) return false;
    m_description.stopUpdate()();
    return true;
}

// Nobody can be asked: the worker is told to stop at once, and shut-down waits for it (the logic
// joins its worker), so the controller is left between two blocks and aborted, never mid-block.
void FirmwareUpdaterApp::onDisplayLost() {
    if (m_description.isUpdateRunning()()) {
        GP::trace(kTraceChannel, "the display went during the update: the download stops at its next block");
        m_description.stopUpdate()();
    }
    App::onDisplayLost();
}

}  // namespace Orv
