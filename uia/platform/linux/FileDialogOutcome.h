#pragma once

#include <string>

namespace Orv::UIA {

// How one way of showing a file dialog ended.
struct FileDialogOutcome {
    enum class eKind {
        eChosen,       // `path` was chosen
        eCancelled,    // the user closed the dialog
        eUnavailable,  // this way cannot show a dialog (`reason` says why): another way may
        eFailed,       // the dialog was shown but gave no usable answer (`reason` says why)
    };

    eKind kind = eKind::eCancelled;
    std::string path;
    std::string reason;
};

}  // namespace Orv::UIA
