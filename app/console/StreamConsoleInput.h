#pragma once

#include "app/console/IConsoleInput.h"

#include <istream>

namespace Orv {

// Answers read as lines from a stream, the user's or a script's, the same on every platform;
// whether anybody is there to answer and how Ctrl-C is caught are the platform's.
class StreamConsoleInput : public IConsoleInput {
public:
    explicit StreamConsoleInput(std::istream& in) : m_in(in) {}

    // "y"/"yes" or "n"/"no" in any case, with blanks around; an empty line, or none (the end of
    // the input), gives the default; any other line is read past.
    bool readYesNo(bool defaultAnswer) override;
    // Any line but "q"/"quit" retries; the end of the input quits.
    bool readRetry() override;

private:
    std::istream& m_in;
};

}  // namespace Orv
