#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Orv::GP {

// One resource compiled into the program: its type text, its name or numeric id, and its bytes.
struct ResourceEntry {
    static constexpr int32_t kNamed = -1;

    const char* type;
    const char* name;  // empty when the resource is numbered
    int32_t id;        // kNamed when the resource is named
    const unsigned char* data;
    size_t size;

    std::span<const unsigned char> bytes() const { return {data, size}; }
};

// The resource table of a module (the program, or a table a test builds). Types and names are
// compared without regard to ASCII case, so the type "TTFd" finds resources of type "TTFD".
class ResourceModule {
public:
    constexpr explicit ResourceModule(std::span<const ResourceEntry> entries) : m_entries(entries) {}

    const ResourceEntry* find(std::string_view type, std::string_view name) const;
    const ResourceEntry* find(std::string_view type, int32_t id) const;
    std::span<const ResourceEntry> entries() const { return m_entries; }

    // A value of the version block (type "VERSION", id 1), such as "FileVersion".
    std::optional<std::string> versionValue(std::string_view key) const;

private:
    std::span<const ResourceEntry> m_entries;
};

}  // namespace Orv::GP
