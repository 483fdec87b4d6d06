#include "app/instance/platform/posix/InstanceLocationPosix.h"

#include "app/instance/InstanceBaseName.h"
#include "gp/storage/UserFolders.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace Orv {

namespace {

constexpr std::string_view kFolderName = "orv-instances";

// A folder fit for the socket: a real folder (not a link), ours, and closed to everyone else,
// so no other user can plant or reach the socket.
bool isPrivateFolder(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// The folder, made private when it is new; nothing when it is not ours and private.
std::optional<std::string> privateFolder(const std::string& folder) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    if (!isPrivateFolder(folder)) return std::nullopt;
    return folder;
}

std::optional<std::string> runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && isPrivateFolder(runtime)) return std::string(runtime);

    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    const std::string suffix = "-" + std::to_string(::geteuid());
    if (auto shared = privateFolder(base + "/" + std::string(kFolderName) + suffix)) return shared;

    // Another user made that name first (anyone may create names in /tmp): a folder under this
    // user's own cache folder, which nobody else can make.
    std::optional<std::filesystem::path> cache = GP::userCacheFolder();
    if (!cache) return std::nullopt;
    std::error_code error;
    std::filesystem::create_directories(*cache, error);
    return privateFolder((*cache / kFolderName).string() + suffix);
}

}  // namespace

std::optional<InstanceLocationPosix> InstanceLocationPosix::find(std::string_view appId) {
    std::optional<std::string> folder = runtimeFolder();
    if (!folder) return std::nullopt;
    InstanceLocationPosix location;
    location.folder = *folder;
    std::string base = location.folder + "/" + instanceBaseName(appId);
    location.socketPath = base + ".sock";
    location.lockPath = base + ".lock";
    if (location.socketPath.size() >= sizeof(sockaddr_un::sun_path)) return std::nullopt;
    return location;
}

}  // namespace Orv
