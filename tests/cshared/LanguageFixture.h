// Scratch installation for the localized-text tests: files written into it by the data kit's
// encoders, and the log of the test read back to count reports.
#pragma once

#include "core/VTReport.h"
#include "datafiles/FilesFixture.h"
#include "datakit/LanguageFormats.h"

#include <string>

class LanguageFixture : public FilesFixture {
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Each test logs into its own folder.
        VTReport::reset();
        FileManager::startup();
    }
    void TearDown() override
    {
        VTReport::reset();
        VTReport::setLogDirectory("");
        FilesFixture::TearDown();
    }

    void put(const std::string& name, const datakit::Bytes& bytes)
    {
        writeFile(install + name, std::string(bytes.begin(), bytes.end()));
    }

    std::string log() const { return readFile(root + "/VTReport0.log"); }

    size_t count(const std::string& text) const
    {
        const std::string all = log();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
};
