#pragma once

#include "app/console/IConsoleOutput.h"

#include <ostream>
#include <string_view>

namespace Orv {

// One JSON object per line, for scripts and other front ends. Progress is a new line whenever
// the percentage of the image sent changes, never a redrawn one.
class JsonConsoleOutput : public IConsoleOutput {
public:
    explicit JsonConsoleOutput(std::ostream& out);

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
    void line(const std::string& object);

    std::ostream& m_out;
    int m_lastPercent = -1;
};

}  // namespace Orv
