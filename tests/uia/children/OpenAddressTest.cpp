#include "uia/UiaPlatform.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace Orv::UIA {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program that opens an address (a browser, in the end) starts with standard input, output and
// error only: a descriptor this process holds without close-on-exec (a library's, say) is not
// handed to it.
TEST(OpenAddress, TheOpenerInheritsOnlyTheStandardDescriptors) {
    std::string pattern = (fs::temp_directory_path() / "lumo-opener-XXXXXX").string();
    const fs::path folder = ::mkdtemp(pattern.data());
    const fs::path report = folder / "report.txt";
    {
        std::ofstream opener(folder / "xdg-open");
        opener << "#!/bin/sh\n"
                  "for fd in 0 1 2 47; do [ -e /proc/$$/fd/$fd ] && printf '%s ' $fd; done > '"
               << report.string() << ".part'\nmv '" << report.string() << ".part' '" << report.string() << "'\n";
    }
    fs::permissions(folder / "xdg-open", fs::perms::owner_all);
    const char* previousPath = std::getenv("PATH");
    const std::string path = folder.string() + ":" + (previousPath ? previousPath : "");
    ::setenv("PATH", path.c_str(), 1);

    constexpr int kInheritable = 47;
    const int opened = ::open("/dev/null", O_RDONLY);  // no O_CLOEXEC, on purpose
    ASSERT_GE(opened, 0);
    ASSERT_EQ(::dup2(opened, kInheritable), kInheritable);
    ::close(opened);

    EXPECT_TRUE(Platform::openAddress("https://example.invalid/"));
    std::string seen;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !fs::exists(report) && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(10ms);
    }
    std::getline(std::ifstream(report), seen);
    EXPECT_EQ(seen, "0 1 2 ");

    ::close(kInheritable);
    ::setenv("PATH", previousPath ? previousPath : "", 1);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Orv::UIA
