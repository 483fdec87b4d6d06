#include "uia/clipboard/Clipboard.h"
#include "uia/window/WindowSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Orv::UIA {
namespace {

// One step on the clipboard, applied in order, and what it holds after it. A step puts text when
// `text` is set, else the file list.
struct tStep {
    const char* name;
    std::optional<std::string> text;
    std::vector<std::string> files;
    // Expected return of the put; when false, the two fields below repeat what the step before
    // left.
    bool put;
    std::string textAfter;
    std::vector<std::string> filesAfter;
};

// An absolute path of the system the test runs on, in the temporary folder.
std::string temporaryPath(std::string_view name) {
    const std::u8string folder = std::filesystem::temp_directory_path().u8string();
    return std::string(folder.begin(), folder.end()) + "/" + std::string(name);
}

TEST(HeadlessClipboardTest, HoldsWhatWasPutLast) {
    ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eHeadless));
    Clipboard* clipboard = Clipboard::current();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_FALSE(clipboard->ownsClipboard()) << "nothing put up yet";
    EXPECT_EQ(clipboard->getText(), "");

    const std::vector<std::string> files = {temporaryPath("a b"), temporaryPath("Grüße")};
    const std::vector<tStep> steps = {
        {"text", "Grüße 日本", {}, true, "Grüße 日本", {}},
        {"files replace text", std::nullopt, files, true, "", files},
        {"relative path refused", std::nullopt, {temporaryPath("a"), "b"}, false, "", files},
        {"invalid UTF-8 refused", std::nullopt, {temporaryPath("\xff")}, false, "", files},
        {"invalid UTF-8 left out of text",
         "a\xff"
         "b",
         {},
         true,
         "ab",
         {}},
        {"empty text", "", {}, true, "", {}},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.text ? clipboard->putText(*step.text) : clipboard->putFileList(step.files), step.put);
        EXPECT_TRUE(clipboard->ownsClipboard());
        EXPECT_EQ(clipboard->getText(), step.textAfter);
        EXPECT_EQ(clipboard->getFileList(), step.filesAfter);
    }
    WindowSystem::stop();
    EXPECT_EQ(Clipboard::current(), nullptr);
}

}  // namespace
}  // namespace Orv::UIA
