#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

#include <objidl.h>

namespace Orv::UIA::DETAIL {

// The blocks the clipboard and drags carry, made and read in one place: text as CF_UNICODETEXT,
// file lists as CF_HDROP (a DROPFILES block with wide names, the block FileListClipBoardFormat
// writes and reads), and global memory copied in and out. What another program's block holds is
// data: blocks are bounded in size, read only within themselves, and a path that is not a whole,
// absolute path is left out.
namespace ClipboardBlocksWin32 {

// Blocks larger than this from another program are not read.
constexpr size_t kMostBlockBytes = size_t{16} << 20;

std::vector<uint8_t> textBlock(std::string_view utf8);
// UTF-8; empty when the block holds no text.
std::string textOf(const std::vector<uint8_t>& block);

// A list with a file left out would paste or drop the wrong files: every path must travel whole
// and absolute, or there is no block.
std::optional<std::vector<uint8_t>> fileListBlock(const std::vector<std::string>& paths);
// The whole, absolute paths of the block, as UTF-8; a block cut inside a name still gives the
// whole names before it.
std::vector<std::string> filesOf(const std::vector<uint8_t>& block);

// The block of this process's private format as it leaves the process, on the clipboard or with
// a drag: it marks the data as ours and holds null pointers, since another program may read it and
// the objects they would name live only here. None when it cannot be made.
std::optional<std::vector<uint8_t>> privateMarkerBlock();

// A drive path ("C:\...") or a network one ("\\server\share\..."), which alone name the same
// file wherever they are pasted or dropped.
bool isAbsolutePath(std::u16string_view path);

// How a drag's data asks for and offers a block: the whole content, in global memory.
constexpr LONG kWholeContent = -1;
FORMATETC wholeBlockFormat(UINT format);

// A copy of a global block; none when it is empty, larger than kMostBlockBytes or cannot be read.
std::optional<std::vector<uint8_t>> copyOf(HGLOBAL memory);

// A movable global block holding a copy of the bytes, freed at the end unless handed on.
class GlobalBlock {
public:
    explicit GlobalBlock(const std::vector<uint8_t>& bytes);
    ~GlobalBlock() { reset(); }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    GlobalBlock(GlobalBlock&& other) noexcept;
    GlobalBlock& operator=(GlobalBlock&&) = delete;

    bool isValid() const { return m_memory != nullptr; }
    HGLOBAL handle() const { return m_memory; }
    // The block is the new owner's now (the clipboard's once SetClipboardData took it, a drop
    // target's once GetData gave it).
    HGLOBAL release();

private:
    void reset();

    HGLOBAL m_memory;
};

}  // namespace ClipboardBlocksWin32

}  // namespace Orv::UIA::DETAIL
