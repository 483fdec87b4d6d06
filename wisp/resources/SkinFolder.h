#pragma once

#include "gp/storage/FileStorage.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace Orv::Wisp {

// The rules of the skin folder that overrides the program's built-in resources: a folder that a
// user or a developer names on purpose (never the working directory), how a resource name becomes
// a file path inside it, and which of its files are read.
class SkinFolder {
public:
    // The largest file of a skin that is read: a stylesheet, a picture or a font is far smaller.
    static constexpr uint64_t kMaxFileBytes = uint64_t{16} * 1024 * 1024;

    // skin / kindFolder / name, with "/" and "\" separating folders in the name. Empty when the
    // name is empty, absolute, names a drive or has a ".." part: a resource name never reaches
    // outside the skin folder.
    static std::filesystem::path resolve(const std::filesystem::path& skin, std::string_view kindFolder,
                                         std::string_view name);

    // Opens a file of the skin: a regular file of at most kMaxFileBytes.
    static GP::FileStorage::eReadOpen open(GP::FileStorage& storage, const std::filesystem::path& path);
};

}  // namespace Orv::Wisp
