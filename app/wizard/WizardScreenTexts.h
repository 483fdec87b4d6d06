#pragma once

#include <string_view>

namespace Orv::WizardScreenTexts {

// Texts of the wizard's moments within a screen, with the placeholders of WizardMessages (%1% the
// device name).
constexpr std::string_view kSwitching = "Switching the %1% into update mode\u2026";
constexpr std::string_view kRetrying = "Looking for the %1% in update mode\u2026";
constexpr std::string_view kStillNotInUpdateMode =
    "Your %1% is still not in firmware update mode. Please unplug it from USB, plug it in again, wait until its "
    "lights are on and click RETRY.";
constexpr std::string_view kNoAccess =
    "Your %1% is plugged in, but this user may not open it. When it can be opened, click RESCAN.";
// The progress of the download, in whole percent.
constexpr std::string_view kProgress = "%1% %%";

}  // namespace Orv::WizardScreenTexts
