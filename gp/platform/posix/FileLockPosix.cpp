/*
 * Takes and drops whole-file flock locks; without wait, a lock held elsewhere gives false at once.
 */
#include "gp/storage/FileLock.h"

#include <sys/file.h>

namespace Orv::GP {

bool lockFileExclusively(std::FILE* file, bool wait) {
    return ::flock(::fileno(file), LOCK_EX | (wait ? 0 : LOCK_NB)) == 0;
}

void unlockFile(std::FILE* file) { ::flock(::fileno(file), LOCK_UN); }

}  // namespace Orv::GP
