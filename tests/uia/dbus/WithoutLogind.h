#pragma once

#include "tests/uia/private-logind/PrivateLogind.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace Orv::UIA::Testing {

// The two ways a program finds no logind: no system bus at all, or a bus that logind is not on.
enum class eWithoutLogind { eNoSystemBus, eBusWithoutLogind };

// Points the system bus address where `how` says: at a socket that does not exist, or at a private
// bus of its own kept in `bus` (which must outlive the test's use of the bus).
inline void systemWithoutLogind(eWithoutLogind how, std::optional<PrivateLogind>& bus) {
    if (how == eWithoutLogind::eNoSystemBus) {
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/lumo-test-system-bus", 1);
    } else {
        bus.emplace(PrivateLogind::eLogind::eNone);
        EXPECT_EQ(bus->failure(), "");
    }
}

}  // namespace Orv::UIA::Testing
