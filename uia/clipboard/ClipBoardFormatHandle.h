#pragma once

#include "uia/clipboard/ClipBoardFormatRegistry.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orv::UIA {

// A clipboard format by name, with the number the clipboard and drag-and-drop code know it by,
// fixed when the handle is made. Unicode text and file lists keep the numbers 13 and 15 that
// callers know them by; any other name gets a number of its own from 0xC000 up, the same number for
// the same name throughout the process. On X11 each number stands for a selection target: text for
// `UTF8_STRING`, file lists for `text/uri-list`, every other format for its own name.
class ClipBoardFormatHandle {
public:
    static constexpr uint32_t kNoFormat = ClipBoardFormatRegistry::kNoFormat;
    static constexpr uint32_t kUnicodeTextFormat = 13;
    static constexpr uint32_t kFileListFormat = 15;
    static constexpr uint32_t kFirstNamedFormat = 0xC000;
    static constexpr uint32_t kLastNamedFormat = 0xFFFF;

    static constexpr std::string_view kUnicodeTextName = "corvanta.unicodetext";
    static constexpr std::string_view kFileListName = "corvanta.filelist";
    static constexpr std::string_view kPrivateNamePrefix = "corvanta.";
    static constexpr std::string_view kUnicodeTextTarget = "UTF8_STRING";
    static constexpr std::string_view kFileListTarget = "text/uri-list";

    // An empty name, or a new name once every number up to kLastNamedFormat is taken, gets
    // kNoFormat.
    explicit ClipBoardFormatHandle(std::string_view name);

    const std::string& name() const { return m_name; }
    uint32_t format() const { return m_format; }
    // The selection target that carries this format; empty for kNoFormat.
    std::string selectionTarget() const { return selectionTargetOf(m_format); }

    // The selection target a format number stands for; empty for a number never handed out.
    static std::string selectionTargetOf(uint32_t format);

    static const ClipBoardFormatHandle& unicodeText();
    static const ClipBoardFormatHandle& fileList();
    // This process's own format, "corvanta." and a random UUID, by which a drag recognises data
    // that this process put up itself.
    static const ClipBoardFormatHandle& privateFormat();

private:
    std::string m_name;
    uint32_t m_format;
};

}  // namespace Orv::UIA
