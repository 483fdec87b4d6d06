#pragma once

#include "app/application/WizardRunOptions.h"
#include "app/workflow/UpdateWorkflow.h"
#include "uia/app/EventTarget.h"

#include <cstdint>
#include <string>

namespace Orv {

class UpdateWizardMainWidget;
namespace UIA {
class Application;
class EventTimer;
class WindowBase;
}  // namespace UIA

// Follows the wizard of an off-screen window: each time its screen changes it saves a PNG of the
// window named after the screen, and with click-through it gives each waiting screen the click
// that carries the update on, ending the program on a final screen. It looks after every tick of
// the window, once the window has painted what the tick changed.
class WizardScreenRecorder : public UIA::EventTarget {
public:
    WizardScreenRecorder(UIA::Application& application, UpdateWizardMainWidget& wizard, UIA::WindowBase& window,
                         const WizardRunOptions& options);
    ~WizardScreenRecorder() override;
    WizardScreenRecorder(const WizardScreenRecorder&) = delete;
    WizardScreenRecorder& operator=(const WizardScreenRecorder&) = delete;

    bool handleEvent(uint32_t type, void* data, void* context) override;

    // The name of a wizard screen, which a saved picture's file takes; "about" while the About
    // overlay shows.
    static std::string screenName(UpdateWorkflow::eScreen screen, bool aboutShown);

private:
    void look();
    void save(const std::string& name);
    void clickThrough(UpdateWorkflow::eScreen screen);

    UIA::Application& m_application;
    UpdateWizardMainWidget& m_wizard;
    UIA::WindowBase& m_window;
    WizardRunOptions m_options;
    UIA::EventTimer* m_timer = nullptr;
    std::string m_lastScreen;
    bool m_quitRequested = false;
};

}  // namespace Orv
