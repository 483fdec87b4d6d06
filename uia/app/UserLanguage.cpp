/*
 * Turns an explicit name, or else the user's POSIX locale, into the program's language code.
 */
#include "uia/app/UserLanguage.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace Orv::UIA {

std::string languageCodeFor(std::string_view localeName, std::string_view userLocale) {
    if (!localeName.empty()) return std::string(localeName);
    // Cuts at the first separator: "de_DE.UTF-8" gives "de", while "C" has none, stays whole and
    // ends as "ENG".
    std::string_view language = userLocale.substr(0, userLocale.find_first_of("_.@"));
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kCodes{{
        {"de", "DEU"},
        {"es", "SPA"},
        {"fr", "FRA"},
        {"it", "ITA"},
        {"ja", "JPN"},
    }};
    for (const auto& [name, code] : kCodes) {
        if (language == name) return std::string(code);
    }
    return "ENG";
}

std::string userLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty string counts as unset, so the next one decides.
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0') return value;
    }
    return {};
}

}  // namespace Orv::UIA
