/*
 * Converts between the program's UTF-8 strings and the byte blocks exchanged through the clipboard
 * and drags. Outgoing data is laid out by a format class into a byte vector, which GlobalBlock
 * then copies into global memory. Incoming memory goes through copyOf first, so textOf and filesOf
 * parse a private copy and not memory another program may change. Outgoing file lists are all or
 * nothing, while incoming ones lose only their unusable entries.
 */
#include "uia/platform/win32/ClipboardBlocksWin32.h"

#include "gp/text/Utf16Text.h"
#include "uia/clipboard/FileListClipBoardFormat.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/clipboard/TextClipBoardFormat.h"

#include <cstring>
#include <utility>

namespace Orv::UIA::DETAIL::ClipboardBlocksWin32 {

namespace {

constexpr char16_t kDriveSeparator = u':';
constexpr char16_t kBackslash = u'\\';
constexpr char16_t kSlash = u'/';

bool isSeparator(char16_t c) { return c == kBackslash || c == kSlash; }

bool isDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// The vector is sized from byteSize() before copyBytes() fills it, so the two must agree for each
// format.
template <class Format>
std::vector<uint8_t> blockOf(const Format& format) {
    std::vector<uint8_t> block(format.byteSize());
    format.copyBytes(block);
    return block;
}

}  // namespace

std::vector<uint8_t> textBlock(std::string_view utf8) {
    return blockOf(TextClipBoardFormat(GP::Utf16Text::fromUtf8(utf8)));
}

std::string textOf(const std::vector<uint8_t>& block) {
    TextClipBoardFormat text;
    text.readBlock(block);
    return GP::Utf16Text::toUtf8(text.text());
}

std::optional<std::vector<uint8_t>> fileListBlock(const std::vector<std::string>& paths) {
    std::vector<std::u16string> widePaths;
    for (const std::string& path : paths) {
        std::optional<std::u16string> wide = GP::Utf16Text::fromUtf8Exactly(path);
        // One relative path such as "a.txt" among ten good ones gives up the whole list.
        if (!wide || !isAbsolutePath(*wide)) return std::nullopt;
        widePaths.push_back(std::move(*wide));
    }
    FileListClipBoardFormat list;
    if (!list.setPaths(std::move(widePaths))) return std::nullopt;
    return blockOf(list);
}

std::vector<std::string> filesOf(const std::vector<uint8_t>& block) {
    FileListClipBoardFormat list;
    list.readBlock(block);
    std::vector<std::string> paths;
    for (const std::u16string& path : list.paths()) {
        std::optional<std::string> utf8 = GP::Utf16Text::toUtf8Exactly(path);
        // An entry that fails either test is skipped and the rest are kept, so the result may be
        // empty.
        if (utf8 && isAbsolutePath(path)) paths.push_back(std::move(*utf8));
    }
    return paths;
}

std::optional<std::vector<uint8_t>> privateMarkerBlock() {
    std::vector<uint8_t> block;
    if (!InternalClipBoardFormat().writeBlock(block)) return std::nullopt;
    return block;
}

bool isAbsolutePath(std::u16string_view path) {
    // "C:\a" passes; "C:a" does not, because it depends on the drive's current directory.
    const bool drive = path.size() >= 3 && isDriveLetter(path[0]) && path[1] == kDriveSeparator && isSeparator(path[2]);
    // A third separator is refused: "\\s" passes, "\\\s" does not.
    const bool network = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return drive || network;
}

FORMATETC wholeBlockFormat(UINT format) {
    return {static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, kWholeContent, TYMED_HGLOBAL};
}

std::optional<std::vector<uint8_t>> copyOf(HGLOBAL memory) {
    if (memory == nullptr) return std::nullopt;
    const size_t size = ::GlobalSize(memory);
    // The limit is inclusive: exactly 16 MiB (16777216 bytes) is still copied.
    if (size == 0 || size > kMostBlockBytes) return std::nullopt;
    const void* bytes = ::GlobalLock(memory);
    if (bytes == nullptr) return std::nullopt;
    // GlobalSize may report more than was asked for at allocation, so the copy can end in surplus
    // bytes.
    std::vector<uint8_t> block(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    ::GlobalUnlock(memory);
    return block;
}

GlobalBlock::GlobalBlock(const std::vector<uint8_t>& bytes) : m_memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
    void* locked = m_memory != nullptr ? ::GlobalLock(m_memory) : nullptr;
    // A failed allocation or lock leaves the object invalid, as does an empty vector, so callers
    // check isValid().
    if (locked == nullptr) {
        reset();
        return;
    }
    std::memcpy(locked, bytes.data(), bytes.size());
    ::GlobalUnlock(m_memory);
}

GlobalBlock::GlobalBlock(GlobalBlock&& other) noexcept : m_memory(std::exchange(other.m_memory, nullptr)) {}

// Leaves null behind, so the destructor frees nothing; the caller must free the block or pass it
// on.
HGLOBAL GlobalBlock::release() { return std::exchange(m_memory, nullptr); }

void GlobalBlock::reset() {
    if (m_memory != nullptr) ::GlobalFree(m_memory);
    m_memory = nullptr;
}

}  // namespace Orv::UIA::DETAIL::ClipboardBlocksWin32
