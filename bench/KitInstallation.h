// The data kit's installation written into a scratch folder and read through the file manager and
// the data-file cache, for the benchmarks that need real data files. Removed again at the end.
#pragma once

#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datakit/DemoInstallation.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class KitInstallation {
public:
    explicit KitInstallation(bool recordCache)
    {
        char tmpl[] = "/tmp/vtbenchXXXXXX";
        m_root = mkdtemp(tmpl);
        datakit::BuildDemoInstallation().write(m_root + "/install/");
        std::filesystem::create_directories(m_root + "/user");
        VTReport::setEchoToStderr(false);
        SetUserFolder(m_root + "/user/");
        FileManager::setInstallPaths(m_root + "/install/", "");
        FileManager::startup();
        Options::state().CacheSize = 2;
        CDHDCache::ForceRecordCache(recordCache);
        CDHDCache::startup();
        CDHDCache::Init();
        CDHDCache::LoadVersionFile();
    }
    ~KitInstallation()
    {
        CDHDCache::shutdown();
        CDHDCache::ForceRecordCache(false);
        FileManager::shutdown();
        std::filesystem::remove_all(m_root);
    }
    KitInstallation(const KitInstallation&) = delete;
    KitInstallation& operator=(const KitInstallation&) = delete;

private:
    std::string m_root;
};
