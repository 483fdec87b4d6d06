#include "gp/text/InternedName.h"

#include <mutex>
#include <unordered_set>

namespace Orv::GP {

namespace {

struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

// The table holds every text but the empty one, which a default-constructed name reaches without
// a lookup. Node-based storage keeps each text at a fixed address
// for the life of the process, which is what makes the address usable as the handle.
struct NameTable {
    std::mutex mutex;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;
};

NameTable& table() {
    // Never destroyed: names may be used by static objects during program exit.
    static NameTable* instance = new NameTable;
    return *instance;
}

}  // namespace

InternedName::InternedName(std::string_view text) : m_text(&emptyText()) {
    if (text.empty()) {
        return;
    }
    NameTable& names = table();
    std::lock_guard lock(names.mutex);
    auto found = names.texts.find(text);
    if (found == names.texts.end()) {
        found = names.texts.emplace(text).first;
    }
    m_text = &*found;
}

size_t InternedName::tableSize() {
    NameTable& names = table();
    std::lock_guard lock(names.mutex);
    return names.texts.size() + 1;
}

}  // namespace Orv::GP
