#include "gp/notify/DeviceInterfaceClasses.h"
#include "gp/notify/DeviceInterfacePath.h"
#include "keel2/ControllerMatch.h"

#include <gtest/gtest.h>

namespace Orv::Keel2 {
namespace {

// A DFU interface path of the controller on a port.
std::wstring pathOn(const std::string& location) {
    GP::DeviceInterfacePath path;
    path.vendorId = 0x3a71;
    path.productId = 0x0a32;
    path.location = location;
    path.interfaceNumber = 0;
    path.interfaceClass = GP::kVendorDfuInterfaceClass;
    const std::string text = path.format();
    return std::wstring(text.begin(), text.end());
}

TEST(ControllerMatch, BySerialNumberElseByItsPortAlone) {
    const std::vector<ControllerMatch::tCandidate> found = {
        {pathOn("bus001-port2"), "AQ32-0002"}, {pathOn("bus001-port1"), ""}, {pathOn("bus001-port3"), "AQ32-0001"}};
    struct Case {
        const char* serial;
        const char* location;
        std::vector<ControllerMatch::tCandidate> candidates;
        std::optional<std::wstring> chosen;
    };
    const Case cases[] = {
        // The serial number wins wherever the controller stands.
        {"AQ32-0001", "bus001-port1", found, pathOn("bus001-port3")},
        // No candidate with it: the one on the port, whatever serial number it reports.
        {"AQ32-0009", "bus001-port2", found, pathOn("bus001-port2")},
        {"AQ32-0001", "bus001-port1", {found[0], found[1]}, pathOn("bus001-port1")},
        {"", "bus001-port1", found, pathOn("bus001-port1")},
        // Never one on another port; two on the port cannot be told apart.
        {"AQ32-0009", "bus001-port4", found, std::nullopt},
        {"AQ32-0009", "bus001-port1", {found[1], {pathOn("bus001-port1"), "AQ32-0003"}}, std::nullopt},
        // A serial number alone (the user's choice): only that one.
        {"AQ32-0009", "", found, std::nullopt},
        {"AQ32-0002", "", found, pathOn("bus001-port2")},
        // Nothing known: the first one found.
        {"", "", found, pathOn("bus001-port2")},
        {"", "", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.serial << " " << c.location);
        auto chosen = ControllerMatch(c.serial, c.location).choose(c.candidates);
        ASSERT_EQ(chosen.has_value(), c.chosen.has_value());
        if (chosen) {
            EXPECT_TRUE(chosen->path == *c.chosen);
        }
    }
}

}  // namespace
}  // namespace Orv::Keel2
