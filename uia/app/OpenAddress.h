#pragma once

#include <string>

namespace Orv::UIA {

// Hands a web address to the desktop's opener (xdg-open), which shows it in the user's browser.
// The address is passed as one argument, never through a shell. True when the opener was started;
// whether it managed to open the address is not known here.
bool openAddress(const std::string& address);

}  // namespace Orv::UIA
