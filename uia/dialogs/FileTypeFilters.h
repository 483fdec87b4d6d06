#pragma once

#include "uia/dialogs/FileDialogRequest.h"

#include <string>
#include <string_view>
#include <vector>

namespace Orv::UIA {

// How a request's file types read in a dialog: the names in its type list, the patterns the
// dialog matches file names against, and the extension a saved name gets when it has none.
class FileTypeFilters {
public:
    using tFileType = FileDialogRequest::tFileType;

    // "*.bin;*.dfu" for the extensions "bin" and "dfu".
    static std::string pattern(const tFileType& type);
    // "Firmware images (*.bin;*.dfu)": the description followed by its pattern.
    static std::string displayName(const tFileType& type);
    // Shell globs for a desktop file chooser, one per extension. Names are matched without regard to
    // case, as the extensions of the type list always were: "bin" gives "*.[bB][iI][nN]". "*" (any
    // extension) gives "*", so names without a dot match as well.
    static std::vector<std::string> globs(const tFileType& type);
    // The first extension of the first type whose first extension has no wildcard; empty when none.
    static std::string defaultExtension(const std::vector<tFileType>& types);
    // The path a save dialog hands back: `chosen` with "." and `extension` added when its file name
    // has no extension, unless a file of that name exists already (the user was never asked about
    // overwriting it); else `chosen` as it is.
    static std::string savedPath(const std::string& chosen, std::string_view extension);
};

}  // namespace Orv::UIA
