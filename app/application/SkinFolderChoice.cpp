#include "app/application/SkinFolderChoice.h"

#include "gp/storage/UserFolders.h"

#include <cstdlib>

namespace Orv {

namespace {

// A relative name is taken from the working directory once, when it is given, as its user meant.
std::filesystem::path absoluteOf(const std::filesystem::path& named) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(named, error);
    return error ? named : absolute;
}

}  // namespace

std::filesystem::path SkinFolderChoice::choose(const std::optional<std::filesystem::path>& option) {
    if (option && !option->empty()) return absoluteOf(*option);
    const char* variable = std::getenv(kEnvironmentVariable);
    if (variable != nullptr && variable[0] != '\0') return absoluteOf(variable);
    if (std::optional<std::filesystem::path> data = GP::userDataFolder()) {
        std::filesystem::path skin = *data / kDataFolderName / "skin";
        std::error_code error;
        if (std::filesystem::is_directory(skin, error)) return skin;
    }
    return {};
}

}  // namespace Orv
