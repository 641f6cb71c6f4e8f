// The demo installation written by the data kit into a scratch folder and opened through the
// client's file manager and data-file cache, with fatal reports counted instead of ending the run.
#pragma once

#include "datafiles/FilesFixture.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"

class WorldFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Built once a process and copied for each case, far cheaper than encoding it again.
        static const datakit::Installation demo = datakit::BuildDemoInstallation();
        kit = demo;
        customise(kit);
        ASSERT_TRUE(kit.write(install));
        beforeOpen();
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }

    // Tests change the installation here before it is written.
    virtual void customise(datakit::Installation&) {}
    // ... and change the written files here before they are opened.
    virtual void beforeOpen() {}

    datakit::Installation kit;
};
