// lumo-sim-usb: runs a program against simulated Arden Q32 controllers on an emulated USB bus, so
// that every libusb program it starts sees them as it would see real ones.

#include "app/console/SimulatedControllers.h"
#include "keel2/drivers/sim/SimArdenQ32.h"
#include "keel2/drivers/sim/SimDeviceConfig.h"
#include "tools/sim-usb/platform/posix/CommandRunner.h"
#include "tools/usb-emulation/platform/linux/UsbEmulationTestbed.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Orv::Keel2;

constexpr int kExitUsage = 2;
// Returned only in place of a status of 0; a command that failed keeps its own status.
constexpr int kExitRecordsUnwritten = 1;  // the command succeeded, its records could not be kept

constexpr const char* kUsage =
    "Usage: lumo-sim-usb [--simulate DESCRIPTION]... [--sim-log FILE] [--sim-images FOLDER] -- COMMAND [ARG...]\n"
    "Plugs simulated Arden Q32 controllers into an emulated USB bus and runs COMMAND, whose libusb\n"
    "programs see them as real devices; exits with COMMAND's status.\n"
    "  --simulate DESCRIPTION  a controller as lumo-updater --simulate describes it (repeatable;\n"
    "                          one controller with the defaults when none is given)\n"
    "  --sim-log FILE          writes every request the controllers saw when COMMAND has ended\n"
    "  --sim-images FOLDER     writes the image each controller received, as port1.bin, ...\n";

// What the command line asked for. After a successful parse there is at least one controller and
// the command has at least one word, which main relies on when it runs the command.
struct Options {
    std::vector<SimDeviceConfig> controllers;
    // Unset means the record was not asked for, and writeRecords then skips it without counting a
    // failure.
    std::optional<std::string> requestLog;
    std::optional<std::string> imageFolder;
    std::vector<std::string> command;
};

// Reads options as name and value pairs up to the first "--" and takes the rest as the command,
// untouched. With "--sim-log a.txt -- ls -l", i is 0 for the option, moves to 1 for its value and
// is 2 at "--", so the command becomes "ls" and "-l". On failure it returns nothing and main
// prints the error text above the usage.
std::optional<Options> parse(const std::vector<std::string>& arguments, std::string& error) {
    Options options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            options.command.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
            break;
        }
        // The bounds test comes first because the value is read from the next element below; an
        // option standing last is refused here instead of reading past the end.
        if (i + 1 >= arguments.size() ||
            (argument != "--simulate" && argument != "--sim-log" && argument != "--sim-images")) {
            error = "unknown option or missing value: " + argument;
            return std::nullopt;
        }
        const std::string& value = arguments[++i];
        if (argument == "--sim-log") {
            // A repeated --sim-log or --sim-images replaces the earlier value, whereas each
            // --simulate adds a controller.
            options.requestLog = value;
        } else if (argument == "--sim-images") {
            options.imageFolder = value;
        } else {
            auto config = SimDeviceConfig::parse(value, error);
            if (!config) return std::nullopt;
            options.controllers.push_back(Orv::SimulatedControllers::withDefaults(*config));
        }
    }
    // Catches both a missing "--" and one with nothing after it, since either leaves the command
    // empty.
    if (options.command.empty()) {
        error = "no command to run after --";
        return std::nullopt;
    }
    // Added only after the whole line is read, so that a single --simulate gives one controller
    // and not a default one beside it.
    if (options.controllers.empty()) options.controllers.push_back(Orv::SimulatedControllers::withDefaults({}));
    return options;
}

// What the controllers saw and received, written when the command has ended. False when a file
// could not be written.
bool writeRecords(const Options& options, const std::vector<std::shared_ptr<SimArdenQ32>>& controllers) {
    // A failure is remembered while the work goes on, so an unwritable log does not cost the
    // images.
    bool written = true;
    if (options.requestLog) {
        std::ofstream log(*options.requestLog);
        for (size_t i = 0; i < controllers.size(); ++i) {
            for (const auto& entry : controllers[i]->requestLog().entries()) {
                // Ports count from 1 as in the image names: the controller at index 0 is sim-port1
                // here and port1.bin below.
                log << "sim-port" << (i + 1) << ' ' << SimRequestLog::line(entry) << '\n';
            }
        }
        // Closed before the check: the last of the log reaches the file only with the close.
        log.close();
        if (!log) {
            std::cerr << "lumo-sim-usb: cannot write the request log to " << *options.requestLog << "\n";
            written = false;
        }
    }
    // The folder is tested in the loop condition, so without --sim-images the body is not entered
    // and the optional is not read.
    for (size_t i = 0; options.imageFolder && i < controllers.size(); ++i) {
        const std::string path = *options.imageFolder + "/port" + std::to_string(i + 1) + ".bin";
        // A controller that received nothing still gets its file, with zero bytes in it.
        const std::vector<uint8_t> image = controllers[i]->receivedImage();
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        file.close();
        if (!file) {
            std::cerr << "lumo-sim-usb: cannot write the received image to " << path << "\n";
            written = false;
        }
    }
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    // Parsed before the restart, so a usage mistake is reported without starting the wrapper; the
    // restarted process gets the same arguments and parses them again.
    const std::optional<Options> options = parse(arguments, error);
    if (!options) {
        std::cerr << "lumo-sim-usb: " << error << "\n" << kUsage;
        return kExitUsage;
    }
    if (!CommandRunner::underEmulation()) {
        // A successful restart replaces this process, so the lines below run only when it failed.
        const std::string failure = CommandRunner::restartUnderEmulation(arguments);
        std::cerr << "lumo-sim-usb: " << failure << "\n";
        return CommandRunner::kCannotStart;
    }

    // The bus is made and filled before the command starts and lives until main returns, so the
    // controllers are there for the command's whole run.
    UsbEmulationTestbed bus([](const std::string& problem) { std::cerr << "lumo-sim-usb: " << problem << "\n"; });
    std::vector<std::shared_ptr<SimArdenQ32>> controllers;
    for (const SimDeviceConfig& config : options->controllers) {
        // A pointer is kept here as well as handed to the bus, because writeRecords reads the log
        // and image from the same objects afterwards.
        controllers.push_back(std::make_shared<SimArdenQ32>(config));
        bus.plugIn(controllers.back());
    }
    const int status = CommandRunner::run(options->command);
    // The order of the two tests matters: writeRecords runs whatever the status, so a failed
    // command leaves its records too. If the command ends with 3 and the log cannot be written,
    // the result is still 3.
    if (!writeRecords(*options, controllers) && status == 0) return kExitRecordsUnwritten;
    return status;
}
