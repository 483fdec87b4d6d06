/*
 * Gathers one selection answer as a small state machine. takeValue takes the first value, which
 * either completes the answer or opens an INCR transfer; takeChunk then appends chunks until an
 * empty one completes it. Whatever breaks the order, the types or the size limit goes to fail,
 * after which both methods refuse further values.
 */
#include "uia/platform/x11/X11SelectionAnswer.h"

#include "gp/text/Utf16Text.h"

#include <algorithm>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

constexpr int kByteItems = 8;
constexpr int kLongItems = 32;

}  // namespace

X11SelectionAnswer::X11SelectionAnswer(Atom incr, std::vector<Atom> types, size_t maxSize)
    : m_incr(incr), m_types(std::move(types)), m_maxSize(maxSize) {}

X11SelectionAnswer::eStep X11SelectionAnswer::takeValue(const tValue& value) {
    if (m_complete || m_incremental || !m_failure.empty()) return fail("the selection's owner answered twice");
    if (value.type == m_incr) {
        // The value is a lower bound of the size, which the chunks themselves are held to.
        if (value.format != kLongItems) return fail("the selection's owner announced INCR with a wrong item size");
        m_incremental = true;
        return eStep::eIncremental;
    }
    if (value.format != kByteItems || !isAsked(value.type)) {
        return fail("the selection's owner answered with a type or item size not asked for");
    }
    if (value.bytes.size() > m_maxSize) return fail("the selection's owner answered with too much data");
    m_type = value.type;
    m_bytes = value.bytes;
    m_complete = true;
    return eStep::eComplete;
}

X11SelectionAnswer::eStep X11SelectionAnswer::takeChunk(const tValue& value) {
    if (!m_incremental || m_complete || !m_failure.empty()) return fail("an INCR chunk came outside a transfer");
    // The first chunk with data fixes the type, and later ones must repeat it, the empty last one
    // included.
    if (value.format != kByteItems || !isAsked(value.type) || (m_type != None && value.type != m_type)) {
        return fail("an INCR chunk came with a type or item size not asked for");
    }
    if (value.bytes.empty()) {
        if (m_type == None) return fail("an INCR transfer ended empty");
        m_complete = true;
        return eStep::eComplete;
    }
    // The subtraction cannot wrap, because m_bytes never grows beyond m_maxSize. With a limit of
    // 100 and 90 bytes held, a chunk of 10 fits and one of 11 fails.
    if (value.bytes.size() > m_maxSize - m_bytes.size()) {
        return fail("an INCR transfer went beyond the largest answer taken");
    }
    m_type = value.type;
    m_bytes += value.bytes;
    return eStep::eMore;
}

std::string X11SelectionAnswer::text(Atom latin1Type) const {
    if (!m_complete) return {};
    const std::string_view bytes = std::string_view(m_bytes).substr(0, m_bytes.find('\0'));
    // A Latin-1 byte is its own code point: 0xE9 widens to U+00E9, which becomes two bytes of
    // UTF-8.
    if (m_type == latin1Type) {
        std::u16string wide;
        wide.reserve(bytes.size());
        for (const unsigned char character : bytes) wide += static_cast<char16_t>(character);
        return GP::Utf16Text::toUtf8(wide);
    }
    return GP::Utf16Text::toUtf8(GP::Utf16Text::fromUtf8(bytes));
}

// The first reason stays, since later calls fail only as its consequence. Bytes gathered so far
// are dropped, and text returns an empty string.
X11SelectionAnswer::eStep X11SelectionAnswer::fail(std::string_view why) {
    if (m_failure.empty()) m_failure = why;
    m_complete = false;
    m_bytes.clear();
    m_type = None;
    return eStep::eFailed;
}

bool X11SelectionAnswer::isAsked(Atom type) const {
    return std::find(m_types.begin(), m_types.end(), type) != m_types.end();
}

}  // namespace Orv::UIA::DETAIL
