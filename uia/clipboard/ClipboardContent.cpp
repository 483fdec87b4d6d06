#include "uia/clipboard/ClipboardContent.h"

#include "gp/text/Utf16Text.h"
#include "uia/clipboard/UriList.h"

#include <filesystem>
#include <string>

namespace Orv::UIA {

namespace {

constexpr char16_t kLastLatin1Character = 0xFF;
constexpr char kZeroByte = '\0';

// A file list names files of the system the program runs on: "/..." here, "C:\..." or
// "\\server\share\..." on Windows; a zero byte would end the name early.
bool canTravel(const std::string& path) {
    if (path.empty() || path.find(kZeroByte) != std::string::npos) return false;
    return std::filesystem::path(std::u8string(path.begin(), path.end())).is_absolute();
}

}  // namespace

ClipboardContent ClipboardContent::withText(std::string_view text) {
    ClipboardContent content;
    content.m_text.emplace(GP::Utf16Text::fromUtf8(text));
    return content;
}

std::optional<ClipboardContent> ClipboardContent::withFileList(const std::vector<std::string>& paths) {
    std::vector<std::u16string> widePaths;
    for (const std::string& path : paths) {
        std::optional<std::u16string> wide = GP::Utf16Text::fromUtf8Exactly(path);
        if (!wide || !canTravel(path)) return std::nullopt;
        widePaths.push_back(std::move(*wide));
    }
    ClipboardContent content;
    if (!content.m_fileList.emplace().setPaths(std::move(widePaths))) return std::nullopt;
    return content;
}

ClipboardContent ClipboardContent::withUriList(std::string_view body) {
    ClipboardContent content;
    // The result is ignored, so a body that names no local file still gives content whose
    // hasFileList is true, with no paths in it.
    content.m_fileList.emplace().readUriList(body);
    return content;
}

std::string ClipboardContent::utf8Text() const {
    return m_text ? GP::Utf16Text::toUtf8(m_text->text()) : std::string();
}

std::optional<std::string> ClipboardContent::latin1Text() const {
    if (!m_text) return std::nullopt;
    std::string latin1;
    latin1.reserve(m_text->text().size());
    for (const char16_t character : m_text->text()) {
        // Units up to 0xFF equal their Latin-1 byte: 0x00E9 becomes byte 0xE9, while a single
        // 0x20AC makes the whole result null.
        if (character > kLastLatin1Character) return std::nullopt;
        latin1 += static_cast<char>(character);
    }
    return latin1;
}

std::vector<std::string> ClipboardContent::filePaths() const {
    std::vector<std::string> paths;
    if (!m_fileList) return paths;
    for (const std::u16string& path : m_fileList->paths()) {
        // Every path was taken whole from UTF-8, so it converts back whole.
        if (std::optional<std::string> converted = GP::Utf16Text::toUtf8Exactly(path)) {
            paths.push_back(std::move(*converted));
        }
    }
    return paths;
}

std::string ClipboardContent::uriList() const {
    std::string body;
    if (m_fileList) m_fileList->writeUriList(body);
    return body;
}

}  // namespace Orv::UIA
