/*
 * Checks the console's input and output when the standard streams are not a console. Each test
 * swaps a stream for a pipe, a file or the null device through RedirectedStandardStream, which
 * takes over the handle and restores the stream at the end of its scope. The code under test must
 * therefore run inside that scope, and the written file is read only after it.
 */
#include "app/console/IConsoleOutput.h"
#include "app/console/StandardConsole.h"
#include "app/console/StandardConsoleMode.h"
#include "app/console/TextConsoleOutput.h"
#include "tests/app/console/ConsoleRun.h"
#include "tests/app/console/platform/win32/RedirectedStandardStream.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

namespace Orv::Testing {
namespace {

constexpr uint32_t kImageSize = 51148;
// The integer step is 51148 / 100 = 511 bytes, so the loop reports 0, 511 and so on up to 51100
// and stops short of the full size.
constexpr uint32_t kTicks = 100;

// Standard input from a pipe holding `text`, as a script gives its answers.
HANDLE pipeHolding(const std::string& text) {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    EXPECT_TRUE(::CreatePipe(&read, &write, nullptr, 0));
    DWORD written = 0;
    // Nothing reads yet, so the text must fit the pipe's buffer, or this write would wait forever.
    EXPECT_TRUE(::WriteFile(write, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    ::CloseHandle(write);
    // With the writing end closed, the reader meets the end of the input after the text. The
    // caller owns the returned handle.
    return read;
}

// The calls use up the input in order, so moving one changes what the later ones read. The first
// two answers are the opposite of the default passed in, which shows that they come from the text:
// "  YES " gives true despite blanks and capitals, and "n" gives false after "maybe" is skipped.
TEST(StandardConsoleWin32, AnswersComeFromARedirectedStandardInput) {
    RedirectedStandardStream in(STD_INPUT_HANDLE, kStandardInput, pipeHolding("  YES \r\nmaybe\r\nn\r\n\r\nq\r\n"));
    std::unique_ptr<IConsoleInput> input = makeStandardConsoleInput();
    EXPECT_FALSE(input->isInteractive()) << "a pipe is nobody at a console";
    EXPECT_TRUE(input->readYesNo(false));
    EXPECT_FALSE(input->readYesNo(true)) << "a line that is no answer is read past";
    EXPECT_TRUE(input->readYesNo(true)) << "an empty line takes the default";
    EXPECT_FALSE(input->readRetry());
    EXPECT_TRUE(input->readYesNo(true)) << "the end of the input takes the default";
    EXPECT_FALSE(input->readRetry()) << "the end of the input quits";
}

// Standard output that is no console (a file, a pipe, or the null device, which the C runtime
// takes for a terminal) is left as it is and gets plain progress lines: no carriage return that
// redraws and no control sequence.
struct OutputCase {
    const char* name;
    // A function, because the parameters are built when the tests are registered, before the test
    // that uses the handle runs.
    std::function<HANDLE()> open;
    bool readBack;
};

class StandardOutputNotAConsole : public testing::TestWithParam<OutputCase> {};

std::filesystem::path outputFile() {
    return std::filesystem::temp_directory_path() /
           ("lumo-console-output-" + std::to_string(::GetCurrentProcessId()) + ".txt");
}

TEST_P(StandardOutputNotAConsole, GetsPlainLinesAndItsModeKept) {
    const OutputCase& c = GetParam();
    const UINT codePage = ::GetConsoleOutputCP();
    {
        RedirectedStandardStream out(STD_OUTPUT_HANDLE, kStandardOutput, c.open());
        EXPECT_FALSE(standardOutputIsTerminal());
        StandardConsoleMode mode;
        EXPECT_FALSE(mode.changed());
        EXPECT_EQ(::GetConsoleOutputCP(), codePage);

        // A download's progress as the console updater reports it, tick by tick.
        TextConsoleOutput text(std::cout, standardOutputIsTerminal());
        // Ticks 50 and 51 stand at 25550 and 26061 bytes, 49.95% and 50.95%, so 50% comes up
        // whether the share is rounded or cut.
        for (uint32_t sent = 0; sent <= kImageSize; sent += kImageSize / kTicks) text.progress(sent, kImageSize);
        text.message(IConsoleOutput::eTone::eOk, "updated");
    }
    // The null device keeps nothing to read; its case ends with the checks made above.
    if (!c.readBack) return;
    // Binary mode keeps the carriage returns, which text mode would drop from the line ends.
    std::ifstream file(outputFile(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    file.close();
    std::filesystem::remove(outputFile());
    EXPECT_TRUE(contains(written, "Progress: 50%")) << written;
    EXPECT_TRUE(contains(written, "updated")) << written;
    EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
    for (size_t at = written.find('\r'); at != std::string::npos; at = written.find('\r', at + 1)) {
        // A line end gives "\r\n" here, while a redrawn line would give something like "\rP", and
        // a return at the very end a single character.
        EXPECT_EQ(written.substr(at, 2), "\r\n") << "only line ends, no redrawn line: " << written;
    }
}

INSTANTIATE_TEST_SUITE_P(Outputs, StandardOutputNotAConsole,
                         testing::Values(OutputCase{"File",
                                                    [] {
                                                        return ::CreateFileW(outputFile().c_str(), GENERIC_WRITE,
                                                                             FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                                                             FILE_ATTRIBUTE_NORMAL, nullptr);
                                                    },
                                                    true},
                                         OutputCase{"NullDevice",
                                                    [] {
                                                        return ::CreateFileW(L"NUL", GENERIC_WRITE,
                                                                             FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                                             nullptr, OPEN_EXISTING, 0, nullptr);
                                                    },
                                                    false}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace Orv::Testing
