#pragma once

#include "gp/text/InternedName.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Orv::Wisp {

// The names one parse has already interned, found without the process-wide table's lock. A small
// open-addressing table: stylesheets repeat a few hundred names many times over, so almost every
// lookup is a hit in a table that stays in the cache.
class InternCache {
public:
    InternCache() : m_slots(256) {}

    GP::InternedName intern(std::string_view text) {
        const uint32_t hash = hashOf(text);
        size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (!slot.used) {
                GP::InternedName name(text);
                slot = Slot{name, hash, true};
                if (++m_count * 2 > m_slots.size()) {
                    grow();
                }
                return name;
            }
            if (slot.hash == hash && equal(slot.name.view(), text)) {
                return slot.name;
            }
        }
    }

private:
    struct Slot {
        GP::InternedName name;
        uint32_t hash = 0;
        bool used = false;
    };

    // Names are a few bytes long: a plain loop beats a library call.
    static bool equal(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    static uint32_t hashOf(std::string_view text) {
        uint32_t hash = 2166136261u;
        for (char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        return hash;
    }

    void grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        size_t mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.used) {
                size_t i = slot.hash & mask;
                while (m_slots[i].used) {
                    i = (i + 1) & mask;
                }
                m_slots[i] = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

}  // namespace Orv::Wisp
