#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Orv {

// The udev rule that opens the Arden Q32 to the user at the desktop, and the words that explain a
// refused controller. A USB device node belongs to root unless a udev rule hands it to someone;
// the program's rule file tags both product ids of the controller (run-time and DFU mode) with
// "uaccess", which gives the user of the active desktop session at this computer access to the
// node.
class UdevRuleLinux {
public:
    // Where udev reads the installed rule from, when it is installed.
    static std::optional<std::filesystem::path> installedRule();

    // Why the controller cannot be opened and how to mend it, for a given program file and
    // installed rule: with no rule installed, the command that installs it; with the rule in
    // place, what else keeps the user out.
    static std::string permissionReason(const std::filesystem::path& program,
                                        const std::optional<std::filesystem::path>& installed);

    // The same in a few lines for the wizard's panel, without the commands themselves.
    static std::string permissionSummary(const std::optional<std::filesystem::path>& installed);
};

}  // namespace Orv
