// A written installation read back from its folder, with the read side of Installation: what a
// fuzz target's seeds take from the demo. Reading the build's demo kit costs milliseconds where
// encoding the demo again costs seconds under the sanitizers.
#pragma once

#include "datakit/Installation.h"

#include <map>
#include <string>

namespace datakit {

class InstallationFiles {
public:
    // Reads every file below `folder`; a folder that cannot be read gives an empty installation.
    explicit InstallationFiles(const std::string& folder);

    // The records of an index/data pair's data file, read through its index (absent ids left out),
    // as Installation::records would hold them; null when the file has none.
    const std::map<int32_t, IndexedRecord>* records(int dataFile) const;
    // Every file but the 39 data files and the overlay, by its path below the folder.
    const std::map<std::string, Bytes>& files() const { return m_files; }
    Bytes fileBytes(int file) const;
    Bytes overlayBytes() const;

    // The installation these files describe, made through Installation's own adds: its records,
    // fixed records (every one the files hold, gaps included), overlay items and loose files, so
    // that written again it gives the same files.
    Installation description() const;

private:
    std::map<std::string, Bytes> m_all; // every file, by its path below the folder
    std::map<std::string, Bytes> m_files;
    std::map<int, std::map<int32_t, IndexedRecord>> m_records;
};

// The demo installation's files (DemoInstallationFolder), read at the first call.
const InstallationFiles& DemoInstallationFiles();

} // namespace datakit
