#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

struct FT_LibraryRec_;

namespace Orv::UIA {

namespace DETAIL {
class FTRenderCache;
}

// The process's font faces: each font file's bytes are kept once under their key, and the
// rasterised faces (one per pixel size and hinting mode) are shared by every font that asks for
// the same one. A face nobody holds any more is released and made again on the next request.
//
// Used on the UI thread; only the creation of the process-wide instance is thread-safe.
class FTFaceRegistry {
public:
    // A face is known by its resource id or, when it has none, by its name.
    using FontKey = std::variant<int32_t, std::string>;

    static FTFaceRegistry& instance();

    FTFaceRegistry();
    ~FTFaceRegistry();
    FTFaceRegistry(const FTFaceRegistry&) = delete;
    FTFaceRegistry& operator=(const FTFaceRegistry&) = delete;

    // The shared face of `key` at `pixelSize`. `fontBytes` (moved from) registers the key when it
    // is new; without bytes only an already registered key can answer. Null when the key is
    // unknown or FreeType rejects the bytes.
    std::shared_ptr<DETAIL::FTRenderCache> cache(const FontKey& key, int32_t pixelSize, bool hinting,
                                                 std::vector<uint8_t>* fontBytes);
    bool isRegistered(const FontKey& key) const { return m_faces.count(key) != 0; }

private:
    struct FaceEntry {
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        std::unordered_map<int64_t, std::weak_ptr<DETAIL::FTRenderCache>> caches;
    };

    std::shared_ptr<FT_LibraryRec_> m_library;
    std::unordered_map<FontKey, FaceEntry> m_faces;
};

}  // namespace Orv::UIA
