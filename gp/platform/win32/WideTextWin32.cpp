/*
 * Converts UTF-8 to UTF-16 in two calls, one to measure and one to fill; empty text, or text of
 * more than INT_MAX bytes, gives an empty string.
 */
#include "gp/platform/win32/WideTextWin32.h"

#include <climits>

#include <windows.h>

namespace Orv::GP {

std::wstring wideFromUtf8(std::string_view text) {
    if (text.empty() || text.size() > static_cast<size_t>(INT_MAX)) return {};
    const int bytes = static_cast<int>(text.size());
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), bytes, wide.data(), units);
    return wide;
}

}  // namespace Orv::GP
