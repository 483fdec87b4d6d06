#pragma once

#include <string>
#include <string_view>

namespace Orv::UIA {

// The program's language code for a locale name. A non-empty name is the code itself; an empty
// one is replaced by the code of the user's locale's language (a POSIX locale such as
// "de_DE.UTF-8"): German "DEU", Spanish "SPA", French "FRA", Italian "ITA", Japanese "JPN", any
// other "ENG".
std::string languageCodeFor(std::string_view localeName, std::string_view userLocale);

// The user's locale for messages, as the C library chooses it: LC_ALL, then LC_MESSAGES, then
// LANG; empty when none is set.
std::string userLocale();

}  // namespace Orv::UIA
