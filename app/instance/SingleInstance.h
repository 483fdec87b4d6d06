#pragma once

#include <string_view>

namespace Orv {

// The single-instance rule. The first call in a process finds out whether another instance of the
// application runs (or makes this process the running one). When one runs, this start hands it
// its first argument (an existing file or folder as eOpenFile, else a URI as eOpenText) and asks
// it to bring its main window to the front. Returns true when another instance runs and this one
// should end. Mode 1 returns false, without contacting the running instance, when there is no
// argument. Without an attached application it returns false.
bool checkSingleInstance(std::string_view appId, int mode);

}  // namespace Orv
