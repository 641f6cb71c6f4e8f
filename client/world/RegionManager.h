// The region table: "regions.ksd" read at start-up into 8192 slots of region records, freed at
// exit. Nothing else in the client reads it; the server's region message is read into a record
// of the same shape and dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct RegionRecord {
    static constexpr size_t NAME_LENGTH = 40;
    // Names are copied within their 40 bytes and always terminated.
    char name[NAME_LENGTH + 1] = {};
    uint16_t values[6] = {};
    char secondName[NAME_LENGTH + 1] = {};
    uint16_t moreValues[3] = {};
    uint8_t flag = 0;
    uint16_t lastValue = 0;

    static void CopyName(char (&out)[NAME_LENGTH + 1], const uint8_t* bytes);
};

class RegionManager {
public:
    static constexpr int SLOTS = 8192;
    static constexpr const char* FILE_NAME = "regions.ksd";
    // The layouts by the file's first word.
    static constexpr uint16_t LAYOUT_B_MARK = 0xFACE;
    static constexpr size_t RECORD_A = 58, RECORD_B = 103, RECORD_C = 107;

    struct State {
        std::unique_ptr<RegionRecord> slots[SLOTS];
        // The text-command word "goto" in the command table, -1 when it has none.
        int gotoCommand = -1;
    };
    static State& state();

    // Empties the table and reads the file; the start-up looks "goto" up itself.
    static void startup();
    static void shutdown();
    static void readRegionsIntoMemory();
    // The records of a whole file's bytes into the table; the number stored.
    static int ReadRegions(const uint8_t* data, size_t size);
    static const RegionRecord* Get(int index);
    static int Count();
};
