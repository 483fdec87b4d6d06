#pragma once

#include "gp/storage/Stream.h"
#include "wisp/draw/LazyPicture.h"
#include "wisp/style/Property.h"

#include <cstdint>
#include <string>

namespace Orv::Wisp {

// The font a rule asks for: file or family name, built-in font resource id (0 for none), size in
// pixels and style flags.
struct StyleFontDescription {
    enum eFlags : uint32_t { eBold = 1, eItalic = 2, eUnderline = 4, eFamilyName = 8, eHinting = 16 };

    std::string name;
    int32_t resourceId = 1;
    int32_t size = 12;
    uint32_t flags = 0;

    friend bool operator==(const StyleFontDescription&, const StyleFontDescription&) = default;
};

// How a rule asks for its picture to be cut: the number of frames, the nine-patch borders that
// stay fixed when the picture is stretched, and the directions in which it stretches.
struct StylePictureDescription {
    uint32_t frameCount = 1;
    int32_t fixedTop = 0;
    int32_t fixedBottom = 0;
    int32_t fixedLeft = 0;
    int32_t fixedRight = 0;
    bool stretchesVertically = false;
    bool stretchesHorizontally = false;

    friend bool operator==(const StylePictureDescription&, const StylePictureDescription&) = default;
};

// What style sheets need from the resource manager: the texts of imported stylesheets, fonts
// and pictures. The resource manager implements it; tests hand in a fake.
class IStyleResources {
public:
    virtual ~IStyleResources() = default;

    // The stream of the stylesheet of that name, or none. With `reportMissing` set, a stylesheet
    // that cannot be found is reported to the style error listeners.
    virtual GP::StreamPtr getStylesheetStream(const std::string& name, bool reportMissing) = 0;

    // The font that rules start from: the resource manager's default font.
    virtual StyleFontDescription defaultFontDescription() const = 0;

    // The one font of that description, or none when it cannot be made.
    virtual FontPtr getFont(const StyleFontDescription& description) = 0;

    // A picture that is decoded when it is first drawn.
    virtual LazyPicture makeLazyPicture(const std::string& fileName, const StylePictureDescription& description) = 0;
};

}  // namespace Orv::Wisp
