// Xft.dpi as Xlib's resource manager finds it in a resource text, with only the lines that can
// name it ever reaching Xlib: the text is another program's, and Xlib would follow its "#include"
// lines to any file. (The values themselves are checked by the session suite, through the server.)
// Beside it, the whole-number scale a desktop gives in GDK_SCALE.
#include "uia/platform/x11/X11ResourceDpi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA::DETAIL {
namespace {

TEST(X11ResourceDpi, OnlyLinesThatCanNameXftDpiCountAndTheMostSpecificWins) {
    const std::filesystem::path included = std::filesystem::path(testing::TempDir()) / "included-resources";
    std::ofstream(included) << "Xft.dpi: 192\n";
    struct tCase {
        const char* name;
        std::string resources;
        std::optional<int32_t> dpi;
    };
    const std::vector<tCase> cases = {
        {"an include is not followed", "#include \"" + included.string() + "\"\n", X11ResourceDpi::kDefaultDpi},
        {"an include before a line of its own", "#include \"" + included.string() + "\"\nXft.dpi: 120\n", 120},
        {"a comment", "! Xft.dpi: 192\nXft.dpi: 120\n", 120},
        {"other resources around it", "Xcursor.theme: a:b\nXft.dpi: 120\nXft.hinting: 1\n", 120},
        {"the full name beats a wildcard after it", "Xft.dpi: 144\n*dpi: 120\n", 144},
        {"the full name beats a wildcard before it", "*dpi: 120\nXft.dpi: 144\n", 144},
        {"a class name", "Xft.Dpi: 120\n", 120},
        {"a line continued", "Xft.dpi: 1\\\n44\n", 144},
        {"the best line has a bad value", "*dpi: 120\nXft.dpi: 12x\n", std::nullopt},
        {"a name Xft.dpi cannot match", "Xft.dpi.extra: 192\nOther.dpi: 192\n", X11ResourceDpi::kDefaultDpi},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(X11ResourceDpi::fromResources(c.resources), c.dpi);
    }
    std::filesystem::remove(included);
}

TEST(X11ResourceDpi, AWholeNumberDesktopScaleStandsForItsMultipleOf96Dpi) {
    struct tCase {
        const char* scale;
        std::optional<int32_t> dpi;
    };
    const tCase cases[] = {
        {"1", 96},           {"2", 192},           {"10", 960},           {"11", std::nullopt},
        {"0", std::nullopt}, {"-2", std::nullopt}, {"1.5", std::nullopt}, {"2 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const tCase& c : cases) {
        EXPECT_EQ(X11ResourceDpi::fromScale(c.scale), c.dpi) << "\"" << c.scale << "\"";
    }
}

}  // namespace
}  // namespace Orv::UIA::DETAIL
