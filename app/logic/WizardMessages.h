#pragma once

#include "keel2/DfuHostCause.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orv {

// The wizard's message texts, with their placeholders in the style of Boost.Format: %1% the
// device name, %2% the update result, %3% the product name. Every front end shows these texts.
namespace WizardMessages {
constexpr std::string_view kDeviceName = "Arden Q32";
constexpr std::string_view kProductName = "Lumo Updater";

constexpr std::string_view kConnect = "Please connect your %1% and click RESCAN.";
constexpr std::string_view kNoNewerFirmware = "Currently there is no newer firmware for your %1%.";
constexpr std::string_view kUpdateAvailable =
    "A firmware update is available for your %1%. To update the firmware now, click UPDATE. To update the "
    "firmware later, click QUIT.";
constexpr std::string_view kUpdating =
    "Please stand by while your %1% is being updated and do not disconnect it from USB.";
constexpr std::string_view kRetry =
    "Your %1% failed to boot into firmware update mode and could not be properly updated. To boot your %1% into "
    "firmware update mode, please power-cycle it and click RETRY.";
// The switch failed on the host's side, not the controller's: %2% is the request's error number.
constexpr std::string_view kInterfaceBusy =
    "Your %1% could not be switched into firmware update mode: another program is using its firmware update "
    "interface (error %2%). Please quit the program that uses your %1% and click RETRY.";
constexpr std::string_view kNotPermitted =
    "Your %1% could not be switched into firmware update mode: this program is not permitted to use its firmware "
    "update interface (error %2%). Please ask your system administrator for access and click RETRY.";
constexpr std::string_view kFinished = "The firmware of your %1% was successfully updated.";
constexpr std::string_view kError =
    "An error occurred while updating your %1% (error %2%). Please disconnect the %1%, unpower it and quit the %3%. "
    "Then reconnect the %1%, restart %3% and try performing the update again. Alternatively contact the Orv "
    "Technical Support.";
constexpr std::string_view kWaitingForReboot = "Update successful, waiting for reboot...";
constexpr std::string_view kLongReconnect =
    "Your device is taking a long time to reconnect, would you like to try for another 5 min?\u201C";
constexpr std::string_view kQuitDuringUpdate =
    "An update is currently in progress. Interrupting the update process may damage the device.\nDo you really "
    "want to quit ?";

// The text with every placeholder filled; the names are this program's unless others are given.
std::string format(std::string_view text, int32_t updateResult = 0, std::string_view deviceName = kDeviceName,
                   std::string_view productName = kProductName);

// Why the switch into firmware update mode failed: the host's cause when there is one that a
// person can act on, else the power-cycle text.
std::string switchFailed(const Keel2::DfuHostCause& cause, std::string_view deviceName = kDeviceName,
                         std::string_view productName = kProductName);
// The host's cause of a failed update as a sentence of its own.
std::string cause(const Keel2::DfuHostCause& cause);
}  // namespace WizardMessages

}  // namespace Orv
