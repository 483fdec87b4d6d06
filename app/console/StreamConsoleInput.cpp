/*
 * Turns lines read from a stream into answers, compared without surrounding spaces or case.
 */
#include "app/console/StreamConsoleInput.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Orv {

namespace {

std::string lowerTrimmed(std::string text) {
    // Taken as unsigned char because isspace and tolower are undefined for negative values.
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    text.erase(text.begin(), std::find_if(text.begin(), text.end(), notSpace));
    text.erase(std::find_if(text.rbegin(), text.rend(), notSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

// An unknown answer such as "maybe" is dropped and the next line read, without asking again.
bool StreamConsoleInput::readYesNo(bool defaultAnswer) {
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

// End of input counts as quit, so a closed stream cannot cause endless retries; any other line,
// even "no", retries.
bool StreamConsoleInput::readRetry() {
    std::string line;
    if (!std::getline(m_in, line)) return false;
    line = lowerTrimmed(line);
    return line != "q" && line != "quit";
}

}  // namespace Orv
