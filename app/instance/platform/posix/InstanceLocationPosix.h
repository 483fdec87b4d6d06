#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orv {

// Where the running instance of an application listens on POSIX: a Unix socket and the lock file
// that says who owns it, in a folder only this user can enter.
struct InstanceLocationPosix {
    std::string folder;
    std::string socketPath;
    std::string lockPath;

    // $XDG_RUNTIME_DIR when it is an absolute folder owned by this user and closed to others;
    // otherwise a private folder "orv-instances-UID" (mode 0700) under $TMPDIR or /tmp, or, when
    // that name is taken by a folder that is not ours and private, the same name in this user's
    // cache folder. The files are named by instanceBaseName. Nothing when no such folder can be
    // had or the socket path would be too long.
    static std::optional<InstanceLocationPosix> find(std::string_view appId);
};

}  // namespace Orv
