/*
 * Turns the program's arguments into a CommandLine value, or into one sentence saying why they are
 * not understood, and builds the text for a bad command line and for --help. Parsing goes in two
 * stages: a loop reads the arguments from left to right into the fields, then a row of checks
 * rejects combinations that make no sense together. Because those checks wait until the loop is
 * done, the order in which options are given does not matter to them. The first problem met ends
 * the parse, so only one error is reported. The help text takes the length of the unattended wait
 * from ConsoleUpdater; the rest of it is written out by hand.
 */
#include "app/console/CommandLine.h"

#include "app/console/ConsoleUpdater.h"

#include <charconv>
#include <chrono>

namespace Orv {

namespace {

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that does not scan the rest of the string. A single dash does not count: "-5" can still be taken
// as a value, while "--" itself counts as an option.
bool isOption(const std::string& argument) { return argument.rfind("--", 0) == 0; }

}  // namespace

// The first element is already read as an option, so the caller must leave out the program's name.
// `error` is written only on failure and keeps its old content on success; the returned optional
// is what tells the two apart. When an option that takes a value is repeated, the last one wins,
// except --simulate, which adds a controller each time.
std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    // Kept apart from the field because --time-scale 1 leaves timeScale at its default of 1.0, and
    // the check after the loop must still notice that the option was given.
    bool timeScaleGiven = false;
    // eWizard doubles as "no action given yet", so the first action replaces it. Repeating the
    // same action is accepted, while --console followed by --version fails and the message names
    // --version, the later one.
    auto setAction = [&](eAction action, const std::string& option) {
        if (line.action != eAction::eWizard && line.action != action) {
            error = option + " cannot be combined with the other action given";
            return false;
        }
        line.action = action;
        return true;
    };
    // The index is also moved on inside the body, by value() and by --simulate, when they use up
    // the following argument.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Splits at the first "=" only: --serial=a=b gives the option --serial and the value
        // "a=b". Without "=" find() returns npos and the whole argument is the option.
        std::string option = argument.substr(0, argument.find('='));
        std::optional<std::string> inlineValue;
        // The option is shorter than the argument only when there was a "=". With --serial= the
        // inline value is therefore present but empty, which differs from having none.
        if (option.size() < argument.size()) inlineValue = argument.substr(option.size() + 1);
        // The value of an option that needs one: after "=", or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            // Moves the loop's own index, so the value is not read again as an option; call this
            // at most once per option. A value that begins with "--" is not taken from the next
            // argument and has to be written after "=". `argument` still refers to the option,
            // since the reference was bound before the index moved.
            if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) return arguments[++i];
            error = option + " needs a value";
            return std::nullopt;
        };

        if (option == "--help" || option == "--version" || option == "--list-devices" || option == "--console" ||
            option == "--udev-rule") {
            // An inline value is refused rather than ignored, so --console=yes is an error.
            if (inlineValue) {
                error = option + " takes no value";
                return std::nullopt;
            }
            // The last branch stands for --list-devices. An option added to the condition above
            // needs its own branch here, or it would silently list the devices.
            eAction action = option == "--help"        ? eAction::eHelp
                             : option == "--version"   ? eAction::eVersion
                             : option == "--console"   ? eAction::eConsole
                             : option == "--udev-rule" ? eAction::eUdevRule
                                                       : eAction::eListDevices;
            // Parsing goes on after an action, --help included, so an unknown option later on the
            // line still makes the whole command line fail.
            if (!setAction(action, option)) return std::nullopt;
        } else if (option == "--simulate") {
            // A bare --simulate plugs in one controller with the defaults.
            std::string description;
            // value() is not used here because it reports a missing value as an error, and here a
            // missing value is allowed. In "--simulate --console" the description stays empty and
            // --console is read on the next round.
            if (inlineValue) {
                description = *inlineValue;
            } else if (i + 1 < arguments.size() && !isOption(arguments[i + 1])) {
                description = arguments[++i];
            }
            std::string descriptionError;
            auto config = Keel2::SimDeviceConfig::parse(description, descriptionError);
            if (!config) {
                // The parser's own message is prefixed with the description, so that with several
                // --simulate options it is clear which one was refused.
                error = "--simulate " + description + ": " + descriptionError;
                return std::nullopt;
            }
            line.simulated.push_back(*config);
        } else if (option == "--time-scale") {
            auto text = value();
            if (!text) return std::nullopt;
            double factor = 0;
            auto result = std::from_chars(text->data(), text->data() + text->size(), factor);
            // from_chars stops at the first character it cannot use and still reports success, so
            // the end pointer must be compared too: "10x" yields 10 but stops before the "x". An
            // empty text fails through the error code, and 0.5 through the lower limit.
            if (result.ec != std::errc() || result.ptr != text->data() + text->size() || factor < 1 || factor > 1e6) {
                error = "--time-scale needs a number from 1 to 1000000, got '" + *text + "'";
                return std::nullopt;
            }
            line.timeScale = factor;
            timeScaleGiven = true;
        } else if (option == "--scale") {
            auto text = value();
            if (!text) return std::nullopt;
            int32_t scale = 0;
            auto result = std::from_chars(text->data(), text->data() + text->size(), scale);
            // The same whole-text check as for --time-scale, on an integer: "1.5" yields 1, stops
            // at the point and is refused. The message below spells out the limits, so it has to
            // change together with kSmallestScale and kLargestScale.
            if (result.ec != std::errc() || result.ptr != text->data() + text->size() || scale < kSmallestScale ||
                scale > kLargestScale) {
                error = "--scale needs 1 or 2, got '" + *text + "'";
                return std::nullopt;
            }
            line.scale = scale;
        } else if (option == "--sim-log") {
            // An empty optional here means that value() has already filled in `error`, so
            // returning is enough.
            line.simLog = value();
            if (!line.simLog) return std::nullopt;
        } else if (option == "--usb-log" || option == "--replay") {
            // Must be a reference: the value is stored through it into the chosen field of `line`.
            auto& file = option == "--usb-log" ? line.usbLog : line.replay;
            file = value();
            if (!file) return std::nullopt;
        } else if (option == "--serial") {
            line.serial = value();
            if (!line.serial) return std::nullopt;
        } else if (option == "--skin") {
            line.skin = value();
            if (!line.skin) return std::nullopt;
        } else if (option == "--screenshot-dir") {
            line.screenshotDir = value();
            if (!line.screenshotDir) return std::nullopt;
        } else if (option == "--json" || option == "--yes" || option == "--all" || option == "--headless" ||
                   option == "--about" || option == "--click-through") {
            if (inlineValue) {
                error = option + " takes no value";
                return std::nullopt;
            }
            // Binds to the chosen field so that one assignment serves all six flags. The last
            // branch is --click-through, so a flag added to the condition above without a branch
            // here would set clickThrough.
            bool& flag = option == "--json"       ? line.json
                         : option == "--yes"      ? line.yes
                         : option == "--all"      ? line.all
                         : option == "--headless" ? line.headless
                         : option == "--about"    ? line.about
                                                  : line.clickThrough;
            flag = true;
        } else {
            // Arguments without dashes that no option took as a value end up here too. The whole
            // argument is shown, with any "=value" part.
            error = "unknown option " + argument;
            return std::nullopt;
        }
    }
    // Speeding up time or logging the simulator's requests makes sense only with simulated
    // controllers or a replayed log: real hardware must get its full pauses.
    if (line.replay && !line.simulated.empty()) {
        error = "--replay cannot be combined with --simulate";
        return std::nullopt;
    }
    // --replay does not satisfy this check: it was just refused together with --simulate, so a
    // replay always has an empty list here.
    if (line.simLog && line.simulated.empty()) {
        error = "--sim-log needs --simulate";
        return std::nullopt;
    }
    if (timeScaleGiven && line.simulated.empty() && !line.replay) {
        error = "--time-scale needs --simulate or --replay";
        return std::nullopt;
    }
    if (line.all && line.serial) {
        error = "--all cannot be combined with --serial";
        return std::nullopt;
    }
    // An unset action is still eWizard at this point, so --all on its own is refused as well.
    if (line.all && line.action != eAction::eConsole) {
        error = "--all needs --console";
        return std::nullopt;
    }
    // Tests whether a scale was given, not its value. If both options are present, the message
    // names --skin.
    if ((line.skin || line.scale) && line.action != eAction::eWizard) {
        error = line.skin ? "--skin is for the window" : "--scale is for the window";
        return std::nullopt;
    }
    // Screenshots and clicks come from the program only where nobody sees the window.
    const bool offScreenOnly = line.screenshotDir || line.about || line.clickThrough;
    // Comes before the check for --headless, so "--console --about" is told that the option is for
    // the window, not that --headless is needed, which would not help.
    if ((line.headless || offScreenOnly) && line.action != eAction::eWizard) {
        error = "--headless, --screenshot-dir, --about and --click-through are for the window";
        return std::nullopt;
    }
    // The rule goes one way: --headless alone is fine, the other three depend on it.
    if (offScreenOnly && !line.headless) {
        error = "--screenshot-dir, --about and --click-through need --headless";
        return std::nullopt;
    }
    return line;
}

