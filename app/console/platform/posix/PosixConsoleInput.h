#pragma once

#include "app/console/IConsoleInput.h"

#include <csignal>
#include <istream>

namespace Orv {

// Answers read from standard input; Ctrl-C caught with a SIGINT handler while watched.
class PosixConsoleInput : public IConsoleInput {
public:
    explicit PosixConsoleInput(std::istream& in);
    ~PosixConsoleInput() override;

    bool isInteractive() const override;
    bool readYesNo(bool defaultAnswer) override;
    bool readRetry() override;
    void watchInterrupts(bool watch) override;
    bool takeInterrupt() override;

    static bool isTerminal(int descriptor);

private:
    std::istream& m_in;
    bool m_watching = false;
    struct sigaction m_previous {};
};

}  // namespace Orv
