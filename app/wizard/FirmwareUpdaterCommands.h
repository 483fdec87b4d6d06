#pragma once

#include <cstdint>

namespace Orv::FirmwareUpdaterCommands {

// The commands the updater's application answers besides the layer's own; the wizard's About
// links run the two help commands.
constexpr int32_t kShowAbout = 30003;
constexpr int32_t kOpenKnowledgeBase = 40000;
constexpr int32_t kOpenWebSite = 40001;

}  // namespace Orv::FirmwareUpdaterCommands
