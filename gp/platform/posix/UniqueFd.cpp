#include "gp/platform/posix/UniqueFd.h"

#include <unistd.h>

namespace Orv::GP {

void UniqueFd::reset(int descriptor) {
    int previous = std::exchange(m_descriptor, descriptor);
    // close() is not retried on EINTR: on Linux the descriptor is released whatever it reports.
    if (previous >= 0 && previous != descriptor) ::close(previous);
}

}  // namespace Orv::GP
