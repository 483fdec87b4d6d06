#pragma once

#include <string>
#include <vector>

namespace Orv::UIA {

// What a file or folder dialog asks the user for.
struct FileDialogRequest {
    enum class eMode { eOpen, eSave, eFolder };

    // One entry of the dialog's type list: "Firmware images" with the extensions "bin" and "dfu"
    // (without the dot; "*" stands for any extension).
    struct tFileType {
        std::string description;
        std::vector<std::string> extensions;
    };

    eMode mode = eMode::eOpen;
    std::string title;
    // Where the dialog starts; empty for the current directory (or, when that cannot be had, where
    // the system's dialog likes to start).
    std::string initialDirectory;
    // Ignored for folders.
    std::vector<tFileType> fileTypes;
};

}  // namespace Orv::UIA
