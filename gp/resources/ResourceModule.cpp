/*
 * Looks up a module's resources by type and name or by type and number, and reads single values
 * from its version text. Both find overloads scan in order, so the first of several matching
 * entries wins, and they return a pointer to the entry itself or null. versionValue builds on the
 * numeric lookup.
 */
#include "gp/resources/ResourceModule.h"

#include <algorithm>

namespace Orv::GP {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    // The sizes are compared first because std::equal takes b's length on trust. Only ASCII
    // letters are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const ResourceEntry* ResourceModule::find(std::string_view type, std::string_view name) const {
    for (const ResourceEntry& entry : m_entries) {
        if (entry.id == ResourceEntry::kNamed && equalsIgnoringCase(entry.type, type) &&
            equalsIgnoringCase(entry.name, name)) {
            return &entry;
        }
    }
    return nullptr;
}

const ResourceEntry* ResourceModule::find(std::string_view type, int32_t id) const {
    for (const ResourceEntry& entry : m_entries) {
        // kNamed marks entries that go by name, so asking for it as a number finds nothing.
        if (entry.id == id && id != ResourceEntry::kNamed && equalsIgnoringCase(entry.type, type)) return &entry;
    }
    return nullptr;
}

// The version block is text: one "Key=Value" pair a line.
std::optional<std::string> ResourceModule::versionValue(std::string_view key) const {
    const ResourceEntry* block = find("VERSION", 1);
    if (block == nullptr) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(block->data), block->size);
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline takes all the remaining text, and the empty view then ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        size_t equals = line.find('=');
        if (equals != std::string_view::npos && line.substr(0, equals) == key) {
            // The split is at the first '=', so "A=b=c" gives "b=c" for "A"; keys must match
            // exactly, case included.
            return std::string(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

}  // namespace Orv::GP
