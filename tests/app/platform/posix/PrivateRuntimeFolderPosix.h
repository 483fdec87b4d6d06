#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace Orv::Testing {

// The running instance's socket goes into a runtime folder of the test's own.
class PrivateRuntimeFolderPosix : public testing::Environment {
public:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-runtime-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        path = pattern;
        ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(path); }

    static inline std::string path;
};

using PrivateRuntimeFolder = PrivateRuntimeFolderPosix;

}  // namespace Orv::Testing
