// Entry point of the Lumo Updater program.

#include "app/console/CommandLine.h"
#include "app/console/DeviceListing.h"
#include "app/console/SimulatedControllers.h"
#include "resources/ProgramResources.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using Orv::CommandLine;
    std::string error;
    auto line = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!line) {
        std::cerr << "lumo-updater: " << error << "\n" << CommandLine::usage();
        return CommandLine::kExitUsage;
    }
    switch (line->action) {
    case CommandLine::eAction::Version:
        std::cout << Orv::programResources().versionValue("FileVersion").value_or("?.??.???") << "\n";
        return 0;
    case CommandLine::eAction::Help:
    case CommandLine::eAction::Usage:
        std::cout << CommandLine::usage();
        return 0;
    default:
        break;
    }

    if (line->action == CommandLine::eAction::Console) {
        std::cerr << "lumo-updater: --console is not available in this build\n";
        return CommandLine::kExitUsage;
    }

    std::optional<Orv::SimulatedControllers> simulation;
    if (!line->simulated.empty()) simulation.emplace(line->simulated, line->timeScale);
    int exitCode = Orv::DeviceListing::run(std::cout);
    if (simulation && line->simLog) {
        std::ofstream log(*line->simLog);
        simulation->writeRequestLog(log);
        if (!log) std::cerr << "lumo-updater: cannot write the request log to " << *line->simLog << "\n";
    }
    return exitCode;
}
