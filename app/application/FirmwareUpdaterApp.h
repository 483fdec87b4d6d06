#pragma once

#include "app/application/WizardRunOptions.h"
#include "app/wizard/FirmwareUpdaterCommands.h"
#include "wisp/core/App.h"

#include <functional>
#include <memory>

namespace Orv {

class AppDescription;
class UpdateWizardMainWidget;
class WizardScreenRecorder;

namespace Wisp {
template <class T>
class Window;
}
namespace UIA {
class StandaloneWindow;
}

// The updater's application object: it builds the wizard and its one window, guards quitting while
// an update runs and opens the maker's help addresses.
class FirmwareUpdaterApp : public Wisp::App {
public:
    // Commands this application answers besides the layer's own.
    enum eCommandId : int32_t {
        eShowAboutCommand = FirmwareUpdaterCommands::kShowAbout,
        eOpenKnowledgeBaseCommand = FirmwareUpdaterCommands::kOpenKnowledgeBase,
        eOpenWebSiteCommand = FirmwareUpdaterCommands::kOpenWebSite,
    };
    static constexpr const char* kStyleSheet = "FirmwareUpdaterStyles.txt";
    static constexpr const char* kWizardElementName = "FirmwareUpdaterMainWidget";
    // The window's client size: one pixel less each way than the wizard's stylesheet size.
    static constexpr int32_t kClientWidth = 627;
    static constexpr int32_t kClientHeight = 335;
    static constexpr int32_t kIconId = 1;

    FirmwareUpdaterApp(const AppDescription& description, WizardRunOptions options = {});
    ~FirmwareUpdaterApp() override;

    // False when another instance runs (it was asked to come to the front, and this one ends) or
    // when the window cannot be made.
    bool start() override;
    // The window and the wizard go first, so no screen callback outlives the application.
    void shutdown() override;
    bool handleEvent(uint32_t type, void* data, void* context) override;
    // A download under way stops at its next block, as after a confirmed quit; then the program
    // ends as the base does.
    void onDisplayLost() override;

    UpdateWizardMainWidget* wizard() const { return m_wizard.get(); }
    Wisp::Window<UIA::StandaloneWindow>* window() const { return m_window.get(); }

private:
    bool createMainWindow();
    bool askToQuit();

    const AppDescription& m_description;
    WizardRunOptions m_options;
    std::function<void()> m_showAbout;
    std::shared_ptr<UpdateWizardMainWidget> m_wizard;
    std::unique_ptr<Wisp::Window<UIA::StandaloneWindow>> m_window;
    std::unique_ptr<WizardScreenRecorder> m_recorder;
};

}  // namespace Orv
