#pragma once

#include "gp/resources/ResourceModule.h"
#include "gp/storage/ResourceStorage.h"
#include "gp/storage/Stream.h"

#include <cstdint>
#include <string_view>

namespace Orv::GP {

// A stream over one resource compiled into the program.
class ResourceStream : public Stream {
public:
    ResourceStream() : Stream(&m_resourceStorage) {}

private:
    ResourceStorage m_resourceStorage;
};

// Opens the resource of the given type (for example "PICTURE") by name or by number. Names and
// types match without regard to case. A resource that cannot be found is reported on stderr as
// "cannot resolve resource: " and the name, and the call fails.
bool openResource(ResourceStream& stream, const ResourceModule& module, std::string_view name, std::string_view type);
bool openResource(ResourceStream& stream, const ResourceModule& module, int32_t id, std::string_view type);

}  // namespace Orv::GP
