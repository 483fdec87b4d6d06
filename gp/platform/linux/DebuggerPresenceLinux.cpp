/*
 * Finds the TracerPid line in /proc/self/status; 0, or no such line, means nothing traces this
 * process.
 */
#include "gp/GpPlatform.h"

#include <fstream>
#include <string>

namespace Orv::GP {

bool isDebuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    }
    return false;
}

}  // namespace Orv::GP
