#include "gp/platform/posix/DescriptorOutput.h"

#include <unistd.h>

#include <cerrno>

namespace Orv::GP {

void writeAllTo(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace Orv::GP
