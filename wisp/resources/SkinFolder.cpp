/*
 * Joins the skin and kind folders into the base a resource name is confined to, and opens files
 * through the storage under the class's size limit.
 */
#include "wisp/resources/SkinFolder.h"

#include "gp/storage/ConfinedPath.h"

namespace Orv::Wisp {

std::filesystem::path SkinFolder::resolve(const std::filesystem::path& skin, std::string_view kindFolder,
                                          std::string_view name) {
    return GP::confinedPath(skin / kindFolder, name);
}

GP::FileStorage::eReadOpen SkinFolder::open(GP::FileStorage& storage, const std::filesystem::path& path) {
    return storage.openRegularFile(path, kMaxFileBytes);
}

}  // namespace Orv::Wisp
