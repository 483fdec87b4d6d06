/*
 * Shared colour constants given as red, green and blue parts from 0 to 255; being inline, each is
 * a single object however many sources include the header.
 */
#pragma once

#include "tools/artwork/ArtCanvas.h"

// The colours every picture and the program's icon are drawn with.
namespace Orv::Artwork {

inline const Colour kWhite = Colour::rgb(255, 255, 255);
inline const Colour kAccent = Colour::rgb(37, 118, 214);
inline const Colour kAccentLight = Colour::rgb(232, 241, 252);
inline const Colour kInk = Colour::rgb(16, 35, 49);
inline const Colour kBorder = Colour::rgb(206, 214, 222);
inline const Colour kHairline = Colour::rgb(221, 227, 232);
// Equal to kInk but set on its own: changing one leaves the other as it is, so shadows and ink can
// part ways.
inline const Colour kShadow = Colour::rgb(16, 35, 49);
inline const Colour kSuccess = Colour::rgb(34, 150, 83);
inline const Colour kSuccessLight = Colour::rgb(233, 247, 239);
inline const Colour kSuccessBorder = Colour::rgb(137, 205, 163);
inline const Colour kError = Colour::rgb(214, 57, 48);
inline const Colour kErrorLight = Colour::rgb(253, 237, 236);
inline const Colour kErrorBorder = Colour::rgb(238, 157, 151);
inline const Colour kInfoBorder = Colour::rgb(160, 196, 238);

}  // namespace Orv::Artwork
