#pragma once

#include "app/console/StreamConsoleInput.h"

#include <csignal>
#include <istream>

namespace Orv {

// Answers read from standard input, interactive when it is a terminal; Ctrl-C caught with a
// SIGINT handler while watched.
class ConsoleInputPosix : public StreamConsoleInput {
public:
    explicit ConsoleInputPosix(std::istream& in) : StreamConsoleInput(in) {}
    ~ConsoleInputPosix() override;

    bool isInteractive() const override;
    void watchInterrupts(bool watch) override;
    bool takeInterrupt() override;

    static bool isTerminal(int descriptor);

private:
    bool m_watching = false;
    struct sigaction m_previous {};
};

}  // namespace Orv
