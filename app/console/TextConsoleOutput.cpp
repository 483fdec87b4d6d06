/*
 * Writes the reports as plain text, with two styles of progress chosen by the terminal flag. The
 * redrawn bar leaves the cursor on an unfinished line, so each of the other reports first calls
 * endProgressLine, or its text would be appended to the bar. progress keeps the last percentage it
 * showed to skip repeats, and controllerTurn clears it for the next controller.
 */
#include "app/console/TextConsoleOutput.h"

#include "app/console/ConsoleUpdater.h"
#include "app/console/ControlCharacters.h"
#include "app/logic/RevisionText.h"
#include "app/logic/WizardMessages.h"
#include "keel2/ProductIds.h"

#include <fmt/format.h>

namespace Orv {

namespace {

// Characters between the brackets; the filled and empty parts add up to it.
constexpr int kBarWidth = 40;

// How one controller's run ended, by the exit code it would have had alone.
std::string_view outcomeText(int exitCode) {
    // Only these three codes have a wording of their own; each other code reads as a plain
    // failure.
    switch (exitCode) {
    case ConsoleUpdater::kUpdated: return "updated";
    case ConsoleUpdater::kNothingToDo: return "not updated (up to date, or declined)";
    case ConsoleUpdater::kNoController: return "update failed: it went away";
    default: return "update failed";
    }
}

}  // namespace

TextConsoleOutput::TextConsoleOutput(std::ostream& out, bool terminal) : m_out(out), m_terminal(terminal) {}

// The last argument is unused: both versions are printed, and whether an update is due is left to
// other messages.
void TextConsoleOutput::found(const Keel2::USBDeviceInfo& info, const std::string& installed, const std::string& newest,
                              bool) {
    endProgressLine();
    m_out << WizardMessages::kDeviceName << " found\n"
          << "  Installed firmware: " << installed << '\n'
          << "  Updater firmware:   " << newest << '\n'
          << "  Serial number:      " << ControlCharacters::escapedForTerminal(info.serialNumber) << '\n';
}

void TextConsoleOutput::controllers(const std::vector<LumoUpdaterUpgradeLogic::tFoundController>& found) {
    endProgressLine();
    m_out << "Controllers connected:\n";
    for (const auto& controller : found) {
        // An id that differs from the run-time id belonging to it marks a controller that is in
        // update mode.
        bool dfuMode = controller.info.productId != Keel2::runtimeProductIdOf(controller.info.productId);
        m_out << fmt::format(
            "  serial {:<16} firmware {:<8} {}\n", ControlCharacters::escapedForTerminal(controller.info.serialNumber),
            RevisionText::format(controller.info.revision), dfuMode ? "(in firmware update mode)" : "");
    }
}

void TextConsoleOutput::state(std::string_view name) {
    endProgressLine();
    // Only these two steps have a text. Other names print nothing, yet still close an open
    // progress line.
    if (name == "searching") m_out << "Looking for your " << WizardMessages::kDeviceName << "...\n";
    if (name == "entering-update-mode") {
        m_out << "Switching your " << WizardMessages::kDeviceName << " into firmware update mode...\n";
    }
    m_out << std::flush;
}

void TextConsoleOutput::message(eTone, const std::string& text) {
    endProgressLine();
    m_out << text << '\n' << std::flush;
}

void TextConsoleOutput::progress(uint32_t sent, uint32_t total) {
    if (total == 0) return;
    int percent = static_cast<int>(uint64_t{sent} * 100 / total);
    if (m_terminal) {
        if (percent == m_lastPercent) return;
        // Rounded down to whole cells: 73 percent gives 73 * 40 / 100 = 29 filled and 11 empty
        // ones.
        int filled = percent * kBarWidth / 100;
        // The carriage return moves back to the start of the line and no newline follows, so the
        // next bar overwrites this one; the flush makes it visible at once.
        m_out << fmt::format("\r[{}{}] {:3}% ({} of {} bytes)", std::string(filled, '#'),
                             std::string(kBarWidth - filled, '-'), percent, sent, total)
              << std::flush;
        m_progressLineOpen = true;
    } else {
        // Prints when the tens digit changes: after 10, the values 11 to 19 are silent and 20
        // prints. The test for -1 is needed because -1 / 10 is 0 in C++, which would swallow a
        // first report below 10 percent.
        if (m_lastPercent >= 0 && percent / 10 == m_lastPercent / 10) return;
        m_out << fmt::format("Progress: {}% ({} of {} bytes)\n", percent, sent, total) << std::flush;
    }
    m_lastPercent = percent;
}

void TextConsoleOutput::question(const std::string& text, std::string_view choices) {
    endProgressLine();
    // No newline, so the answer is typed on the same line; the flush shows the question before
    // input is awaited.
    m_out << text << ' ' << choices << ' ' << std::flush;
}

// Neither number is shown here; the call only closes the bar.
void TextConsoleOutput::result(int, int32_t) { endProgressLine(); }

void TextConsoleOutput::controllerTurn(size_t number, size_t count, const Keel2::USBDeviceInfo& info) {
    endProgressLine();
    // Lets the next controller's first report print even if it falls in the same percentage or
    // tenth as the last one.
    m_lastPercent = -1;
    m_out << fmt::format("\n{} {} of {}, serial number {}:\n", WizardMessages::kDeviceName, number, count,
                         ControlCharacters::escapedForTerminal(info.serialNumber))
          << std::flush;
}

void TextConsoleOutput::summary(const std::vector<tControllerOutcome>& outcomes, int) {
    endProgressLine();
    m_out << "\nSummary:\n";
    for (const tControllerOutcome& outcome : outcomes) {
        m_out << fmt::format("  {:<16} {}\n", ControlCharacters::escapedForTerminal(outcome.serial),
                             outcomeText(outcome.exitCode));
    }
    m_out << std::flush;
}

void TextConsoleOutput::endProgressLine() {
    // Does nothing when no bar is open, so callers need not check and no blank lines appear.
    if (!m_progressLineOpen) return;
    m_out << '\n';
    m_progressLineOpen = false;
}

}  // namespace Orv
