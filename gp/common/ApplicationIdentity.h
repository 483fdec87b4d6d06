#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Orv::GP {

// Who the running program is: its four-character code, its name (the default caption of message
// boxes) and the language code chosen at start-up. Readable from any thread.
class ApplicationIdentity {
public:
    static constexpr size_t kMaxNameLength = 255;
    static constexpr size_t kMaxLanguageCodeLength = 15;
    static constexpr std::string_view kDefaultName = "Corvanta";

    // The code's four bytes, most significant first, are characters: 'OLUM' for this program.
    static uint32_t code();
    static void setCode(uint32_t code);

    // "Corvanta" until a name is set; names are cut to kMaxNameLength bytes.
    static std::string name();
    static void setName(std::string_view name);

    // Empty until the start-up entry sets it; cut to kMaxLanguageCodeLength bytes.
    static std::string languageCode();
    static void setLanguageCode(std::string_view code);
};

}  // namespace Orv::GP