// Gives two lines, each ended by a newline, for example "lumo-updater: --serial needs a value" and
// then the pointer to --help.
std::string CommandLine::badCommandLine(const std::string& error) {
    return "lumo-updater: " + error + "\nsee lumo-updater --help\n";
}

std::string CommandLine::usage() {
    // The usual "Usage:" and "  or:" lines, which the man page is made from; a line that ends in
    // a colon starts a section of its own there.
    const auto unattendedMinutes =
        std::chrono::duration_cast<std::chrono::minutes>(ConsoleUpdater::kUnattendedRebootWait).count();
    // The adjacent literals are joined into one before the "+" inserts the minutes, currently 10,
    // as a string between two blocks. The exit codes, unlike the minutes, are typed out, so a
    // change to ConsoleUpdater's constants has to be repeated here.
    return "Usage: lumo-updater [--skin DIR] [--scale N]\n"
           "  or:  lumo-updater --console [--yes] [--json] [--serial TEXT | --all]\n"
           "  or:  lumo-updater --list-devices\n"
           "  or:  lumo-updater --headless [--scale N] [--screenshot-dir DIR] [--about] [--click-through]\n"
           "  or:  lumo-updater --udev-rule | --version | --help\n"
           "Brings the firmware of an Arden Q32 controller up to the revision this program carries.\n"
           "Without an action it opens the update wizard, in a window when a display can be opened.\n"
           "\n"
           "  --console        update from the terminal, without a window\n"
           "  --yes            update without asking\n"
           "  --json           one JSON object per line instead of text\n"
           "  --serial TEXT    the controller to update when several are plugged in\n"
           "  --all            update every controller plugged in that needs it, one after the other\n"
           "  --list-devices   list the USB, HID and DFU interfaces seen, with their identity, and say\n"
           "                   which one is the controller and why one cannot be opened\n"
           "  --udev-rule      print the udev rule that lets the user at the desktop open the\n"
           "                   controller without root (the package installs it)\n"
           "  --skin DIR       take the wizard's pictures, stylesheets and fonts from DIR where it has\n"
           "                   them (also $LUMO_UPDATER_SKIN, or ~/.local/share/lumo-updater/skin)\n"
           "  --headless       keep the wizard's window off-screen\n"
           "  --scale N        draw the window at scale 1 or 2 instead of the desktop's (2 where\n"
           "                   Xft.dpi is 144 or more, or GDK_SCALE is 2)\n"
           "  --screenshot-dir DIR  save a PNG of the off-screen window in DIR each time its screen\n"
           "                   changes, named after the screen\n"
           "  --about          show the About overlay at start\n"
           "  --click-through  click UPDATE where it is offered, FINISH where it is shown (which offers\n"
           "                   the next controller that needs an update), and end on the next screen\n"
           "                   that waits (for a click, or for the controller to come back)\n"
           "  --version        print the program's version\n"
           "  --help           print this help\n"
           "\n"
           "Unattended runs:\n"
           "  Without a terminal on standard input nobody is asked: --console updates only with --yes,\n"
           "  and then waits for a controller that is slow to come back after the update for up to\n"
           "  " +
           std::to_string(unattendedMinutes) +
           " minutes in all before it gives up (exit code 1).\n"
           "\n"
           "Exit codes:\n"
           "  0 updated, 1 update failed, 2 nothing to do (up to date, or declined),\n"
           "  3 no controller found, 64 bad command line, 74 the window's display went away.\n"
           "  With --all: 0 when every controller that needed an update got it, 1 when any update\n"
           "  failed, 2 when none was updated (each up to date, or declined), 3 when none is plugged in.\n"
           "\n"
           "Trying the program without a controller:\n"
           "  --simulate SPEC  plug in a simulated controller (repeatable); SPEC is a comma-separated\n"
           "                   list of serial=TEXT revision=N variant=TEXT|- transfer=N poll=MS busy=N\n"
           "                   mode=runtime|dfu|dfu-error (dfu-error: in DFU mode, left in dfuERROR)\n"
           "                   tolerant=0|1 detach-timeout=N reboot-ms=N after-revision=N\n"
           "                   alt-settings=N (N alternate settings in DFU mode, the functional\n"
           "                   descriptor after the last)\n"
           "                   fault=NAME[@BLOCK[:MS]] with NAME one of\n"
           "                     detach-fails        DFU_DETACH is refused\n"
           "                     detach-gone         leaves the bus before DFU_DETACH's status stage\n"
           "                     no-will-detach      waits for a bus reset after detach and manifestation\n"
           "                     no-dfu-return       never comes back in DFU mode\n"
           "                     dfu-new-serial      comes back in DFU mode with another serial number\n"
           "                     dfu-no-serial       reports no serial number in DFU mode\n"
           "                     status-error@BLOCK  reports errWRITE after that block\n"
           "                     dnload-timeout@BLOCK  never answers that block\n"
           "                     vanish@BLOCK        leaves the bus for good at that block\n"
           "                     strict-poll         stalls a GETSTATUS sent before bwPollTimeout ran out\n"
           "                     manifest-at-once    manifests at once and answers dfuIDLE (tolerant)\n"
           "                     manifest-error      manifestation ends in dfuERROR\n"
           "                     no-runtime-return   never comes back after manifestation or reset\n"
           "                     runtime-new-serial  comes back with another serial number\n"
           "                     variant-short       answers the variant request with 3 bytes\n"
           "                     bad-string-length   a string descriptor whose bLength is 1\n"
           "                     interface-busy      another program holds the DFU interface: its claim fails\n"
           "                     late-status@BLOCK:MS  answers the status after that block MS ms late\n"
           "                                         (at most 5000: erasing)\n"
           "                     busy-forever        answers dfuDNBUSY to every status after a block\n"
           "                     short-status        answers GETSTATUS with 4 of its 6 bytes\n"
           "                     manifest-silent     answers nothing while it manifests, until a bus reset\n"
           "                                         (neither tolerant nor detaching by itself)\n"
           "                     no-access           this user may not open it (its device node is closed)\n"
           "  --time-scale N   run every pause and time-out N times faster (with --simulate or --replay)\n"
           "  --sim-log FILE   write the simulator's request log to FILE (with --simulate)\n"
           "  --usb-log FILE   write every USB request and its answer to FILE, to be sent with a report\n"
           "  --replay FILE    play a log written by --usb-log back instead of the USB bus\n";
}

}  // namespace Orv
