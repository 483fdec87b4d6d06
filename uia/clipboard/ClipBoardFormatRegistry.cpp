/*
 * Gives each name a number that is the first number plus the name's index in a vector, with a map
 * for the way from name to number. Names are only ever added, to both containers under one lock,
 * so a number once given stays valid.
 */
#include "uia/clipboard/ClipBoardFormatRegistry.h"

namespace Orv::UIA {

ClipBoardFormatRegistry::ClipBoardFormatRegistry(uint32_t firstFormat, uint32_t lastFormat)
    : m_firstFormat(firstFormat), m_lastFormat(lastFormat) {}

uint32_t ClipBoardFormatRegistry::formatFor(std::string_view name) {
    if (name.empty()) return kNoFormat;
    const std::lock_guard lock(m_mutex);
    const auto known = m_formats.find(name);
    if (known != m_formats.end()) return known->second;
    // Both ends of the range are usable: 0xC000 to 0xFFFF differ by 0x3FFF, so the refusal starts
    // at 0x4000 names.
    if (m_names.size() > m_lastFormat - m_firstFormat) return kNoFormat;
    const auto format = static_cast<uint32_t>(m_firstFormat + m_names.size());
    m_names.emplace_back(name);
    m_formats.emplace(name, format);
    return format;
}

std::string ClipBoardFormatRegistry::nameOf(uint32_t format) const {
    const std::lock_guard lock(m_mutex);
    if (format < m_firstFormat || format - m_firstFormat >= m_names.size()) return {};
    return m_names[format - m_firstFormat];
}

}  // namespace Orv::UIA
