// Entry point of the Lumo Updater program.

#include "app/access/ControllerAccess.h"
#include "app/application/LumoUpdaterAppModule.h"
#include "app/console/AllControllersUpdater.h"
#include "app/console/CommandLine.h"
#include "app/console/ConsoleUpdater.h"
#include "app/console/DeviceListing.h"
#include "app/console/JsonConsoleOutput.h"
#include "app/console/ParentConsole.h"
#include "app/console/SimulatedControllers.h"
#include "app/console/StandardConsole.h"
#include "app/console/StandardConsoleMode.h"
#include "app/console/TextConsoleOutput.h"
#include "app/logic/LumoUpdaterUpgradeLogic.h"
#include "gp/time/Clock.h"
#include "keel2/drivers/RecordingUsbTransport.h"
#include "keel2/drivers/UsbDfuDriver.h"
#include "keel2/drivers/sim/ReplayBus.h"
#include "resources/ProgramResources.h"
#include "uia/app/ApplicationEntry.h"

#include <filesystem>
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
    // The wizard is a window of its own; every other face, a bad command line too, speaks through
    // the console of whoever started the program (which, on Windows, opens none for it).
    if (!line || line->action != CommandLine::eAction::eWizard) Orv::ParentConsole::attach();
    if (!line) {
        std::cerr << CommandLine::badCommandLine(error);
        return CommandLine::kExitUsage;
    }
    switch (line->action) {
    case CommandLine::eAction::eVersion:
        std::cout << Orv::programResources().versionValue("FileVersion").value_or("?.??.???") << "\n";
        return 0;
    case CommandLine::eAction::eHelp: std::cout << CommandLine::usage(); return 0;
    case CommandLine::eAction::eUdevRule: std::cout << Orv::ControllerAccess::ruleText(); return 0;
    default: break;
    }

    // The simulated bus outlives the logic, whose worker and device use it.
    std::optional<Orv::SimulatedControllers> simulation;
    if (!line->simulated.empty()) simulation.emplace(line->simulated, line->timeScale);
    // A log played back stands in for the bus; --usb-log records whatever bus is in place.
    std::shared_ptr<Orv::Keel2::ReplayBus> replay;
    std::shared_ptr<Orv::Keel2::RecordingUsbTransport> recorder;
    std::optional<Orv::Keel2::UsbDfuDriver::TransportGuard> replayInPlace, recorderInPlace;
    if (line->replay) {
        replay = Orv::Keel2::ReplayBus::load(*line->replay, error);
        if (!replay) {
            std::cerr << "lumo-updater: --replay " << error << "\n";
            return CommandLine::kExitUsage;
        }
        Orv::GP::Clock::setSpeedUp(line->timeScale);
        replayInPlace.emplace(replay);
    }
    if (line->usbLog) {
        recorder =
            Orv::Keel2::RecordingUsbTransport::create(Orv::Keel2::UsbDfuDriver::transport(), *line->usbLog, error);
        if (!recorder) {
            std::cerr << "lumo-updater: --usb-log " << error << "\n";
            return CommandLine::kExitUsage;
        }
        recorderInPlace.emplace(recorder);
    }
    int exitCode = 0;
    if (line->action == CommandLine::eAction::eWizard) {
        Orv::WizardRunOptions options;
        options.showAbout = line->about;
        options.clickThrough = line->clickThrough;
        options.scale = line->scale.value_or(0);
        if (line->skin) options.skinFolder = *line->skin;
        if (line->screenshotDir) {
            std::error_code error;
            std::filesystem::create_directories(*line->screenshotDir, error);
            if (error) {
                std::cerr << "lumo-updater: cannot make " << *line->screenshotDir << ": " << error.message() << "\n";
                return CommandLine::kExitUsage;
            }
            options.screenshotDir = *line->screenshotDir;
        }
        // The module becomes the current one; the entry starts it, runs the window and ends it.
        Orv::LumoUpdaterAppModule module(options);
        exitCode = Orv::UIA::runApplicationEntry(argc, argv);
    } else if (line->action == CommandLine::eAction::eConsole) {
        // UTF-8 and a progress line redrawn in place, for this run; the terminal is put back after.
        Orv::StandardConsoleMode consoleMode;
        std::unique_ptr<Orv::IConsoleInput> input = Orv::makeStandardConsoleInput();
        std::unique_ptr<Orv::IConsoleOutput> output;
        if (line->json) {
            output = std::make_unique<Orv::JsonConsoleOutput>(std::cout);
        } else {
            output = std::make_unique<Orv::TextConsoleOutput>(std::cout, Orv::standardOutputIsTerminal());
        }
        Orv::LumoUpdaterUpgradeLogic logic;
        if (line->all) {
            exitCode = Orv::AllControllersUpdater(logic, *input, *output, line->yes).run();
        } else {
            exitCode = Orv::ConsoleUpdater(logic, *input, *output, {line->yes, line->serial, std::nullopt}).run();
        }
        // The log says what the computer's side met, beside what the controller answered.
        const Orv::Keel2::DfuHostCause& cause = logic.device().hostCause();
        if (recorder && cause.kind != Orv::Keel2::DfuHostCause::eKind::eNone) {
            recorder->note("host cause: " + cause.describe());
        }
    } else {
        exitCode = Orv::DeviceListing::run(std::cout);
    }
    if (simulation && line->simLog) {
        std::ofstream log(*line->simLog);
        simulation->writeRequestLog(log);
        // Closed before the check: the last of the log reaches the file only with the close.
        log.close();
        if (!log) std::cerr << "lumo-updater: cannot write the request log to " << *line->simLog << "\n";
    }
    if (replay) {
        for (const std::string& divergence : replay->divergences()) {
            std::cerr << "lumo-updater: the replay left its log: " << divergence << "\n";
        }
    }
    return exitCode;
}
