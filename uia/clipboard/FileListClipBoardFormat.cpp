/*
 * Turns a list of UTF-16 paths into a block or a URI list and back, with m_paths as the state
 * between them. Both readers empty m_paths first, so nothing of an earlier list survives a failed
 * read. For writing, writeBlock in the base class takes the size from byteSize and hands copyBytes
 * a block of that size, so the two must count the same zeros.
 */
#include "uia/clipboard/FileListClipBoardFormat.h"

#include "gp/common/LittleEndian.h"
#include "gp/text/Utf16Text.h"
#include "uia/clipboard/UriList.h"

#include <algorithm>
#include <optional>

namespace Orv::UIA {

namespace {

constexpr uint32_t kWideNames = 1;
constexpr size_t kNarrowCharacterSize = 1;

bool isZero(std::span<const uint8_t> character) {
    return std::all_of(character.begin(), character.end(), [](uint8_t byte) { return byte == 0; });
}

// Hands each zero-ended name of `characterSize`-byte characters to `take`, up to the empty name
// that ends the list or the end of the block. Returns false when the block ends inside a name or
// `take` refused one.
template <typename Take>
bool forEachName(std::span<const uint8_t> names, size_t characterSize, Take take) {
    bool everyNameTaken = true;
    size_t nameStart = 0;
    for (size_t position = 0; position + characterSize <= names.size(); position += characterSize) {
        if (!isZero(names.subspan(position, characterSize))) continue;
        // A zero right where a name would start is the empty name that ends the list; bytes after
        // it are not looked at.
        if (position == nameStart) return everyNameTaken;
        // The call to take stands first in the && so that it still runs after an earlier refusal:
        // later names are handed over, and only the result remembers the refusal.
        everyNameTaken = take(names.subspan(nameStart, position - nameStart)) && everyNameTaken;
        nameStart = position + characterSize;
    }
    // Reached when no empty name ended the list. The wide bytes 61 00 00 00 leave nameStart at 4,
    // the size of the block, and count as complete; 61 00 alone leaves it at 0 and gives false.
    return nameStart == names.size() && everyNameTaken;
}

// Needs an even number of bytes, or the last read16 would reach past the end. forEachName cuts
// wide names at whole characters, which keeps to this.
std::u16string wideName(std::span<const uint8_t> bytes) {
    std::u16string name;
    for (size_t position = 0; position < bytes.size(); position += FileListClipBoardFormat::kCharacterSize) {
        name += static_cast<char16_t>(GP::LittleEndian::read16(&bytes[position]));
    }
    return name;
}

bool canCarry(std::u16string_view path) { return !path.empty() && path.find(u'\0') == std::u16string_view::npos; }

}  // namespace

FileListClipBoardFormat::FileListClipBoardFormat() : RawDataClipBoardFormat(ClipBoardFormatHandle::fileList()) {}

bool FileListClipBoardFormat::setPaths(std::vector<std::u16string> paths) {
    // Counted before the erase, since a smaller size afterwards is the sign that a path was
    // dropped. The other paths are kept in order even then.
    const size_t given = paths.size();
    std::erase_if(paths, [](const std::u16string& path) { return !canCarry(path); });
    m_paths = std::move(paths);
    return m_paths.size() == given;
}

bool FileListClipBoardFormat::readBlock(std::span<const uint8_t> block) {
    m_paths.clear();
    if (block.size() < kHeaderSize) return false;
    const uint32_t namesOffset = GP::LittleEndian::read32(&block[kNamesOffsetField]);
    // An offset equal to the block's size passes and leaves no bytes for names, which reads as an
    // empty list and returns true.
    if (namesOffset < kHeaderSize || namesOffset > block.size()) return false;
    const std::span<const uint8_t> names = block.subspan(namesOffset);
    if (GP::LittleEndian::read32(&block[kWideField]) != 0) {
        return forEachName(names, kCharacterSize, [this](std::span<const uint8_t> name) {
            m_paths.push_back(wideName(name));
            return true;
        });
    }
    return forEachName(names, kNarrowCharacterSize, [this](std::span<const uint8_t> name) {
        std::optional<std::u16string> path =
            GP::Utf16Text::fromUtf8Exactly(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
        if (path) m_paths.push_back(std::move(*path));
        return path.has_value();
    });
}

size_t FileListClipBoardFormat::byteSize() const {
    // The extra character is the zero that ends the list. A single path "/a" needs 20 + 2 + (2 +
    // 1) × 2 = 28 bytes.
    size_t size = kHeaderSize + kCharacterSize;
    for (const std::u16string& path : m_paths) size += (path.size() + 1) * kCharacterSize;
    return size;
}

void FileListClipBoardFormat::copyBytes(std::span<uint8_t> bytes) const {
    // This fill supplies every zero that is not written below: the drop point, the non-client
    // flag, the end of each name and the end of the list.
    std::fill(bytes.begin(), bytes.end(), 0);
    GP::LittleEndian::write32(&bytes[kNamesOffsetField], kHeaderSize);
    GP::LittleEndian::write32(&bytes[kWideField], kWideNames);
    size_t position = kHeaderSize;
    for (const std::u16string& path : m_paths) {
        for (const char16_t character : path) {
            GP::LittleEndian::write16(&bytes[position], character);
            position += kCharacterSize;
        }
        position += kCharacterSize;
    }
}

bool FileListClipBoardFormat::readUriList(std::string_view body) {
    const UriList::tParsed parsed = UriList::parse(body);
    m_paths.clear();
    for (const std::string& path : parsed.paths) {
        if (std::optional<std::u16string> converted = GP::Utf16Text::fromUtf8Exactly(path)) {
            m_paths.push_back(std::move(*converted));
        }
    }
    return parsed.boundReached == UriList::eBound::eNone && m_paths.size() == parsed.paths.size();
}

bool FileListClipBoardFormat::writeUriList(std::string& body) const {
    std::vector<std::string> written;
    for (const std::u16string& path : m_paths) {
        std::optional<std::string> converted = GP::Utf16Text::toUtf8Exactly(path);
        if (converted && UriList::canName(*converted)) written.push_back(std::move(*converted));
    }
    // Replaces what body held, also when some paths were left out and the result is false.
    body = UriList::format(written);
    return written.size() == m_paths.size();
}

}  // namespace Orv::UIA
