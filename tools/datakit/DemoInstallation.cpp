/*
 * Builds an in-memory installation out of small generated records, map blocks, overlay entries,
 * text files and painted art. A table of file pairs drives the patterned records, while ids that
 * need a special shape are left out of that loop and added by hand or elsewhere. The core step
 * runs first and can also be called alone; the full build then passes the same installation
 * through the other Add functions in turn. Nothing goes to disk here: the callers write, copy or
 * extend the result, which is kept in a static after the first build.
 */
#include "datakit/DemoInstallation.h"

#include "datafiles/DataFileTable.h"
#include "datakit/ArtEncoders.h"
#include "datakit/CoreFormats.h"
#include "datakit/CreationData.h"
#include "datakit/CursorArt.h"
#include "datakit/FrontEndArt.h"
#include "datakit/GameWindowArt.h"
#include "datakit/GumpArtData.h"
#include "datakit/HouseWindowArt.h"
#include "datakit/LanguageFormats.h"
#include "datakit/MahjongArt.h"
#include "datakit/MahjongPieceArt.h"
#include "datakit/MessengerData.h"
#include "datakit/MobileDemo.h"
#include "datakit/MultiDemo.h"
#include "datakit/OptionsData.h"
#include "datakit/PeripheryWindowArt.h"
#include "datakit/PlayerWindowArt.h"
#include "datakit/RenderDemoData.h"
#include "datakit/ScrollWindowArt.h"
#include "datakit/SkillWindowData.h"
#include "datakit/SoundDemo.h"
#include "datakit/SpellWindowArt.h"
#include "datakit/TradeWindowArt.h"
#include "datakit/WorldDemo.h"

