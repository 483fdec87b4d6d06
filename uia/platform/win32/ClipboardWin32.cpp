#include "uia/platform/win32/ClipboardWin32.h"

#include "gp/text/WideText.h"
#include "uia/clipboard/ClipBoardFormatHandle.h"
#include "uia/platform/win32/ClipboardBlocksWin32.h"

#include <chrono>
#include <thread>
#include <utility>

namespace Orv::UIA::DETAIL {

namespace {

// Another program may hold the clipboard open for a moment; it is asked a few times.
constexpr int kOpenAttempts = 5;
constexpr auto kOpenPause = std::chrono::milliseconds(10);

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

struct tBlock {
    UINT format;
    std::vector<uint8_t> bytes;
};

}  // namespace

UINT ClipboardWin32::privateFormat() {
    static const UINT format = [] {
        return ::RegisterClipboardFormatW(
            GP::WideText::fromUtf8(ClipBoardFormatHandle::privateFormat().name()).c_str());
    }();
    return format;
}

bool ClipboardWin32::put(UINT format, std::vector<uint8_t> block) {
    std::optional<std::vector<uint8_t>> marker = ClipboardBlocksWin32::privateMarkerBlock();
    const UINT ownFormat = privateFormat();
    if (ownFormat == 0 || !marker) return false;
    std::vector<tBlock> blocks;
    blocks.push_back({format, std::move(block)});
    blocks.push_back({ownFormat, std::move(*marker)});
    std::vector<ClipboardBlocksWin32::GlobalBlock> memory;
    for (const tBlock& each : blocks) {
        memory.emplace_back(each.bytes);
        if (!memory.back().isValid()) return false;
    }
    OpenClipboardScope clipboard(m_owner);
    if (!clipboard.isOpen() || !::EmptyClipboard()) return false;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Half the content would tell other programs something we did not put up.
        if (::SetClipboardData(blocks[i].format, memory[i].handle()) == nullptr) {
            ::EmptyClipboard();
            return false;
        }
        memory[i].release();
    }
    return true;
}

std::optional<std::vector<uint8_t>> ClipboardWin32::get(UINT format) {
    OpenClipboardScope clipboard(m_owner);
    if (!clipboard.isOpen()) return std::nullopt;
    return ClipboardBlocksWin32::copyOf(::GetClipboardData(format));
}

bool ClipboardWin32::putText(std::string_view text) {
    return put(CF_UNICODETEXT, ClipboardBlocksWin32::textBlock(text));
}

std::string ClipboardWin32::getText() {
    std::optional<std::vector<uint8_t>> block = get(CF_UNICODETEXT);
    return block ? ClipboardBlocksWin32::textOf(*block) : std::string();
}

bool ClipboardWin32::putFileList(const std::vector<std::string>& paths) {
    std::optional<std::vector<uint8_t>> block = ClipboardBlocksWin32::fileListBlock(paths);
    return block && put(CF_HDROP, std::move(*block));
}

std::vector<std::string> ClipboardWin32::getFileList() {
    std::optional<std::vector<uint8_t>> block = get(CF_HDROP);
    return block ? ClipboardBlocksWin32::filesOf(*block) : std::vector<std::string>();
}

bool ClipboardWin32::ownsClipboard() { return m_owner != nullptr && ::GetClipboardOwner() == m_owner; }

}  // namespace Orv::UIA::DETAIL
