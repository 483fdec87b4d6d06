// Feeds arbitrary bytes to Picture::load (PNG, then JPEG, then TGA) and, when a picture comes out,
// draws it the ways the widget library does: as frames and as a nine-patch, and scaled.

#include "gp/storage/MemoryStorage.h"
#include "gp/storage/Stream.h"
#include "uia/picture/Picture.h"

#include <cstddef>
#include <cstdint>

using namespace Orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GP::MemoryStorage storage;
    storage.openBorrowed(data, static_cast<uint32_t>(size));
    GP::Stream stream(&storage);
    UIA::Picture picture;
    if (!picture.load(stream, true)) return 0;
    // Drawing cost grows with the picture; small ones are enough to reach every path.
    if (picture.width() > 512 || picture.height() > 512) return 0;

    // The last input byte picks frames and margins, so odd splits are tried too.
    const uint8_t shape = size > 0 ? data[size - 1] : 0;
    picture.setFrameCount(1u + shape % 4u);
    picture.setFramesSideBySide((shape & 0x10) != 0);
    picture.setVerticalMargins((shape & 0x20) != 0);
    picture.setHorizontalMargins((shape & 0x40) != 0);
    for (auto setter : {&UIA::Picture::setTopMargin, &UIA::Picture::setBottomMargin, &UIA::Picture::setLeftMargin,
                        &UIA::Picture::setRightMargin})
        (picture.*setter)(shape % 7);
    picture.computeEmptyParts();

    UIA::Picture target;
    target.allocate(61, 47);
    target.fill(0x80808080);
    for (uint32_t frame = 0; frame < 5; ++frame) {
        target.drawFrame(picture, -3, 2, frame, nullptr, UIA::Picture::eCopySource);
        target.drawNinePatch(picture, frame, {1, 2, 60, 40}, nullptr, UIA::Picture::eBlendUsingAlpha);
        target.drawNinePatch(picture, frame, {-5, -5, 30, 50}, nullptr, UIA::Picture::eDyeUsingAlphaMask, 0xC0FF0000);
    }
    if (auto half = picture.scaled(0.5f, false)) target.drawFrame(*half, 0, 0, 0, nullptr, UIA::Picture::eCopySource);
    return 0;
}
