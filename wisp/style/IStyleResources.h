#pragma once

#include "gp/storage/Stream.h"
#include "uia/font/FontDescription.h"
#include "uia/picture/PictureProperties.h"
#include "wisp/draw/LazyPicture.h"
#include "wisp/style/Property.h"

#include <string>

namespace Orv::Wisp {

// What style sheets need from the resource manager: the texts of imported stylesheets, fonts
// and pictures. The resource manager implements it; tests hand in a fake.
class IStyleResources {
public:
    virtual ~IStyleResources() = default;

    // The stream of the stylesheet of that name, or none. With `reportMissing` set, a stylesheet
    // that cannot be found is reported to the style error listeners.
    virtual GP::StreamPtr getStylesheetStream(const std::string& name, bool reportMissing) = 0;

    // How many times the resources refused what a skin offered and fell back to the built-in ones.
    // A stylesheet load that saw it change is repeated, so the whole look is the built-in one.
    virtual uint32_t refusedInputs() const { return 0; }

    // The font that rules start from: the resource manager's default font.
    virtual UIA::FontDescription defaultFontDescription() const = 0;

    // The one font of that description, or none when it cannot be made.
    virtual FontPtr getFont(const UIA::FontDescription& description) = 0;

    // A picture that is decoded when it is first drawn, cut into frames and nine-patch borders
    // as the properties say.
    virtual LazyPicture makeLazyPicture(const std::string& fileName, const UIA::PictureProperties& properties) = 0;
};

}  // namespace Orv::Wisp
