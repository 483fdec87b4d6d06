#pragma once

#include "app/console/IConsoleOutput.h"

#include <ostream>

namespace Orv {

// Human text. On a terminal the progress bar is redrawn in place; otherwise it is printed as a
// plain line at every tenth of the image.
class TextConsoleOutput : public IConsoleOutput {
public:
    TextConsoleOutput(std::ostream& out, bool terminal);

    void found(const Keel2::USBDeviceInfo& info, const std::string& installed, const std::string& newest,
               bool updateAvailable) override;
    void controllers(const std::vector<LumoUpdaterUpgradeLogic::tFoundController>& found) override;
    void state(std::string_view name) override;
    void message(eTone tone, const std::string& text) override;
    void progress(uint32_t sent, uint32_t total) override;
    void question(const std::string& text, std::string_view choices) override;
    void result(int exitCode, int32_t updateResult) override;
    void controllerTurn(size_t number, size_t count, const Keel2::USBDeviceInfo& info) override;
    void summary(const std::vector<tControllerOutcome>& outcomes, int exitCode) override;

private:
    void endProgressLine();

    std::ostream& m_out;
    bool m_terminal;
    bool m_progressLineOpen = false;
    int m_lastPercent = -1;
};

}  // namespace Orv
