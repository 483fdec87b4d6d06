#include "uia/platform/win32/ClipboardWin32.h"

#include "gp/text/Utf16Text.h"
#include "gp/text/WideText.h"
#include "uia/clipboard/ClipBoardFormatHandle.h"
#include "uia/clipboard/FileListClipBoardFormat.h"
#include "uia/clipboard/InternalClipBoardFormat.h"
#include "uia/clipboard/TextClipBoardFormat.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// Another program may hold the clipboard open for a moment; it is asked a few times.
constexpr int kOpenAttempts = 5;
constexpr auto kOpenPause = std::chrono::milliseconds(10);
constexpr char16_t kDriveSeparator = u':';
constexpr char16_t kBackslash = u'\\';
constexpr char16_t kSlash = u'/';

bool isSeparator(char16_t c) { return c == kBackslash || c == kSlash; }

bool isDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Open while it lives; closed at the end whatever happened in between.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < kOpenAttempts && !m_open; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(kOpenPause);
            m_open = ::OpenClipboard(owner) != FALSE;
        }
    }
    ~OpenClipboardScope() {
        if (m_open) ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool isOpen() const { return m_open; }

private:
    bool m_open = false;
};

template <class Format>
std::vector<uint8_t> blockOf(const Format& format) {
    std::vector<uint8_t> block(format.byteSize());
    format.copyBytes(block);
    return block;
}

}  // namespace

bool ClipboardWin32::isAbsolutePath(std::u16string_view path) {
    const bool drive = path.size() >= 3 && isDriveLetter(path[0]) && path[1] == kDriveSeparator && isSeparator(path[2]);
    const bool network = path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]);
    return drive || network;
}

UINT ClipboardWin32::privateFormat() {
    static const UINT format = [] {
        return ::RegisterClipboardFormatW(
            GP::WideText::fromUtf8(ClipBoardFormatHandle::privateFormat().name()).c_str());
    }();
    return format;
}

namespace {

struct tBlock {
    UINT format;
    std::vector<uint8_t> bytes;
};

// A movable global block holding a copy of the bytes, freed at the end unless handed on.
class GlobalBlock {
public:
    explicit GlobalBlock(const std::vector<uint8_t>& bytes) : m_memory(::GlobalAlloc(GMEM_MOVEABLE, bytes.size())) {
        void* locked = m_memory != nullptr ? ::GlobalLock(m_memory) : nullptr;
        if (locked == nullptr) {
            reset();
            return;
        }
        std::memcpy(locked, bytes.data(), bytes.size());
        ::GlobalUnlock(m_memory);
    }
    ~GlobalBlock() { reset(); }
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    GlobalBlock(GlobalBlock&& other) noexcept : m_memory(std::exchange(other.m_memory, nullptr)) {}
    GlobalBlock& operator=(GlobalBlock&&) = delete;

    bool isValid() const { return m_memory != nullptr; }
    // Gives the block to the clipboard, which owns it once SetClipboardData took it.
    bool handTo(UINT format) {
        if (::SetClipboardData(format, m_memory) == nullptr) return false;
        m_memory = nullptr;
        return true;
    }

private:
    void reset() {
        if (m_memory != nullptr) ::GlobalFree(m_memory);
        m_memory = nullptr;
    }

    HGLOBAL m_memory;
};

}  // namespace

bool ClipboardWin32::put(UINT format, std::vector<uint8_t> block) {
    // The private block carries no pointers: they would mean nothing to another program.
    std::vector<uint8_t> privateBlock;
    const UINT ownFormat = privateFormat();
    if (ownFormat == 0 || !InternalClipBoardFormat().writeBlock(privateBlock)) return false;
    std::vector<tBlock> blocks;
    blocks.push_back({format, std::move(block)});
    blocks.push_back({ownFormat, std::move(privateBlock)});
    std::vector<GlobalBlock> memory;
    for (const tBlock& each : blocks) {
        memory.emplace_back(each.bytes);
        if (!memory.back().isValid()) return false;
    }
    OpenClipboardScope clipboard(m_owner);
    if (!clipboard.isOpen() || !::EmptyClipboard()) return false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Half the content would tell other programs something we did not put up.
        if (!memory[i].handTo(blocks[i].format)) {
            ::EmptyClipboard();
            return false;
        }
    }
    return true;
}

std::optional<std::vector<uint8_t>> ClipboardWin32::get(UINT format) {
    OpenClipboardScope clipboard(m_owner);
    if (!clipboard.isOpen()) return std::nullopt;
    HANDLE data = ::GetClipboardData(format);
    if (data == nullptr) return std::nullopt;
    const size_t size = ::GlobalSize(data);
    if (size == 0 || size > kMostBlockBytes) return std::nullopt;
    const void* bytes = ::GlobalLock(data);
    if (bytes == nullptr) return std::nullopt;
    std::vector<uint8_t> block(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    ::GlobalUnlock(data);
    return block;
}

bool ClipboardWin32::putText(std::string_view text) {
    return put(CF_UNICODETEXT, blockOf(TextClipBoardFormat(GP::Utf16Text::fromUtf8(text))));
}

std::string ClipboardWin32::getText() {
    std::optional<std::vector<uint8_t>> block = get(CF_UNICODETEXT);
    if (!block) return {};
    TextClipBoardFormat text;
    text.readBlock(*block);
    return GP::Utf16Text::toUtf8(text.text());
}

// A list with a file left out would paste the wrong files: every path must travel whole.
bool ClipboardWin32::putFileList(const std::vector<std::string>& paths) {
    std::vector<std::u16string> widePaths;
    for (const std::string& path : paths) {
        std::optional<std::u16string> wide = GP::Utf16Text::fromUtf8Exactly(path);
        if (!wide || !isAbsolutePath(*wide)) return false;
        widePaths.push_back(std::move(*wide));
    }
    FileListClipBoardFormat list;
    if (!list.setPaths(std::move(widePaths))) return false;
    return put(CF_HDROP, blockOf(list));
}

std::vector<std::string> ClipboardWin32::getFileList() {
    std::optional<std::vector<uint8_t>> block = get(CF_HDROP);
    if (!block) return {};
    FileListClipBoardFormat list;
    // A block cut inside a name still gives the whole names before it.
    list.readBlock(*block);
    std::vector<std::string> paths;
    for (const std::u16string& path : list.paths()) {
        std::optional<std::string> utf8 = GP::Utf16Text::toUtf8Exactly(path);
        if (utf8 && isAbsolutePath(path)) paths.push_back(std::move(*utf8));
    }
    return paths;
}

bool ClipboardWin32::ownsClipboard() { return m_owner != nullptr && ::GetClipboardOwner() == m_owner; }

}  // namespace Orv::UIA::DETAIL
