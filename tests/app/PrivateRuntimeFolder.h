#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace Orv::Testing {

// A test program that starts the application is its own running instance: its marker goes into a
// runtime folder of its own, made before the first instance check and removed at the end.
class PrivateRuntimeFolder : public testing::Environment {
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

}  // namespace Orv::Testing
