/*
 * Puts text and file lists one after another on the headless window system's single clipboard and
 * checks what it holds after each put. The steps share that clipboard, so their order matters: a
 * refused put is judged by the list an earlier step left there.
 */
#include "uia/clipboard/Clipboard.h"
#include "uia/window/WindowSystem.h"

#include <gtest/gtest.h>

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

TEST(HeadlessClipboardTest, HoldsWhatWasPutLast) {
    ASSERT_TRUE(WindowSystem::start(eWindowSystemKind::eHeadless));
    Clipboard* clipboard = Clipboard::current();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_FALSE(clipboard->ownsClipboard()) << "nothing put up yet";
    EXPECT_EQ(clipboard->getText(), "");

    const std::vector<tStep> steps = {
        {"text", "Grüße 日本", {}, true, "Grüße 日本", {}},
        {"files replace text", std::nullopt, {"/tmp/a b", "/tmp/Grüße"}, true, "", {"/tmp/a b", "/tmp/Grüße"}},
        {"relative path refused", std::nullopt, {"/tmp/a", "b"}, false, "", {"/tmp/a b", "/tmp/Grüße"}},
        {"invalid UTF-8 refused", std::nullopt, {"/tmp/\xff"}, false, "", {"/tmp/a b", "/tmp/Grüße"}},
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
        // Empty text still counts as set, so the last step reaches putText instead of putting an
        // empty file list.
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
