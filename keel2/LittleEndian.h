#pragma once

#include "gp/common/LittleEndian.h"

namespace Orv::Keel2 {

// USB records carry their multi-byte fields little-endian, whatever the host's byte order.
namespace LittleEndian = GP::LittleEndian;

}  // namespace Orv::Keel2
