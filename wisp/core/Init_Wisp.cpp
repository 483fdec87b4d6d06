#include "wisp/core/Init_Wisp.h"

#include "wisp/resources/ManagerContainer.h"

namespace Orv::Wisp {

void Init_Wisp(const GP::ResourceModule& programModule) {
    ManagerContainer::setSkinFolderLookup(true);
    ManagerContainer::createInstance(programModule);
}

void Shutdown_Wisp() { ManagerContainer::destroyInstance(); }

}  // namespace Orv::Wisp
