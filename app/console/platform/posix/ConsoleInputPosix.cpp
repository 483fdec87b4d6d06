/*
 * Turns Ctrl-C into a flag: the SIGINT handler sets it while watching is on, and takeInterrupt
 * reads and clears it.
 */
#include "app/console/platform/posix/ConsoleInputPosix.h"

#include <unistd.h>

namespace Orv {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void rememberInterrupt(int) { g_interrupted = 1; }

}  // namespace

ConsoleInputPosix::~ConsoleInputPosix() { watchInterrupts(false); }

bool ConsoleInputPosix::isInteractive() const { return isTerminal(STDIN_FILENO); }

bool ConsoleInputPosix::isTerminal(int descriptor) { return ::isatty(descriptor) == 1; }

void ConsoleInputPosix::watchInterrupts(bool watch) {
    // Installing twice would save our own handler in m_previous, and the earlier one could no
    // longer be restored.
    if (watch == m_watching) return;
    if (watch) {
        // A Ctrl-C left over from an earlier watch must not count in this one.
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

bool ConsoleInputPosix::takeInterrupt() {
    bool interrupted = g_interrupted != 0;
    g_interrupted = 0;
    return interrupted;
}

}  // namespace Orv
