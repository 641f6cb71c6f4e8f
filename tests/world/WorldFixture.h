// The demo installation written by the data kit into a scratch folder and opened through the
// client's file manager and data-file cache, with fatal reports counted instead of ending the run.
#pragma once

#include "datafiles/FilesFixture.h"
#include "datakit/DemoCopy.h"
#include "datakit/DemoInstallation.h"
#include "datakit/WorldDemo.h"

class WorldFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Built once a process and copied for each case, far cheaper than encoding it again.
        kit = datakit::SharedDemoInstallation();
        kitAsBuilt = false;
        customise(kit);
        // The unchanged demo is copied from the files written once a process: encoding and
        // writing it again took most of a world case's time under the sanitizers.
        std::string error;
        if (kitAsBuilt)
            ASSERT_TRUE(datakit::WriteDemoInstallation(install, &error)) << error;
        else
            ASSERT_TRUE(kit.write(install, &error)) << error;
        beforeOpen();
        FileManager::startup();
        CDHDCache::startup();
        CDHDCache::Init();
    }

    // Tests change the installation here before it is written (this one, which changes nothing,
    // lets the fixture copy the demo's files).
    virtual void customise(datakit::Installation&) { kitAsBuilt = true; }
    // ... and change the written files here before they are opened.
    virtual void beforeOpen() {}

    datakit::Installation kit;

private:
    bool kitAsBuilt = false;
};
