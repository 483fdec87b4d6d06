#pragma once

#include "uia/dialogs/FileDialogRequest.h"

#include <functional>
#include <memory>
#include <string>

namespace Orv::UIA {

// The system's dialog for choosing a file to open, a name to save under or a folder. It runs
// beside the message loop: show returns at once, and the loop goes on while the user chooses.
class FileDialog {
public:
    // Receives the chosen path (UTF-8) on the loop's thread. It is not called when the user cancels,
    // when the dialog cannot be shown or when the system never answers. It must not destroy the
    // dialog: hand it to MessageLoop::deleteLater instead.
    using Callback = std::function<void(const std::string& path)>;

    virtual ~FileDialog() = default;

    // True once the dialog is over, whatever its outcome.
    virtual bool hasEnded() const = 0;
};

}  // namespace Orv::UIA
