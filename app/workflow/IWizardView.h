#pragma once

#include "app/workflow/UpdateWorkflow.h"
#include "keel2/USBDeviceInfo.h"

#include <cstdint>
#include <string>

namespace Orv {

// What the wizard's runner asks of the window: it draws, it never decides. UI thread only.
class IWizardView {
public:
    // The values a search read from the controller (only the newest revision without one).
    struct tFirmware {
        Keel2::USBDeviceInfo info;
        std::string installed;
        std::string newest;
        bool updateAvailable = false;
    };

    virtual ~IWizardView() = default;

    // The screen, with the code the error screen shows and what the screen explains beside its
    // message (the meaning of the code, why a controller may not be opened).
    virtual void showScreen(UpdateWorkflow::eScreen screen, int32_t resultCode, const std::string& detail) = 0;
    // The serial number, the installed and the newest revision.
    virtual void showFirmware(const std::string& serialNumber, const std::string& installed,
                              const std::string& newest) = 0;
    // A call runs on the helper thread: the wheel turns and the buttons wait.
    virtual void showBusy(bool busy) = 0;
    virtual void turnWheel() = 0;
    // How much of the image the controller has taken, in percent.
    virtual void showProgress(int32_t percent) = 0;
    // The runner's onTick is wanted after this many ticks of the window's timer.
    virtual void scheduleTick(int32_t ticks) = 0;
};

}  // namespace Orv
