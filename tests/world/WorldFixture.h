// The demo installation written by the data kit into a scratch folder and opened through the
// client's file manager and data-file cache, with fatal reports counted instead of ending the run.
#pragma once

#include "datafiles/FilesFixture.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"

#include <functional>

class WorldFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        std::string error;
        if (customise) {
            // Built once a process and copied for each case, far cheaper than encoding it again.
            kit = datakit::SharedDemoInstallation();
            customise(kit);
            ASSERT_TRUE(kit.write(install, &error)) << error;
        } else {
            // The unchanged demo is copied from the build's kit: encoding it, even once a
            // process, and copying it in memory for each case took most of a world case's time
            // under the sanitizers.
            ASSERT_TRUE(datakit::WriteDemoInstallation(install, &error)) << error;
        }
        // The record cache is only read where a case forces it, with a size of its own.
        Options::state().CacheSize = 1;
        beforeOpen();
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }

    // Tests that change the installation before it is written set this in their constructor; it
    // gets the demo in `kit`.
    std::function<void(datakit::Installation&)> customise;
    // ... and change the written files here before they are opened.
    virtual void beforeOpen() {}

    // The installation as written, where `customise` made it (empty otherwise).
    datakit::Installation kit;
};