namespace datakit {

namespace {

// The count is of ids tried from 0, not of records written. The pair {1, 2, 12} tries ids 0 to 11
// and leaves out 3 and 10, so it yields ten records.
struct Pair {
    int index;
    int data;
    int records;
};

// Every pair with a few records of different lengths; some ids left absent.
const Pair DEMO_PAIRS[] = {
    {1, 2, 12},   {3, 4, 40},  {5, 6, 20},  {7, 8, 10},  {9, 10, 6},  {11, 12, 30}, {13, 14, 4},
    {17, 18, 14}, {19, 20, 3}, {30, 31, 5}, {32, 33, 6}, {34, 35, 2}, {37, 38, 2},
};

// The void past the world's edge: near black, as an unlit night.
std::vector<uint8_t> voidLandArt()
{
    // The value 2 in each five-bit channel packs to 2048 + 64 + 2 = 0x0842, so the pixels are dark
    // but not zero.
    return EncodeLandArt(Image{44, 44, std::vector<uint16_t>(44 * 44, uint16_t(2 << 10 | 2 << 5 | 2))});
}

// Ids whose records addPairs writes in a shape of their own instead of the pattern.
bool isSpecialRecord(int dataFile, int32_t id)
{
    // The same id can be special in one data file and ordinary in another, so the file is tested
    // along with it. For file 12 addPairs only skips the id and adds no record of its own.
    return (dataFile == 4 &&
            (id == DemoIds::ART_EMPTY || id == DemoIds::LAND_VOID || id == DemoIds::LAND_MISSING)) ||
           (dataFile == 8 && (id == DemoIds::SOUND_HEADER_ONLY || id == DemoIds::SOUND_PRESENT)) ||
           (dataFile == 12 && GameWindowGumpPicture(id).width > 0);
}

void addPairs(Installation& inst)
{
    for (const Pair& p : DEMO_PAIRS) {
        for (int32_t id = 0; id < p.records; ++id) {
            // Leaves out ids 3, 10, 17, 24, 31 and 38 as far as the pair's count reaches; pairs
            // with three records or fewer lose none.
            if (id % 7 == 3)
                continue; // absent: the index entry says -1
            if (isSpecialRecord(p.data, id))
                continue;
            // Lengths run from 8 to 307 bytes and depend on both id and file. Id 8 of file 4 gives
            // 296 + 44 = 340, which wraps to 40, so the record has 48 bytes; its extra value is 8
            // * 3 + 4 = 28.
            size_t length = 8 + static_cast<size_t>((id * 37 + p.data * 11) % 300);
            inst.addRecord(p.index, p.data, id, PatternRecord(p.data, id, length), id * 3 + p.data);
        }
    }
    // An entry that points into the file but holds no bytes.
    inst.addRecord(3, 4, DemoIds::ART_EMPTY, {}, 0);
    // These are added outside the loop, so neither the pair's count nor the absent-id rule applies
    // to them.
    inst.addRecord(3, 4, DemoIds::LAND_VOID, voidLandArt());
    inst.addRecord(3, 4, DemoIds::LAND_MISSING, voidLandArt());
    // Sounds: one that is only its 40-byte header, one with a single sample byte.
    inst.addRecord(7, 8, DemoIds::SOUND_HEADER_ONLY, PatternRecord(8, DemoIds::SOUND_HEADER_ONLY, 40));
    inst.addRecord(7, 8, DemoIds::SOUND_PRESENT, PatternRecord(8, DemoIds::SOUND_PRESENT, 41));
}

void addMaps(Installation& inst)
{
    // The second argument cycles through 3, 4 and 5 while the third equals the block number, so
    // neighbouring blocks differ: block 7 gets 4 and 7.
    for (int32_t block = 0; block < 16; ++block)
        inst.addFixedRecord(
            0, block, MapBlock(block, static_cast<uint16_t>(3 + block % 3), static_cast<int8_t>(block)));
    for (int32_t block = 0; block < 2; ++block)
        inst.addFixedRecord(25, block, MapBlock(0x100 + block, 0x15, 5));
    // The list is unsorted and names 5 twice, so its readers meet a duplicate.
    inst.addFile("stadifl0.ksd", DiffList({5, 9, 12, 5}));
    inst.addFile("mapdifl0.ksd", DiffList({2, 7}));
}

void addOverlay(Installation& inst)
{
    // The pattern is made from 1001, not from the record's own id as in addPairs, where ids of
    // file 4 stay below 40. That keeps the overlay's arguments distinct from those of the base
    // records.
    inst.addOverlay({4, DemoIds::ART_REPLACED, PatternRecord(4, 1001, 77), 42});
    inst.addOverlay({4, DemoIds::ART_DELETED, {}, 0});
    // Two entries share one id but differ in length, 10 and 12 bytes, and in extra value, 1 and 2,
    // so a reader's choice between them shows. Keep their order.
    inst.addOverlay({4, DemoIds::ART_TWICE, PatternRecord(4, 1005, 10), 1});
    inst.addOverlay({4, DemoIds::ART_TWICE, PatternRecord(4, 2005, 12), 2});
    // The arguments lie outside those addMaps uses for file 0, where the second is 3 to 5 and the
    // third 0 to 15.
    inst.addOverlay({0, DemoIds::MAP_BLOCK_REPLACED, MapBlock(0x7777, 0x44, -3), 0});
    inst.addOverlay({51, 2, AnimArtBlock(9), 0});
    inst.addOverlay({52, DemoIds::HUE_BLOCK_REPLACED, HueBlock(0x123), 0});
    inst.addOverlay({53, DemoIds::FONT_REPLACED, FontBlock(3, 4, 0x7FFF), 0});
}

void addDefFiles(Installation& inst)
{
    // The literal ends with a line break so that the first appended line starts on its own.
    inst.addTextFile("sound.def", std::string("# sounds missing from the sound files\r\n"
                                              "4 {6} 0\r\n"
                                              "5 {6} 0\r\n") +
                                      SoundDefLines());
    // Id 100 appears twice with different alternatives, and well-formed lines are mixed with ones
    // lacking a brace, the last number or alternatives. Tidying the text would lose those parsing
    // cases.
    inst.addTextFile("gump.def", "100 {200, 201} 0\r\n"
                                 "100 {300} 5\r\n"
                                 "  # indented comment\r\n"
                                 "\r\n"
                                 "101 {} 7 # no alternatives\r\n"
                                 "102 {400} \r\n"
                                 "103 400} 1\r\n"
                                 "104 {400 1\r\n"
                                 "junk line\r\n"
                                 "105 {401} 3 trailing\r\n");
    inst.addTextFile("anim1.def", "200 {201} 0\r\n");
    inst.addTextFile("anim2.def", "210 {211} 0\r\n");
    inst.addTextFile("anim3.def", "220 {221} 0\r\n");
    inst.addTextFile("anim4.def", "230 {231} 0\r\n");
    inst.addTextFile("art.def", "11 {9} 0\r\n"
                                "3 {9} 0\r\n"
                                "16390 {16391} 33\r\n");
    inst.addTextFile("texterr.def", "1 {2} 0\r\n");
    inst.addTextFile("body.def", "9 {21} 1107\r\n"
                                 "300 {301, 302, 303} 0\r\n");
    // Differs from the body.def line for 9 only in the last number, 1108 against 1107, which tells
    // the two files apart.
    inst.addTextFile("corpse.def", "9 {21} 1108\r\n");
}

void addPlayerFiles(Installation& inst)
{
    // The LoginServerFile value must match the name of the file added next.
    inst.addTextFile("vt.cfg", ConfigText({{"UseVerData", "on"},
                                           {"Sound", "on"},
                                           {"SoundVol", "200"},
                                           {"LoginServerFile", "login.cfg"},
                                           {"GamePlayWindowSize", "640x480"},
                                           {"ClientLogin", "2"}}));
    inst.addTextFile("login.cfg", ConfigText({{"LoginServer", "127.0.0.1,2593"}}));
    inst.addTextFile("verinfo",
                     VersionInfo({"Veltora", "Online", "1", "0", "0", "0", "0"},
                                 {{"client", 1}, {"data", 3}, {"patch", 0}, {DEMO_EDITION, DEMO_PATCH}}));
    inst.addFile("chardata.ksd", CharData({{100, 101, 102, 103, 104}, {200, 201, 202, 203, 204}}));
    // The second number has its top bit set, so it does not fit a signed 32-bit integer.
    inst.addFile("ignore.lst", IgnoreList({{"Pest", 0x1234}, {"Noisy", 0xABCDEF01}}));
    inst.addFile("vtbscene.lst", ObsceneWordList({u"badword", u"worse"}));
    inst.addFile("speech.ksd", SpeechKeywords({{1, "*bank*"}, {2, "*guards*"}, {0x123, "vendor buy"}}));
    inst.addTextFile("keynames.txt", KeyNamesText());
    // Each macro is a key line with three flags, one or more action lines and a closing row of
    // hashes. Some action lines end in a space on purpose of the data, so keep them byte for byte.
    inst.addTextFile("macros.txt", "F2 0 0 0\r\nSay Hail!\r\n########\r\n"
                                   "W 0 1 0\r\nWar/Peace \r\n########\r\n"
                                   "W 1 0 0\r\nOpen Backpack\r\nDelay 2\r\nLastObject \r\n########\r\n"
                                   "F3 0 0 0\r\nOpen Mail\r\n########\r\n"
                                   "F4 0 0 0\r\nOpen CombatBook\r\n########\r\n");
}

} // namespace

void AddCoreDemoData(Installation& inst)
{
    addPairs(inst);
    addMaps(inst);
    addOverlay(inst);
    addDefFiles(inst);
    addPlayerFiles(inst);
}

// Returns by value, so each call copies the static demo and the caller can add to its own.
// SharedDemoInstallation gives a reference instead, and calls this only when the build's kit
// folder is not there.
Installation BuildDemoInstallation()
{
    // Most test fixtures start every case from the demo; encoding its sounds and painting its
    // animation frames costs far more than a copy, so it is built once.
    static const Installation demo = [] {
        Installation inst;
        AddCoreDemoData(inst);
        AddRenderDemoData(inst);
        AddFrameworkGumpArt(inst);
        AddPlayerWindowArt(inst);
        AddScrollWindowArt(inst);
        AddFrontEndGumpArt(inst);
        AddGameWindowGumpArt(inst);
        AddWorldDemoData(inst);
        AddMobileDemoData(inst);
        AddMultiDemoData(inst);
        // Adds 39 records to the pair 3 and 4 from id 0x6053 up, well above the patterned ids 0 to
        // 39 of that pair.
        AddCursorArt(inst);
        AddSoundDemoData(inst);
        AddLanguageDemoData(inst);
        AddSkillWindowData(inst);
        AddSpellWindowArt(inst);
        AddTradeWindowArt(inst);
        AddCreationDemoData(inst);
        AddPeripheryWindowArt(inst);
        AddMessengerDemoData(inst);
        AddOptionsDemoData(inst);
        AddHouseWindowArt(inst);
        AddMahjongArt(inst);
        AddMahjongPieceArt(inst);
        return inst;
    }();
    return demo;
}

} // namespace datakit
