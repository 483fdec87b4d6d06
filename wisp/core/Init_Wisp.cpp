/*
 * Turns on the skin folder lookup before it creates the resource manager, and destroys that
 * manager at shut-down.
 */
#include "wisp/core/Init_Wisp.h"

#include "wisp/resources/ManagerContainer.h"

namespace Orv::Wisp {

void Init_Wisp(const GP::ResourceModule& programModule, std::filesystem::path skinFolder) {
    ManagerContainer::setSkinFolderLookup(true);
    ManagerContainer::createInstance(programModule, std::move(skinFolder));
}

void Shutdown_Wisp() { ManagerContainer::destroyInstance(); }

}  // namespace Orv::Wisp
