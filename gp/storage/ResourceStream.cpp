/*
 * Looks up a resource in a module and puts a read-only memory storage over its bytes behind the
 * stream. The bytes are borrowed, not copied, so they must outlive the stream's reads. A failed
 * lookup leaves the stream with whatever it had attached before.
 */
#include "gp/storage/ResourceStream.h"

#include "gp/storage/MemoryStorage.h"

#include <iostream>
#include <string>

namespace Orv::GP {

namespace {

bool attachResource(ResourceStream& stream, const ResourceEntry& entry) {
    auto inner = std::make_unique<MemoryStorage>();
    inner->openBorrowed(entry.data, static_cast<uint32_t>(entry.size), IStorage::eModeRead);
    // The cast holds because ResourceStream hands its own ResourceStorage to the base, and
    // setStorage is not public.
    auto& storage = static_cast<ResourceStorage&>(*stream.storage());
    storage.attach(std::move(inner), IStorage::eModeRead);
    return storage.state() == IStorage::eGood || storage.state() == IStorage::eAtEnd;
}

void reportUnresolved(const std::string& what) { std::cerr << "cannot resolve resource: " << what << std::endl; }

}  // namespace

bool openResource(ResourceStream& stream, const ResourceModule& module, std::string_view name, std::string_view type) {
    if (const ResourceEntry* entry = module.find(type, name)) return attachResource(stream, *entry);
    reportUnresolved(std::string(name));
    return false;
}

bool openResource(ResourceStream& stream, const ResourceModule& module, int32_t id, std::string_view type) {
    if (const ResourceEntry* entry = module.find(type, id)) return attachResource(stream, *entry);
    reportUnresolved(std::string(type) + " " + std::to_string(id));
    return false;
}

}  // namespace Orv::GP
