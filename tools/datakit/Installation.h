// A synthetic game installation described in memory and written in the real file formats. Format
// encoders add records and files to the description; the writer lays out the 39 indexed data
// files (index entries and records), the version overlay and every loose file. New formats only
// add records and files; the writer does not change for them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datakit {

using Bytes = std::vector<uint8_t>;

// One variable-length record of an index/data pair.
struct IndexedRecord {
    int32_t id;
    Bytes bytes;
    int32_t extra = 0;
};

// One entry of "verdata.ksd". For data files 0-38 an empty payload deletes the record; 51, 52 and
// 53 carry animated-art, hue and font blocks.
struct OverlayItem {
    int32_t fileId;
    int32_t blockId;
    Bytes bytes;
    int32_t extra = 0;
};

class Installation {
public:
    // A record of the pair (index file, data file).
    void addRecord(int indexFile, int dataFile, int32_t id, Bytes bytes, int32_t extra = 0);
    // Fixed record `number` of a file of fixed-size records (map blocks); gaps are zero-filled.
    void addFixedRecord(int file, int32_t number, Bytes bytes);
    // The whole of data file `file`, laid out by the caller: generated files of hundreds of
    // megabytes are written as they are instead of as records one by one. Takes the place of
    // whatever records the file had.
    void setWholeFile(int file, Bytes bytes);
    // An index file holds at least `count` entries, the ones past its records absent, as the
    // installed indexes hold every id the client may ask for.
    void setIndexCount(int indexFile, int32_t count);
    void addOverlay(OverlayItem item);
    void addFile(const std::string& name, Bytes bytes);
    void addTextFile(const std::string& name, const std::string& text);

    // Records, fixed records and files that a later add replaced ("data 4 id 100", "file vt.cfg").
    // Parts of a description written apart must not silently overwrite each other's samples.
    const std::vector<std::string>& replaced() const { return m_replaced; }

    const std::map<int32_t, IndexedRecord>* records(int dataFile) const;
    // The bytes set by setWholeFile, null when the file is made of records.
    const Bytes* wholeFile(int file) const;
    const std::vector<OverlayItem>& overlay() const { return m_overlay; }
    const std::map<std::string, Bytes>& files() const { return m_files; }

    // The bytes every data file gets (index files from their records, fixed files from theirs).
    Bytes fileBytes(int file) const;
    Bytes overlayBytes() const;

    // Writes everything into `folder` (created when missing). False with `error` set on failure.
    bool write(const std::string& folder, std::string* error = nullptr) const;

private:
    std::map<int, int> m_indexOf;                              // data file -> its index file
    std::map<int, std::map<int32_t, IndexedRecord>> m_records; // data file -> records by id
    std::map<int, std::map<int32_t, Bytes>> m_fixed;           // file -> records by number
    std::map<int, Bytes> m_whole;                              // file -> its whole bytes
    std::map<int, int32_t> m_indexCount;                       // index file -> least entries
    std::vector<OverlayItem> m_overlay;
    std::map<std::string, Bytes> m_files;
    std::vector<std::string> m_replaced;
};

} // namespace datakit
