#include "gp/GpPlatform.h"

#include <sys/file.h>

namespace Orv::GP {

bool lockFileExclusively(std::FILE* file, bool wait) {
    return ::flock(::fileno(file), LOCK_EX | (wait ? 0 : LOCK_NB)) == 0;
}

bool unlockFile(std::FILE* file) { return ::flock(::fileno(file), LOCK_UN) == 0; }

}  // namespace Orv::GP
