#pragma once

#include <cstdio>

namespace Orv::GP {

// Advisory exclusive locks on a whole open file. The lock belongs to the open file and dies with
// it, also when the process ends.
// Locks the file; with `wait` false, fails at once when another open file holds the lock.
bool lockFileExclusively(std::FILE* file, bool wait);
void unlockFile(std::FILE* file);

}  // namespace Orv::GP
