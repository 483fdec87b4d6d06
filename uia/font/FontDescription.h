#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace Orv::UIA {

class FTFaceRegistry;

// Which face, at which size, with which style a font is made. The widget library fills it from the
// font properties of a stylesheet and uses it as the key of its font table.
struct FontDescription {
    // Style flags. The font layer reads only underline and hinting; the others are carried for the
    // widget library.
    enum eStyle : uint32_t { eBold = 1, eItalic = 2, eUnderline = 4, eFamilyName = 8, eHinting = 16 };

    std::string name;        // face name (UTF-8); the key of the face when there is no resource id
    int32_t resourceId = 0;  // a built-in font resource by number; 0 for none
    int32_t size = 12;       // pixels at scale 1
    uint32_t style = 0;
    FTFaceRegistry* registry = nullptr;  // null: the process-wide registry

    friend auto operator<=>(const FontDescription&, const FontDescription&) = default;
};

}  // namespace Orv::UIA
