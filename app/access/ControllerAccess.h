#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orv {

// Whether this user may open the Arden Q32, and what to do when not.
//
// A USB device node belongs to root unless a udev rule hands it to someone. The program's rule
// file tags both product ids of the controller (run-time and DFU mode) with "uaccess", which
// gives the user of the active desktop session at this computer access to the node. Every front
// end (the device listing, the console, the wizard) explains a refused controller with the same
// reason from here.
class ControllerAccess {
public:
    static constexpr std::string_view kRuleFileName = "70-lumo-updater.rules";

    // The paths of the Arden Q32's interfaces (in either mode) that are present but that this
    // user may not open. Empty when there are none, or when USB cannot be reached at all.
    static std::vector<std::wstring> lockedControllers();

    // True when the numbers in the path are the Arden Q32's in run-time or DFU mode.
    static bool isControllerPath(const std::wstring& path);

    // The rule file's text as the program carries it (`lumo-updater --udev-rule`).
    static std::string_view ruleText();

    // Where udev reads the installed rule from, when it is installed.
    static std::optional<std::filesystem::path> installedRule();

    // Why the controller cannot be opened and how to mend it, for this program and this machine.
    static std::string permissionReason();
    // The same for a given program file and installed rule: with no rule installed, the command
    // that installs it; with the rule in place, what else keeps the user out.
    static std::string permissionReason(const std::filesystem::path& program,
                                        const std::optional<std::filesystem::path>& installed);

    // The same in a few lines for the wizard's panel: what is missing and where the commands that
    // mend it are found, without the commands themselves.
    static std::string permissionSummary();
    static std::string permissionSummary(const std::optional<std::filesystem::path>& installed);
};

}  // namespace Orv
