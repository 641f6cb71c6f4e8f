// A fresh folder per test case, removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

// Names the folder from the process id, suite and test name under the system temp directory, so
// test processes running side by side do not share one. A derived fixture with its own SetUp must
// call this one before it uses path().
class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("vt_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // create_directories accepts an existing folder, so leftovers under the same name would
        // otherwise reach the new test.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    std::filesystem::path dir;
};
