#include "app/console/AllControllersUpdater.h"

#include "app/console/ConsoleUpdater.h"

#include <algorithm>

namespace Orv {

AllControllersUpdater::AllControllersUpdater(LumoUpdaterUpgradeLogic& logic, IConsoleInput& input,
                                             IConsoleOutput& output, bool yes)
    : m_logic(logic), m_input(input), m_output(output), m_yes(yes) {}

int AllControllersUpdater::run() {
    const auto found = m_logic.scanControllers();
    // None plugged in: the run for one controller says why (none, or none this user may open).
    if (found.empty()) return ConsoleUpdater(m_logic, m_input, m_output, {m_yes, std::nullopt, std::nullopt}).run();

    m_output.controllers(found);
    std::vector<IConsoleOutput::tControllerOutcome> outcomes;
    for (size_t i = 0; i < found.size(); ++i) {
        m_output.controllerTurn(i + 1, found.size(), found[i].info);
        ConsoleUpdater::tOptions options;
        options.yes = m_yes;
        options.controller = found[i];
        outcomes.push_back({found[i].info.serialNumber, ConsoleUpdater(m_logic, m_input, m_output, options).run()});
    }
    const int exitCode = combinedExitCode(outcomes);
    m_output.summary(outcomes, exitCode);
    return exitCode;
}

int AllControllersUpdater::combinedExitCode(const std::vector<IConsoleOutput::tControllerOutcome>& outcomes) {
    auto any = [&](int exitCode) {
        return std::any_of(outcomes.begin(), outcomes.end(), [&](const auto& o) { return o.exitCode == exitCode; });
    };
    // A controller that went away before its update had ended is not known to be up to date.
    if (any(ConsoleUpdater::kUpdateFailed) || any(ConsoleUpdater::kNoController)) return ConsoleUpdater::kUpdateFailed;
    if (any(ConsoleUpdater::kUpdated)) return ConsoleUpdater::kUpdated;
    return ConsoleUpdater::kNothingToDo;
}

}  // namespace Orv
