#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Orv::GP {

// A handle to one text in the process-wide table of interned names. Every distinct byte string
// has exactly one handle, so equal texts compare by identity: comparing or hashing two names
// costs one pointer operation. Handles are made under one mutex and stay valid until the
// program ends. A default-constructed name is the empty text, which has a handle of its own.
//
// The ordering of names is the ordering of their handles: stable for the life of the process,
// but unrelated to the alphabetical order of the texts.
class InternedName {
public:
    InternedName() noexcept : m_text(&emptyText()) {}
    explicit InternedName(std::string_view text);
    explicit InternedName(const char* text) : InternedName(std::string_view(text)) {}

    const std::string& str() const noexcept { return *m_text; }
    std::string_view view() const noexcept { return *m_text; }
    const char* c_str() const noexcept { return m_text->c_str(); }
    bool empty() const noexcept { return m_text->empty(); }
    size_t size() const noexcept { return m_text->size(); }

    friend bool operator==(InternedName a, InternedName b) noexcept { return a.m_text == b.m_text; }
    friend std::strong_ordering operator<=>(InternedName a, InternedName b) noexcept {
        return std::compare_three_way{}(a.m_text, b.m_text);
    }

    size_t hash() const noexcept { return std::hash<const void*>{}(m_text); }

    // How many distinct texts have been interned so far (the empty text included).
    static size_t tableSize();

private:
    // The empty text lives outside the table, made on first use, so that names made during
    // static initialisation of any file are safe.
    static const std::string& emptyText() noexcept {
        static const std::string* const empty = new std::string;
        return *empty;
    }

    const std::string* m_text;
};

}  // namespace Orv::GP

template <>
struct std::hash<Orv::GP::InternedName> {
    size_t operator()(Orv::GP::InternedName name) const noexcept { return name.hash(); }
};
