/*
 * Checks the Linux files installed with the program against the product ids in the code. The udev
 * rule file is split into its items and must give the desktop user access to the controller in
 * both of its modes and to nothing else; the text the program prints must equal that file, and the
 * metainfo must list the same two devices. A changed id therefore fails here until the files
 * follow.
 */
#include "app/access/ControllerAccess.h"
#include "keel2/ProductIds.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Orv {
namespace {

const std::string kLinuxDir = LUMO_DIST_LINUX_DIR;
// 73-seat-late.rules turns the uaccess tag into access for the desktop user; a rule sorting
// after it would tag the device too late.
constexpr int kSeatLateRuleNumber = 73;

// Binary mode keeps the bytes as they are for the exact comparison with ruleText(). A file that
// cannot be opened reads as empty text, which then fails the comparisons with the expected ids.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::vector<uint16_t> kControllerProductIds = {
    Keel2::kRuntimeProductId,
    Keel2::dfuModeProductIdOf(Keel2::kRuntimeProductId),
};

// One rule line as its "KEY OPERATOR VALUE" items, keyed by KEY and operator, e.g. "ATTR{idVendor}=="
// -> "3a71".
std::map<std::string, std::string> parseRuleLine(const std::string& line) {
    std::map<std::string, std::string> items;
    std::istringstream parts(line);
    std::string part;
    // Splits at each comma, inside quotes too, so a value in the rule file must not contain one.
    while (std::getline(parts, part, ',')) {
        const size_t start = part.find_first_not_of(' ');
        const size_t quote = part.find('"');
        // An empty part has no non-space character, so the first test also keeps back() from being
        // called on an empty string. A bad item is reported and skipped, and the rest of the line
        // is still read.
        if (start == std::string::npos || quote == std::string::npos || part.back() != '"') {
            ADD_FAILURE() << "not a KEY OPERATOR \"VALUE\" item: '" << part << "' in " << line;
            continue;
        }
        std::string key = part.substr(start, quote - start);
        key.erase(key.find_last_not_of(' ') + 1);
        // Leaves out both quotes. For TAG+="uaccess" the quote is at 5 and the size is 14, which
        // gives 7 characters from position 6.
        items[key] = part.substr(quote + 1, part.size() - quote - 2);
    }
    return items;
}

TEST(UdevRule, EveryLineTagsOneProductIdOfTheControllerForTheDesktopUser) {
    // Takes the first two characters of the file name as its number. An equal number fails too,
    // because the order would then hang on the rest of the name.
    ASSERT_LT(std::stoi(std::string(ControllerAccess::kRuleFileName.substr(0, 2))), kSeatLateRuleNumber);
    std::istringstream lines(readFile(kLinuxDir + "/" + std::string(ControllerAccess::kRuleFileName)));
    std::set<std::string> products;
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        auto items = parseRuleLine(line);
        EXPECT_EQ(items["SUBSYSTEM=="], "usb") << line;
        EXPECT_EQ(items["ENV{DEVTYPE}=="], "usb_device") << "only the device has a node to open: " << line;
        EXPECT_EQ(items["ATTR{idVendor}=="], fmt::format("{:04x}", Keel2::kVendorId)) << line;
        EXPECT_EQ(items["TAG+="], "uaccess") << line;
        // Looking up a missing key adds it, so the four lookups above are always counted. The
        // fifth item has to be the product id: anything else in its place puts an empty string
        // into products, and the comparison at the end fails.
        EXPECT_EQ(items.size(), 5u) << "nothing else, such as a MODE that opens the node to everyone: " << line;
        products.insert(items["ATTR{idProduct}=="]);
    }
    std::set<std::string> expected;
    for (uint16_t id : kControllerProductIds) expected.insert(fmt::format("{:04x}", id));
    EXPECT_EQ(products, expected) << "run-time and DFU mode, and nothing else";
}

TEST(UdevRule, TheProgramPrintsTheRuleFileAsItIs) {
    EXPECT_EQ(ControllerAccess::ruleText(), readFile(kLinuxDir + "/" + std::string(ControllerAccess::kRuleFileName)));
}

TEST(Metainfo, ASoftwareCentreOffersTheProgramForTheControllerInEitherMode) {
    const std::string metainfo = readFile(kLinuxDir + "/com.corvanta.LumoUpdater.metainfo.xml");
    std::set<std::string> modaliases;
    // Searching on from at + 1 finds the next opening tag and not the same one again.
    for (size_t at = metainfo.find("<modalias>"); at != std::string::npos; at = metainfo.find("<modalias>", at + 1)) {
        const size_t start = at + std::string("<modalias>").size();
        modaliases.insert(metainfo.substr(start, metainfo.find("</modalias>", start) - start));
    }
    std::set<std::string> expected;
    // Modaliases write ids in capitals, unlike the udev attributes: 0x00ab becomes 00AB here and
    // 00ab in the rule. The d* at the end accepts any device release.
    for (uint16_t id : kControllerProductIds)
        expected.insert(fmt::format("usb:v{:04X}p{:04X}d*", Keel2::kVendorId, id));
    EXPECT_EQ(modaliases, expected);
}

}  // namespace
}  // namespace Orv
