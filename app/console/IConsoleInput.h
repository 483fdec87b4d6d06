#pragma once

#include <string>

namespace Orv {

// Where the console front end gets its answers: the user at a terminal, or a script.
class IConsoleInput {
public:
    virtual ~IConsoleInput() = default;

    // False when nobody can answer (standard input is not a terminal): every question then gets
    // the answer the workflow chooses for that case.
    virtual bool isInteractive() const = 0;
    // A yes/no answer; an empty line gives the default.
    virtual bool readYesNo(bool defaultAnswer) = 0;
    // After the retry message: true for Enter (retry), false for q (quit).
    virtual bool readRetry() = 0;

    // While watched, Ctrl-C does not end the program but is remembered for takeInterrupt.
    virtual void watchInterrupts(bool watch) = 0;
    // Whether Ctrl-C was pressed since the last call.
    virtual bool takeInterrupt() = 0;
};

}  // namespace Orv
