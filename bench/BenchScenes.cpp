/*
 * Builds the demo world's process-wide state on the first call to Get and hands the same scene to
 * later callers. The constructor puts the installation on disk before it starts the managers, and
 * selects the facet last.
 */
#include "BenchScenes.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "datafiles/DefTables.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/ObjectManager.h"

#include <cstdlib>
#include <filesystem>

DemoWorldScene& DemoWorldScene::Get()
{
    // Constructed on the first call and destroyed at normal process exit, which is when the
    // scratch folder goes; an abort leaves it behind.
    static DemoWorldScene scene;
    return scene;
}

DemoWorldScene::DemoWorldScene()
{
    // A writable array, because mkdtemp replaces the six X characters in place.
    char tmpl[] = "/tmp/vtbenchXXXXXX";
    root = mkdtemp(tmpl);
    const std::string install = root + "/install/";
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(root + "/user/");
    // Only the variable's presence counts: VT_BENCH_ECHO=0 also turns the echo on.
    VTReport::setEchoToStderr(std::getenv("VT_BENCH_ECHO") != nullptr);
    VTReport::setLogDirectory(root);
    Options::ResetToDefaults();
    ResetConfigReadState();
    SetUserFolder(root + "/user/");
    FileManager::setInstallPaths(install, "");
    datakit::BuildDemoInstallation().write(install);
    FileManager::startup();
    CDHDCache::startup();
    CDHDCache::Init();
    DefTables::Load();
    CObjectManager::startup();
    SetCurrentFacet(datakit::DemoWorld::FACET);
    MapManager::startup();
    MapManager::SetFacet(datakit::DemoWorld::FACET);
}

DemoWorldScene::~DemoWorldScene()
{
    std::filesystem::remove_all(root);
}
