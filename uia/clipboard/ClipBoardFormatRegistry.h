#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// Hands out format numbers for format names, one number per name, in order from the first number
// of its range to the last; after that, new names get none. Safe to use from any thread.
class ClipBoardFormatRegistry {
public:
    static constexpr uint32_t kNoFormat = 0;

    ClipBoardFormatRegistry(uint32_t firstFormat, uint32_t lastFormat);

    // The name's number, given now if the name is new; kNoFormat for an empty name or when the
    // range is used up.
    uint32_t formatFor(std::string_view name);
    // The name a number was given to; empty for a number not given.
    std::string nameOf(uint32_t format) const;

private:
    const uint32_t m_firstFormat;
    const uint32_t m_lastFormat;
    mutable std::mutex m_mutex;
    std::map<std::string, uint32_t, std::less<>> m_formats;
    std::vector<std::string> m_names;
};

}  // namespace Orv::UIA
