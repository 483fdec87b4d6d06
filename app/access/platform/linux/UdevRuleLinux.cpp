#include "app/access/platform/linux/UdevRuleLinux.h"

#include "app/access/ControllerAccess.h"
#include "keel2/ProductIds.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

namespace Orv {

namespace {

// The folders udev reads rules from, in the order in which a file of the same name wins.
// /usr/local is not among them, which is why a rule installed under that prefix does nothing.
const char* const kUdevRuleFolders[] = {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/lib/udev/rules.d",
                                        "/lib/udev/rules.d"};

// The folder for rules an administrator adds by hand.
constexpr std::string_view kLocalRuleFolder = "/etc/udev/rules.d";

// A word the shell takes as it stands: quoted when it holds anything but a path's plain
// characters, so that a program path with spaces or shell characters cannot change the command.
std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._+-").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// Asks udev to apply the rules again to the controller that is plugged in now.
std::string triggerCommand() {
    return fmt::format("sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor={:04x}", Keel2::kVendorId);
}

}  // namespace

std::optional<std::filesystem::path> UdevRuleLinux::installedRule() {
    for (const char* folder : kUdevRuleFolders) {
        std::error_code error;
        std::filesystem::path file = std::filesystem::path(folder) / ControllerAccess::kRuleFileName;
        if (std::filesystem::is_regular_file(file, error)) return file;
    }
    return std::nullopt;
}

std::string UdevRuleLinux::permissionReason(const std::filesystem::path& program,
                                            const std::optional<std::filesystem::path>& installed) {
    if (installed) {
        return fmt::format(
            "This user may not open the Arden Q32. The udev rule {} is installed: it gives access to the user "
            "of the active desktop session at this computer only, not over ssh or to another session. If you "
            "are at the desktop, unplug the controller and plug it in again, or apply the rule with\n"
            "  {}",
            installed->string(), triggerCommand());
    }
    return fmt::format(
        "This user may not open the Arden Q32: the udev rule {0}, which gives the user at this computer's "
        "desktop access to the controller, is not installed. The Lumo Updater package installs it; to install "
        "it by hand, run\n"
        "  {1} --udev-rule | sudo tee {2}/{0} >/dev/null && sudo udevadm control --reload-rules && {3}\n"
        "then check with {1} --list-devices.",
        ControllerAccess::kRuleFileName, shellWord(program.string()), kLocalRuleFolder, triggerCommand());
}

std::string UdevRuleLinux::permissionSummary(const std::optional<std::filesystem::path>& installed) {
    if (installed) {
        return "This user may not open the Arden Q32. Its udev rule is installed, but it gives access only to the "
               "user of the active desktop session at this computer. If that is you, unplug the controller and plug "
               "it in again.";
    }
    return fmt::format(
        "This user may not open the Arden Q32: the udev rule {}, which gives the user at this computer's desktop "
        "access to it, is not installed. Install the Lumo Updater package, or run \"lumo-updater --list-devices\" "
        "in a terminal for the commands that install the rule by hand.",
        ControllerAccess::kRuleFileName);
}

}  // namespace Orv
