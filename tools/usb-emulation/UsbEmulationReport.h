#pragma once

#include <functional>
#include <string>

namespace Orv::Keel2 {

// Where the emulated bus says what went wrong on its side or what it was asked and does not know:
// a failed test in the tests, standard error in the tool.
using UsbEmulationReport = std::function<void(const std::string& problem)>;

}  // namespace Orv::Keel2
