#pragma once

#include <string>

namespace Orv::UIA {

// Appends the program's "FileVersion" from the current module's version block; without a module,
// block or value it appends "?.??.???" and returns false.
bool versionString(std::string& out);

}  // namespace Orv::UIA
