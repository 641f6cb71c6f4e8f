// A scratch user folder and installation folder per test, with every module of the files layer
// reset before and after, and fatal reports recorded instead of ending the process.
#pragma once

#include "ReportRecorder.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datakit/ScratchFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// A derived fixture that overrides SetUp calls this one first, and one that overrides TearDown
// calls this one last, so its own state lives inside the folders' lifetime.
class FilesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the six X characters, so the template has to be a
        // writable array, not a literal.
        char tmpl[] = "/tmp/vtfilesXXXXXX";
        root = mkdtemp(tmpl);
        install = root + "/install/";
        user = root + "/user/";
        datakit::CreateFolders(install);
        datakit::CreateFolders(user);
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
        // The folders go last, after the modules are shut down and the user folder no longer
        // points into them.
        datakit::RemoveTree(root);
    }

    static void writeFile(const std::string& path, const std::string& bytes)
    {
        datakit::WriteTestFile(path, bytes);
    }
    // The result of the read is dropped, so a test that must tell a missing file from an empty one
    // checks for existence itself.
    static std::string readFile(const std::string& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }

    std::string root;
    std::string install;
    std::string user;
    ReportRecorder reports;
};
