/*
 * Gathers the contents of a set of data files in memory and turns them into bytes on demand; the
 * disk is touched only when the whole set is written out. Content arrives as indexed records,
 * fixed-size records, whole files, overlay items or free-named files, in any order, because
 * offsets and counts are worked out only at serialisation. Adding a record or named file under a
 * key already in use keeps the newer bytes and notes the clash in a shared list.
 */
#include "datakit/Installation.h"

#include "core/SafeFile.h"
#include "datafiles/DataFileTable.h"

#include <algorithm>
#include <cstring>

namespace datakit {

namespace {

// The cast to unsigned makes the shifts work on the plain bit pattern, so -1 becomes four FF bytes
// and 258 becomes 02 01 00 00.
void storeLE32(uint8_t* at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

void putLE32(Bytes& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

} // namespace

// Ids must not be negative: fileBytes uses them as subscripts into the index entries. The data
// file also remembers its index file here, which is how fileBytes later finds the records behind
// an index.
void Installation::addRecord(int indexFile, int dataFile, int32_t id, Bytes bytes, int32_t extra)
{
    m_indexOf[dataFile] = indexFile;
    auto& records = m_records[dataFile];
    if (records.count(id))
        m_replaced.push_back("data " + std::to_string(dataFile) + " id " + std::to_string(id));
    records[id] = {id, std::move(bytes), extra};
}

void Installation::addFixedRecord(int file, int32_t number, Bytes bytes)
{
    auto& fixed = m_fixed[file];
    if (fixed.count(number))
        m_replaced.push_back("fixed " + std::to_string(file) + " record " + std::to_string(number));
    fixed[number] = std::move(bytes);
}

void Installation::setWholeFile(int file, Bytes bytes)
{
    m_whole[file] = std::move(bytes);
}

// A lower bound, not an exact size: ids above it still extend the index.
void Installation::setIndexCount(int indexFile, int32_t count)
{
    m_indexCount[indexFile] = count;
}

void Installation::addOverlay(OverlayItem item)
{
    m_overlay.push_back(std::move(item));
}

void Installation::addFile(const std::string& name, Bytes bytes)
{
    if (m_files.count(name))
        m_replaced.push_back("file " + name);
    m_files[name] = std::move(bytes);
}

void Installation::addTextFile(const std::string& name, const std::string& text)
{
    addFile(name, Bytes(text.begin(), text.end()));
}

const std::map<int32_t, IndexedRecord>* Installation::records(int dataFile) const
{
    auto it = m_records.find(dataFile);
    return it == m_records.end() ? nullptr : &it->second;
}

const Bytes* Installation::wholeFile(int file) const
{
    auto it = m_whole.find(file);
    return it == m_whole.end() ? nullptr : &it->second;
}

// The first description that matches wins: whole file, then data records, then index, then fixed
// records. A file nobody described comes out empty.
Bytes Installation::fileBytes(int file) const
{
    if (auto it = m_whole.find(file); it != m_whole.end())
        return it->second;
    Bytes out;
    // A data file of a pair: its records back to back, in id order.
    if (auto it = m_records.find(file); it != m_records.end()) {
        size_t size = 0;
        for (const auto& [id, r] : it->second)
            size += r.bytes.size();
        out.reserve(size);
        for (const auto& [id, r] : it->second)
            out.insert(out.end(), r.bytes.begin(), r.bytes.end());
        return out;
    }
    // An index file: one entry per id up to the highest, absent ids with offset -1.
    for (const auto& [dataFile, indexFile] : m_indexOf) {
        if (indexFile != file)
            continue;
        const auto& recs = m_records.at(dataFile);
        // The map is sorted, so its last key is the highest id: ids 2 and 7 give 8 entries, or 10
        // if the index count was set to 10.
        int32_t count = recs.empty() ? 0 : recs.rbegin()->first + 1;
        if (auto least = m_indexCount.find(file); least != m_indexCount.end())
            count = std::max(count, least->second);
        std::vector<int32_t> offsets(static_cast<size_t>(count), -1), lengths(static_cast<size_t>(count), 0),
            extras(static_cast<size_t>(count), 0);
        // Offsets are running sums in id order and must follow the same order as the data branch
        // above. With 10 bytes at id 2 and 4 bytes at id 7, the offsets are 0 and 10.
        int32_t offset = 0;
        for (const auto& [id, r] : recs) {
            offsets[static_cast<size_t>(id)] = offset;
            lengths[static_cast<size_t>(id)] = static_cast<int32_t>(r.bytes.size());
            extras[static_cast<size_t>(id)] = r.extra;
            offset += static_cast<int32_t>(r.bytes.size());
        }
        // Laid out in place rather than byte by byte: the fixtures that write the installation for
        // every case spent a fifth of their time on these entries under the sanitizers.
        out.resize(offsets.size() * 12);
        uint8_t* at = out.data();
        for (size_t i = 0; i < offsets.size(); ++i, at += 12) {
            storeLE32(at, offsets[i]);
            storeLE32(at + 4, lengths[i]);
            storeLE32(at + 8, extras[i]);
        }
        return out;
    }
    // Record n starts at n times the record size, and gaps stay zero: records 0 and 3 of 4 bytes
    // make a 16-byte file. Shorter bytes are zero-padded, longer ones cut, so a neighbour is never
    // overwritten.
    if (auto it = m_fixed.find(file); it != m_fixed.end()) {
        int32_t size = DataFileTable[file].recordSize;
        int32_t count = it->second.rbegin()->first + 1;
        out.assign(static_cast<size_t>(count) * static_cast<size_t>(size), 0);
        for (const auto& [n, bytes] : it->second)
            std::memcpy(out.data() + static_cast<size_t>(n) * static_cast<size_t>(size), bytes.data(),
                        std::min(bytes.size(), static_cast<size_t>(size)));
    }
    return out;
}

Bytes Installation::overlayBytes() const
{
    Bytes out;
    putLE32(out, static_cast<int32_t>(m_overlay.size()));
    // Offsets count from the start of the overlay: 4 bytes of item count plus 20 per entry, so
    // with two items the first payload lies at 44. The payload loop below must keep the entries'
    // order.
    int32_t offset = 4 + static_cast<int32_t>(m_overlay.size()) * 20;
    for (const OverlayItem& item : m_overlay) {
        putLE32(out, item.fileId);
        putLE32(out, item.blockId);
        putLE32(out, offset);
        putLE32(out, static_cast<int32_t>(item.bytes.size()));
        putLE32(out, item.extra);
        offset += static_cast<int32_t>(item.bytes.size());
    }
    for (const OverlayItem& item : m_overlay)
        out.insert(out.end(), item.bytes.begin(), item.bytes.end());
    return out;
}

// Stops at the first failure and leaves the files already written in place. An empty folder means
// the current directory, and error may be null.
bool Installation::write(const std::string& folder, std::string* error) const
{
    std::string base = folder.empty() ? std::string("./") : folder;
    if (base.back() != '/')
        base += '/';
    if (!MakeFolders(base)) {
        if (error)
            *error = "cannot create " + base;
        return false;
    }
    auto put = [&](const std::string& name, const Bytes& bytes) {
        std::string path = base + name;
        // Names may contain subfolders; base ends in a slash, so one is always found.
        size_t slash = path.find_last_of('/');
        MakeFolders(path.substr(0, slash));
        // Written straight from the description: a copy of a few megabytes a case slowed every
        // fixture that writes the installation.
        const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (!WriteFileAtomic(path, data, 0644, false)) {
            if (error)
                *error = "cannot write " + path;
            return false;
        }
        return true;
    };
    for (int file = 0; file < NUM_DATA_FILES; ++file) {
        // A whole file is written from where it lies: a copy of a generated map would double the
        // writer's memory.
        auto whole = m_whole.find(file);
        if (!put(DataFileTable[file].name, whole != m_whole.end() ? whole->second : fileBytes(file)))
            return false;
    }
    if (!m_overlay.empty() && !put("verdata.ksd", overlayBytes()))
        return false;
    // These come after the table's files, so one sharing a table file's name is written over it.
    for (const auto& [name, bytes] : m_files)
        if (!put(name, bytes))
            return false;
    return true;
}

} // namespace datakit
