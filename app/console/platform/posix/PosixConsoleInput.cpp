/*
 * Reads answers line by line from the given stream and turns Ctrl-C into a flag while watched. The
 * signal handler only sets the flag, and takeInterrupt collects it later in normal code. The flag
 * is global to the process, so all instances share it.
 */
#include "app/console/platform/posix/PosixConsoleInput.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace Orv {

namespace {

// The type that a signal handler may portably write.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void rememberInterrupt(int) { g_interrupted = 1; }

std::string lowerTrimmed(std::string text) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so exactly the
    // trailing space is erased.
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

PosixConsoleInput::PosixConsoleInput(std::istream& in) : m_in(in) {}

PosixConsoleInput::~PosixConsoleInput() { watchInterrupts(false); }

bool PosixConsoleInput::isInteractive() const { return isTerminal(STDIN_FILENO); }

bool PosixConsoleInput::isTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

bool PosixConsoleInput::readYesNo(bool defaultAnswer) {
    // An answer that is neither yes nor no is skipped without a message and the next line is read.
    for (;;) {
        std::string line;
        // A line that cannot be read (end of input) takes the default.
        if (!std::getline(m_in, line)) return defaultAnswer;
        line = lowerTrimmed(line);
        if (line.empty()) return defaultAnswer;
        if (line == "y" || line == "yes") return true;
        if (line == "n" || line == "no") return false;
    }
}

bool PosixConsoleInput::readRetry() {
    std::string line;
    // End of input counts as quit; taking it as retry could repeat for ever.
    if (!std::getline(m_in, line)) return false;
    line = lowerTrimmed(line);
    return line != "q" && line != "quit";
}

void PosixConsoleInput::watchInterrupts(bool watch) {
    // A second watch in a row must not reach sigaction, or m_previous would be overwritten with
    // this class's own handler and the original lost.
    if (watch == m_watching) return;
    if (watch) {
        // Cleared before the handler is installed, so an old press is not reported.
        g_interrupted = 0;
        struct sigaction action {};
        action.sa_handler = rememberInterrupt;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_previous);
    } else {
        sigaction(SIGINT, &m_previous, nullptr);
    }
    m_watching = watch;
}

bool PosixConsoleInput::takeInterrupt() {
    bool interrupted = g_interrupted != 0;
    g_interrupted = 0;
    return interrupted;
}

}  // namespace Orv
