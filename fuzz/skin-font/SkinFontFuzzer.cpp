// A font file in a skin folder, made of arbitrary bytes: FreeType opens it as the widget library
// does, and when a face comes out, text is measured, shortened and drawn at two scales, hinted or
// not (the input's last byte picks). Every run has a registry of its own, so no face is shared.

#include "gp/storage/MemoryStorage.h"
#include "gp/storage/Stream.h"
#include "gp/text/TextShortening.h"
#include "uia/font/FTFaceRegistry.h"
#include "uia/font/Font.h"
#include "uia/picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace Orv;

namespace {

// Latin, accented, Greek, CJK, an emoji, a line break and a code point no font has.
constexpr std::string_view kSample =
    "Arden Q32 0.4.5 \xC3\xA9\xC3\xB1 \xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x8E\xB9\nx\xF4\x8F\xBF\xBF";
constexpr int32_t kCanvasWidth = 97;
constexpr int32_t kCanvasHeight = 41;
constexpr float kScales[] = {1.0f, 2.0f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GP::MemoryStorage storage;
    storage.openBorrowed(data, static_cast<uint32_t>(size));
    GP::Stream stream(&storage);
    UIA::FTFaceRegistry registry;
    UIA::FontDescription description;
    description.name = "skin.ttf";
    description.size = 13;
    description.style = size > 0 && (data[size - 1] & 1) ? uint32_t{UIA::FontDescription::eHinting} : 0u;
    description.registry = &registry;
    UIA::Font font(description, stream);
    if (!font.isUsable()) return 0;

    UIA::Picture canvas;
    canvas.allocate(kCanvasWidth, kCanvasHeight);
    for (float scale : kScales) {
        font.setScale(scale);
        font.textWidth(kSample);
        font.textHeight(kSample, 2);
        font.offsetAtX(kSample, kCanvasWidth / 2, UIA::Font::eNearest);
        font.shortened(kSample, kCanvasWidth, GP::TextShortening{});
        font.drawText(canvas, GP::Rect{-3, 2, kCanvasWidth + 5, kCanvasHeight}, kSample, 0xFF204060u,
                      UIA::Font::eAlignTop);
    }
    return 0;
}
