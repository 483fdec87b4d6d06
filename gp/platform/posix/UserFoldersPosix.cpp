#include "gp/GpPlatform.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace Orv::GP {

namespace {

// Only an absolute value counts: a relative one would be taken from the working directory.
std::optional<std::filesystem::path> absoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An empty value fails this test too and counts as unset.
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return std::filesystem::path(value);
}

std::optional<std::filesystem::path> homeFolder() {
    if (auto home = absoluteFromEnvironment("HOME")) return home;
    // Covers processes started without a usable HOME, going by the effective user.
    const passwd* entry = ::getpwuid(::geteuid());
    if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return std::nullopt;
    return std::filesystem::path(entry->pw_dir);
}

}  // namespace

std::optional<std::filesystem::path> userDataFolder() {
    if (auto data = absoluteFromEnvironment("XDG_DATA_HOME")) return data;
    if (auto home = homeFolder()) return *home / ".local" / "share";
    return std::nullopt;
}

std::optional<std::filesystem::path> userCacheFolder() {
    if (auto cache = absoluteFromEnvironment("XDG_CACHE_HOME")) return cache;
    if (auto home = homeFolder()) return *home / ".cache";
    return std::nullopt;
}

}  // namespace Orv::GP
