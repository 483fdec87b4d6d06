#pragma once

#include <cstdint>

namespace Orv::Keel2 {

// The maker's USB vendor id.
constexpr uint16_t kVendorId = 0x3A71;

// The Arden Q32 in run-time mode. Its low four bits are 0; in DFU mode the controller reports
// the same id with the low four bits 2.
constexpr uint16_t kRuntimeProductId = 0x0A30;

// A product whose filter also accepts the next product id (an older and a newer hardware
// revision of the same product report these two ids).
constexpr uint16_t kPairedProductId = 0x0B10;

constexpr uint16_t runtimeProductIdOf(uint16_t productId) { return productId & 0xFFF0; }
constexpr uint16_t dfuModeProductIdOf(uint16_t productId) { return static_cast<uint16_t>((productId & 0xFFF0) | 2); }

static_assert((kRuntimeProductId & 0x000F) == 0, "the DFU-mode id is derived from the low four bits");

}  // namespace Orv::Keel2
