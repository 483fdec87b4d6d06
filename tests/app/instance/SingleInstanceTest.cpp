/*
 * Runs this test process as the running instance and starts the probe as a second process beside
 * it, to check what the second start hands over. The parameterised test takes its arguments and
 * the expected event from a table, lets the application's loop run until the window is raised, and
 * then compares what was recorded. Paths in the table are markers that are resolved when the test
 * runs, inside the private folder.
 */
#include "app/instance/SingleInstance.h"
#include "uia/app/EventCodes.h"

#include "../PrivateRuntimeFolder.h"
#include "ProbeProcess.h"
#include "RunningInstance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Orv::Testing {
namespace {

// Registered during static initialisation, before the tests run, so the private folder is set up
// ahead of the first fixture. GoogleTest takes ownership of the object.
[[maybe_unused]] testing::Environment* const g_runtimeFolder =
    testing::AddGlobalTestEnvironment(new PrivateRuntimeFolder);

// The private folder as the program names it: UTF-8, in the system's own separators.
std::string inFolder(const std::string& name = {}) {
    std::filesystem::path folder = std::filesystem::path(PrivateRuntimeFolder::path);
    if (!name.empty()) folder /= name;
    // u8string gives char8_t text in C++20, so the bytes are copied over into a plain string.
    const std::u8string text = folder.lexically_normal().u8string();
    return std::string(text.begin(), text.end());
}

struct HandOverCase {
    const char* name;
    std::vector<std::string> arguments;  // after the program name
    bool fromFolder;                     // the second start runs in the private folder
    uint32_t event;                      // 0: none, only raised
    std::string text;
};

class SingleInstanceHandOver : public SingleInstanceTest, public testing::WithParamInterface<HandOverCase> {};

TEST_P(SingleInstanceHandOver, SecondProcessHandsItsArgumentOverAndEnds) {
    const HandOverCase& c = GetParam();
    std::ofstream(std::filesystem::path(PrivateRuntimeFolder::path) / "update.bin") << "image";
    // Replaces "@file" and "@folder" by real paths and leaves other text as it is. It serves both
    // the arguments and the expected text, so the two sides are built the same way.
    auto named = [](const std::string& text) {
        return text == "@file" ? inFolder("update.bin") : text == "@folder" ? inFolder() : text;
    };
    std::vector<std::string> arguments{kAppId, "0"};
    for (const std::string& argument : c.arguments) arguments.push_back(named(argument));
    ProbeProcess second(arguments, c.fromFolder ? PrivateRuntimeFolder::path : "");
    // The loop must run before finish: finish blocks this thread until the probe ends, and the
    // probe needs the loop to answer it.
    runUntilRaised();
    EXPECT_EQ(second.finish(), "other instance\n");

    EXPECT_EQ(app->raised, 1);
    // Without something to open, the second start still raises the window but delivers no event.
    if (c.event == 0) {
        EXPECT_TRUE(app->received.empty());
        return;
    }
    ASSERT_EQ(app->received.size(), 1u);
    EXPECT_EQ(app->received[0].event, c.event);
    EXPECT_EQ(app->received[0].text, named(c.text));
}

// RelativeFile passes "update.bin" from within the private folder and expects the full path, so
// the name has to be resolved against the second start's working folder, not this process's. The
// text "a#b\nc" is neither a file nor a URI and must be dropped.
INSTANTIATE_TEST_SUITE_P(Arguments, SingleInstanceHandOver,
                         testing::Values(HandOverCase{"File", {"@file"}, false, UIA::eOpenFile, "@file"},
                                         HandOverCase{"RelativeFile", {"update.bin"}, true, UIA::eOpenFile, "@file"},
                                         HandOverCase{"Folder", {"@folder"}, false, UIA::eOpenFile, "@folder"},
                                         HandOverCase{"Uri",
                                                      {"https://ardenaudio.example/kb?q=q32#dfu"},
                                                      false,
                                                      UIA::eOpenText,
                                                      "https://ardenaudio.example/kb?q=q32#dfu"},
                                         HandOverCase{"NoArgument", {}, false, 0, ""},
                                         HandOverCase{"NeitherFileNorUri", {"a#b\nc"}, false, 0, ""}),
                         [](const testing::TestParamInfo<HandOverCase>& info) { return info.param.name; });

// The loop is not run here, so the probe has to end without being served by this process, and it
// reports itself as a first instance.
TEST_F(SingleInstanceTest, ModeOneWithoutAnArgumentLeavesTheRunningInstanceAlone) {
    ProbeProcess second({kAppId, "1"});
    EXPECT_EQ(second.finish(), "first instance\n");
    EXPECT_EQ(app->raised, 0);
}

}  // namespace
}  // namespace Orv::Testing
