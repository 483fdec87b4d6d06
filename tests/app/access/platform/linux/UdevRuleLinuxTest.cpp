/*
 * Checks the texts that tell a Linux user why access to the controller is denied and what to do
 * about it. The path of the installed rule, or nullopt when there is none, picks between advice to
 * install the rule and advice about the desktop session. The long reason carries commands to
 * paste, the short summary has none. The tests look for fragments, so the wording around them may
 * change.
 */
#include "app/access/platform/linux/UdevRuleLinux.h"

#include <gtest/gtest.h>

#include <string>

namespace Orv {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(UdevRuleLinux, WithoutTheRuleTheReasonGivesTheCommandThatInstallsIt) {
    const std::string reason = UdevRuleLinux::permissionReason("/usr/bin/lumo-updater", std::nullopt);
    EXPECT_TRUE(contains(reason, "the udev rule 70-lumo-updater.rules")) << reason;
    EXPECT_TRUE(contains(reason, "is not installed")) << reason;
    // The order of the command counts: the rule file is written, udev reloads its rules, and the
    // trigger then applies them to a controller that is already plugged in. The write goes through
    // sudo tee because a plain redirection would be opened by the user's own shell, without root's
    // rights.
    EXPECT_TRUE(contains(reason,
                         "/usr/bin/lumo-updater --udev-rule | sudo tee /etc/udev/rules.d/70-lumo-updater.rules "
                         ">/dev/null && sudo udevadm control --reload-rules && sudo udevadm trigger "
                         "--subsystem-match=usb --attr-match=idVendor=3a71\n"))
        << reason;
}

TEST(UdevRuleLinux, WithTheRuleInstalledTheReasonSaysWhoItServes) {
    const std::string reason =
        UdevRuleLinux::permissionReason("/usr/bin/lumo-updater", "/usr/lib/udev/rules.d/70-lumo-updater.rules");
    EXPECT_TRUE(contains(reason, "The udev rule /usr/lib/udev/rules.d/70-lumo-updater.rules is installed")) << reason;
    EXPECT_TRUE(contains(reason, "active desktop session")) << reason;
    EXPECT_TRUE(contains(reason, "sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=3a71")) << reason;
    EXPECT_FALSE(contains(reason, "--udev-rule")) << "nothing to install: " << reason;
}

// The wizard's panel holds a few lines: its summary names what is missing and where the commands
// are, never a path or a command line of its own.
TEST(UdevRuleLinux, TheWizardsSummaryIsShortAndPointsToTheCommands) {
    const std::string missing = UdevRuleLinux::permissionSummary(std::nullopt);
    const std::string installed = UdevRuleLinux::permissionSummary("/usr/lib/udev/rules.d/70-lumo-updater.rules");
    EXPECT_TRUE(contains(missing, "the udev rule 70-lumo-updater.rules")) << missing;
    EXPECT_TRUE(contains(missing, "\"lumo-updater --list-devices\"")) << missing;
    EXPECT_TRUE(contains(installed, "active desktop session")) << installed;
    for (const std::string& summary : {missing, installed}) {
        // The installed summary is given a full rule path, so a slash here would show that the
        // path had leaked into the text.
        EXPECT_FALSE(contains(summary, "/")) << summary;
        EXPECT_FALSE(contains(summary, "sudo")) << summary;
        EXPECT_LE(summary.size(), 300u) << summary;
    }
}

// The program's own path goes into a command the user pastes into a shell: it must stay one word
// whatever it holds.
TEST(UdevRuleLinux, TheProgramPathStaysOneShellWord) {
    struct Case {
        const char* program;
        const char* inCommand;
    };
    // The two spaces in front and the option behind pin both ends of the word. A plain path stays
    // unquoted; a space or $( puts it in single quotes, where the shell expands nothing. A single
    // quote cannot stand inside those, so it closes them, adds \' and opens them again: it's
    // becomes 'it'\''s'.
    const Case cases[] = {
        {"/home/ann/build/app/lumo-updater", "  /home/ann/build/app/lumo-updater --udev-rule |"},
        {"/home/ann/my tools/lumo-updater", "  '/home/ann/my tools/lumo-updater' --udev-rule |"},
        {"/tmp/$(reboot)/lumo-updater", "  '/tmp/$(reboot)/lumo-updater' --udev-rule |"},
        {"/tmp/it's;rm/lumo-updater", "  '/tmp/it'\\''s;rm/lumo-updater' --udev-rule |"},
    };
    for (const Case& c : cases) {
        const std::string reason = UdevRuleLinux::permissionReason(c.program, std::nullopt);
        EXPECT_TRUE(contains(reason, c.inCommand)) << c.program << "\n" << reason;
    }
}

}  // namespace
}  // namespace Orv
