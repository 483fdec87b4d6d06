#pragma once

#include "uia/clipboard/RawDataClipBoardFormat.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// A list of files. The block is a 20-byte header (the offset of the names, a drop point, a
// non-client flag and a wide-character flag, each a little-endian 32-bit field) and then the
// names, each ended by a zero character, and one more zero character after the last. Between
// programs on this system the list travels as a text/uri-list.
class FileListClipBoardFormat : public RawDataClipBoardFormat {
public:
    static constexpr size_t kNamesOffsetField = 0;
    static constexpr size_t kPointXField = 4;
    static constexpr size_t kPointYField = 8;
    static constexpr size_t kNonClientField = 12;
    static constexpr size_t kWideField = 16;
    static constexpr size_t kHeaderSize = 20;
    static constexpr size_t kCharacterSize = 2;

    FileListClipBoardFormat();

    const std::vector<std::u16string>& paths() const { return m_paths; }
    // Keeps the paths a block can carry: not empty (an empty name ends the list) and without a
    // zero character. Returns false when one was left out.
    bool setPaths(std::vector<std::u16string> paths);

    // Reads the names from the header's offset up to the empty name that ends the list or the end
    // of the block. Wide names are UTF-16; names of a block without the wide flag are read as
    // UTF-8. Returns false, with no paths, when the header does not fit the block or points into
    // itself; and false, keeping the whole names before it, when the block ends inside a name or a
    // narrow name is not UTF-8 (a path with a piece missing names another file).
    bool readBlock(std::span<const uint8_t> block) override;
    // 22 + Σ(2 × length + 2) bytes: the header, the wide names with their zeros and the last zero.
    size_t byteSize() const override;
    void copyBytes(std::span<uint8_t> bytes) const override;

    // Takes the local paths a text/uri-list body names. Returns false when the reading stopped at
    // one of its bounds or a path was left out because it is not UTF-8.
    bool readUriList(std::string_view body);
    // Writes the paths as a text/uri-list body. Returns false when a path was left out because it
    // is not absolute or not valid UTF-16.
    bool writeUriList(std::string& body) const;

private:
    std::vector<std::u16string> m_paths;
};

}  // namespace Orv::UIA
