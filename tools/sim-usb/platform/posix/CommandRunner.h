#pragma once

#include <string>
#include <vector>

namespace Orv::Keel2 {

// Starting programs for lumo-sim-usb: itself again under umockdev's preload, and the command whose
// libusb calls the emulated bus then answers.
class CommandRunner {
public:
    // The exit status of a command that could not be started, as a shell reports it.
    static constexpr int kCannotStart = 127;
    // The exit status of a command ended by a signal is 128 plus the signal's number.
    static constexpr int kSignalBase = 128;

    // Whether the process runs under umockdev's preload, so that the bus it makes is seen.
    static bool underEmulation();

    // Replaces this process by this program under umockdev-wrapper, with the same arguments.
    // Returns only when that fails, with the reason.
    static std::string restartUnderEmulation(const std::vector<std::string>& arguments);

    // Runs the command (searched in PATH) to its end and returns its exit status. Interrupts from
    // the terminal reach the command, which decides; a termination request is passed on to it.
    static int run(const std::vector<std::string>& command);
};

}  // namespace Orv::Keel2
