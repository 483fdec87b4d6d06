/*
 * Hands out shared FreeType faces by font key, pixel size and hinting mode. The first request for
 * a key must bring the font's bytes, which stay in the registry; later requests find them there.
 * The faces are held weakly, so their users decide how long each one lives, while the bytes remain
 * for making it again.
 */
#include "uia/font/FTFaceRegistry.h"

#include "uia/font/FTRenderCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Orv::UIA {

namespace {

std::shared_ptr<FT_LibraryRec_> initFreeType() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return nullptr;
    return {library, [](FT_Library done) { FT_Done_FreeType(done); }};
}

// The lowest bit holds the hinting mode: 16 pixels give 33 with hinting and 32 without, so the two
// never share a slot.
int64_t sizeKey(int32_t pixelSize, bool hinting) { return (int64_t{pixelSize} << 1) | (hinting ? 1 : 0); }

}  // namespace

FTFaceRegistry& FTFaceRegistry::instance() {
    static FTFaceRegistry registry;
    return registry;
}

FTFaceRegistry::FTFaceRegistry() : m_library(initFreeType()) {}

FTFaceRegistry::~FTFaceRegistry() = default;

std::shared_ptr<DETAIL::FTRenderCache> FTFaceRegistry::cache(const FontKey& key, int32_t pixelSize, bool hinting,
                                                             std::vector<uint8_t>* fontBytes) {
    if (!m_library || pixelSize <= 0) return nullptr;
    auto found = m_faces.find(key);
    if (found == m_faces.end()) {
        if (fontBytes == nullptr || fontBytes->empty()) return nullptr;
        FaceEntry entry;
        entry.bytes = std::make_shared<const std::vector<uint8_t>>(std::move(*fontBytes));
        found = m_faces.emplace(key, std::move(entry)).first;
    }
    FaceEntry& entry = found->second;
    std::weak_ptr<DETAIL::FTRenderCache>& slot = entry.caches[sizeKey(pixelSize, hinting)];
    // A new slot and one whose face has been released both lock to null, and both go on to create
    // a face.
    if (auto alive = slot.lock()) return alive;

    FT_Face face = nullptr;
    // FreeType reads from this buffer without copying it, so the bytes must outlive the face.
    if (FT_New_Memory_Face(m_library.get(), entry.bytes->data(), static_cast<FT_Long>(entry.bytes->size()), 0, &face) !=
        0) {
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // The render cache takes over the face and closes it in its destructor; until here each
    // failure path has to do so itself.
    auto created = std::make_shared<DETAIL::FTRenderCache>(m_library, entry.bytes, face, pixelSize, hinting);
    slot = created;
    return created;
}

}  // namespace Orv::UIA
