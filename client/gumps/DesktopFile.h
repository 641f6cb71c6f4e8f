// The desktop layout file: the player's serial, then one record per saved window (a kind byte and
// its payload), little-endian. Reading and writing the bytes only; what a record does to the
// screen is DesktopLayout's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum DesktopKind : uint8_t {
    DSK_PAPERDOLL = 0,
    DSK_STATUS = 1,
    DSK_TEXT = 2,
    DSK_CONTAINER = 3,
    DSK_SKILLS = 4,
    DSK_SPELLBOOK = 5,
    DSK_CLIENTCFG = 6,
    DSK_FIGHTING = 7,
    DSK_SPELLICON = 8,
    DSK_HELPTEXT = 9,
    DSK_CHAT = 10,
    DSK_GAMEWINDOW = 11,
    DSK_GMCHAT = 12,
    DSK_MSGRPAGE = 13,
    DSK_MAILBOX = 14,
    DSK_RADAR = 15,
    DSK_GAMEWINDOW_EX = 16,
    DSK_SKILLICON = 20,
    DSK_ABILITYICON = 21,
    DSK_ABILITYBOOK = 22,
    DSK_ITEMPROPS = 23,
};

// One record with every field any kind carries; a kind uses the fields its payload names.
struct DesktopRecord {
    uint8_t kind = 0;
    int32_t x = 0, y = 0;
    bool minimised = false;         // the byte (exactly 1) or, for kinds 10 and 12-14, the 32-bit value
    uint16_t width = 0, height = 0; // kinds 2 and 4 (16-bit)
    uint32_t serial = 0;            // kinds 3 and 5
    uint8_t page = 0;               // kinds 5 and 22
    uint8_t number = 0;             // spell number - 1, skill, ability; radar large
    // Kinds 10, 12-14: 32-bit width and height, the chat's two panel values, the open value.
    int32_t wide = 0, high = 0, panel1 = 0, panel2 = 0, open = 0;
    // Kinds 11 and 16: game-area offset, window position, screen size, maximised.
    int32_t areaX = 0, areaY = 0, windowLeft = 0, windowTop = 0, screenWidth = 0, screenHeight = 0;
    uint8_t maximised = 0;
};

struct DesktopFile {
    uint32_t playerSerial = 0;
    std::vector<DesktopRecord> records;
    // The bytes ended inside a record: that record and anything after it are not taken.
    bool truncated = false;
    bool hasSerial = false;
};

// The payload size of a kind (0 for the kinds without a payload).
size_t DesktopPayloadSize(uint8_t kind);
DesktopFile ParseDesktopFile(std::string_view bytes);
std::string FormatDesktopFile(const DesktopFile& file);
