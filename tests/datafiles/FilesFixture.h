// A scratch user folder and installation folder per test, with every module of the files layer
// reset before and after, and fatal reports recorded instead of ending the process.
#pragma once

#include "ReportRecorder.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/vtfilesXXXXXX";
        root = mkdtemp(tmpl);
        install = root + "/install/";
        user = root + "/user/";
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(user);
        VTReport::setEchoToStderr(false);
        VTReport::setLogDirectory(root);
        FileManager::shutdown();
        CDHDCache::shutdown();
        CDHDCache::ForceRecordCache(false);
        Options::ResetToDefaults();
        LoginConfig::Reset();
        ResetConfigReadState();
        SetUserFolder(user);
        FileManager::setInstallPaths(install, "");
    }

    void TearDown() override
    {
        CDHDCache::shutdown();
        CDHDCache::ForceRecordCache(false);
        FileManager::shutdown();
        Options::ResetToDefaults();
        LoginConfig::Reset();
        SetUserFolder("");
        std::filesystem::remove_all(root);
    }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root;
    std::string install;
    std::string user;
    ReportRecorder reports;
};
