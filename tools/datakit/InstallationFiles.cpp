#include "datakit/InstallationFiles.h"

#include "datafiles/DataFileTable.h"
#include "datakit/DemoCopy.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace datakit {

InstallationFiles::InstallationFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const uintmax_t size = it->file_size(fileError);
        if (fileError)
            continue;
        Bytes& bytes = m_all[it->path().lexically_relative(folder).generic_string()];
        bytes.resize(static_cast<size_t>(size));
        std::ifstream(it->path(), std::ios::binary)
            .read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    m_files = m_all;
    m_files.erase("verdata.ksd");
    for (int file = 0; file < NUM_DATA_FILES; ++file)
        m_files.erase(DataFileTable[file].name);

    // Each data file of variable-length records follows its index in the table.
    for (int file = 1; file < NUM_DATA_FILES; ++file) {
        if (DataFileTable[file].recordSize != -1 || DataFileTable[file - 1].recordSize != INDEX_ENTRY_SIZE)
            continue;
        const Bytes index = fileBytes(file - 1), data = fileBytes(file);
        for (size_t at = 0; at + INDEX_ENTRY_SIZE <= index.size(); at += INDEX_ENTRY_SIZE) {
            const IndexEntry entry = ReadIndexEntry(index.data() + at);
            if (entry.offset < 0 || entry.length < 0 ||
                static_cast<size_t>(entry.offset) + static_cast<size_t>(entry.length) > data.size())
                continue;
            const int32_t id = static_cast<int32_t>(at / INDEX_ENTRY_SIZE);
            const auto from = data.begin() + entry.offset;
            m_records[file][id] = {id, Bytes(from, from + entry.length), entry.extra};
        }
    }
}

const std::map<int32_t, IndexedRecord>* InstallationFiles::records(int dataFile) const
{
    auto it = m_records.find(dataFile);
    return it == m_records.end() ? nullptr : &it->second;
}

Bytes InstallationFiles::fileBytes(int file) const
{
    if (file < 0 || file >= NUM_DATA_FILES)
        return {};
    auto it = m_all.find(DataFileTable[file].name);
    return it == m_all.end() ? Bytes{} : it->second;
}

Bytes InstallationFiles::overlayBytes() const
{
    auto it = m_all.find("verdata.ksd");
    return it == m_all.end() ? Bytes{} : it->second;
}

const InstallationFiles& DemoInstallationFiles()
{
    static const InstallationFiles files(DemoInstallationFolder());
    return files;
}

} // namespace datakit
