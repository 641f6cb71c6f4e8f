/*
 * Loads a folder of game files into memory and answers from those copies afterwards. The
 * constructor fills m_all with raw bytes, derives m_files by removing the table's data files and
 * the overlay, then cuts the variable-length data files into m_records through their indexes. The
 * accessors look up these maps, and description() replays them as adds on a new Installation.
 */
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
    // The error-code overloads keep the walk from throwing: an error on opening the folder or
    // stepping on ends the loop, and what was read before it stays.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const uintmax_t size = it->file_size(fileError);
        if (fileError)
            continue;
        // The key is the relative path with forward slashes on any platform, so a nested file is
        // found as "language/langcode.iff".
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
        // Starting at 1 keeps file - 1 inside the table.
        if (DataFileTable[file].recordSize != -1 || DataFileTable[file - 1].recordSize != INDEX_ENTRY_SIZE)
            continue;
        const Bytes index = fileBytes(file - 1), data = fileBytes(file);
        for (size_t at = 0; at + INDEX_ENTRY_SIZE <= index.size(); at += INDEX_ENTRY_SIZE) {
            const IndexEntry entry = ReadIndexEntry(index.data() + at);
            // Skips entries that are negative or reach past the data: offset 90 with length 20
            // needs 110 bytes. Length 0 passes and gives an empty record.
            if (entry.offset < 0 || entry.length < 0 ||
                static_cast<size_t>(entry.offset) + static_cast<size_t>(entry.length) > data.size())
                continue;
            // The id is not stored; it is the entry's position, so the third entry is id 2.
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

Installation InstallationFiles::description() const
{
    Installation inst;
    for (int file = 0; file < NUM_DATA_FILES; ++file) {
        const int32_t size = DataFileTable[file].recordSize;
        auto it = m_all.find(DataFileTable[file].name);
        // Variable-length files and their indexes are left to the addRecord loop below; adding
        // them here too would describe the same bytes twice.
        if (size == -1 || (size == INDEX_ENTRY_SIZE && file + 1 < NUM_DATA_FILES &&
                           DataFileTable[file + 1].recordSize == -1) ||
            it == m_all.end())
            continue;
        const Bytes& bytes = it->second;
        for (size_t at = 0; at + static_cast<size_t>(size) <= bytes.size(); at += static_cast<size_t>(size))
            inst.addFixedRecord(file, static_cast<int32_t>(at / static_cast<size_t>(size)),
                                Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                      bytes.begin() + static_cast<std::ptrdiff_t>(at) + size));
    }
    for (const auto& [dataFile, records] : m_records) {
        for (const auto& [id, record] : records)
            inst.addRecord(dataFile - 1, dataFile, id, record.bytes, record.extra);
        // Absent entries past the last record were asked for by the description.
        const int32_t entries = static_cast<int32_t>(fileBytes(dataFile - 1).size() / INDEX_ENTRY_SIZE);
        // The map is ordered, so rbegin() has the highest id. With last id 6 and 10 entries, 10 >
        // 7 and the count is set to keep the three absent ones.
        if (!records.empty() && entries > records.rbegin()->first + 1)
            inst.setIndexCount(dataFile - 1, entries);
    }
    // "verdata.ksd": the item count, an entry of five numbers per item, then the items' bytes.
    const Bytes overlay = overlayBytes();
    const int32_t count = overlay.size() >= 4 ? ReadLE32(overlay.data()) : 0;
    // The stored count is not relied on alone: a count of 3 in a 50-byte file stops after two
    // entries, as the third would need 64 bytes. A negative count gives no items.
    for (int32_t n = 0; n < count && 4 + (static_cast<size_t>(n) + 1) * 20 <= overlay.size(); ++n) {
        const uint8_t* entry = overlay.data() + 4 + static_cast<size_t>(n) * 20;
        const int32_t offset = ReadLE32(entry + 8), length = ReadLE32(entry + 12);
        // Offsets count from the start of the overlay file, not from the end of the entry table.
        if (offset < 0 || length < 0 || static_cast<size_t>(offset) + static_cast<size_t>(length) > overlay.size())
            continue;
        const auto from = overlay.begin() + offset;
        inst.addOverlay({ReadLE32(entry), ReadLE32(entry + 4), Bytes(from, from + length), ReadLE32(entry + 16)});
    }
    for (const auto& [name, bytes] : m_files)
        inst.addFile(name, bytes);
    return inst;
}

const InstallationFiles& DemoInstallationFiles()
{
    // Built once, on the first call; later changes in the folder are not seen.
    static const InstallationFiles files(DemoInstallationFolder());
    return files;
}

} // namespace datakit
