/*
 * Fills the tables that drawing reads from the shared state(): the palette, each body's animation
 * speeds and a grey for every 15-bit colour. startup() loads them once, and a missing file leaves
 * usable defaults. The other functions convert tile positions and colours for the screen and
 * replace art records while the client runs. A replacement goes through the disk cache first, then
 * the kept picture is dropped, and only then does DrawManager redraw what shows it.
 */
#include "render/GraphicManager.h"

#include "core/FileManager.h"
#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"
#include "render/DrawManager.h"
#include "render/ReportOnce.h"

#include <cstring>
#include <vector>

namespace render {

// An absent animinfo file gives every body the 4, 2 speeds without a message; only a file that
// loads but is short or holds a zero reaches the box in LoadAnimInfo.
void GraphicManager::startup()
{
    VTReport::print("GraphicManager::startup: begin.\n");
    std::vector<uint8_t> bytes;
    if (FileManager::load("palette.ksd", bytes))
        LoadPalette(bytes.data(), bytes.size());
    else
        LoadPalette(nullptr, 0);
    // The display is always 16-bit here; no 8-bit desktop palette is ever realised.
    BuildGreyTable();
    bytes.clear();
    if (FileManager::load("animinfo.ksd", bytes))
        LoadAnimInfo(bytes.data(), bytes.size());
    else
        for (AnimSpeed& a : state().animSpeed)
            a = AnimSpeed{4, 2};
}

void GraphicManager::LoadPalette(const uint8_t* data, size_t size)
{
    State& s = state();
    // Cleared first so that entries past the end of a short file are zero; bytes beyond the
    // table's size are ignored.
    std::memset(s.palette, 0, sizeof(s.palette));
    if (data)
        std::memcpy(s.palette, data, std::min(size, sizeof(s.palette)));
}

// Reads two signed bytes a body, so body 10 takes bytes 20 and 21. A missing pair or a zero in
// either byte gives that body 4, 2, and the loop goes on, so one bad entry doesn't cost the others
// their speeds.
bool GraphicManager::LoadAnimInfo(const uint8_t* data, size_t size)
{
    State& s = state();
    bool damaged = false;
    for (int i = 0; i < ANIM_BODIES; ++i) {
        const size_t at = static_cast<size_t>(i) * 2;
        if (!data || at + 2 > size) {
            s.animSpeed[i] = AnimSpeed{4, 2};
            damaged = true;
            continue;
        }
        const int8_t a = static_cast<int8_t>(data[at]), b = static_cast<int8_t>(data[at + 1]);
        if (a == 0 || b == 0) {
            s.animSpeed[i] = AnimSpeed{4, 2};
            damaged = true;
        } else {
            s.animSpeed[i] = AnimSpeed{a, b};
        }
    }
    static constexpr const char* DAMAGED_TEXT = "Your \"animinfo.ksd\" file is corrupted!\nYou will need to "
                                                "recopy it from the original CD.\n\nDefaulting settings "
                                                "temporarily...";
    // The file is read once at start-up: the player is told in a box, not only in the log.
    if (damaged)
        ShowBoxOnce(DAMAGED_TEXT, "File Error");
    return !damaged;
}

void GraphicManager::BuildGreyTable()
{
    State& s = state();
    s.greyTable[0] = 0;
    for (int i = 1; i < 32768; ++i) {
        // The weights add up to 800, so dividing by 100 and shifting by 3 returns to the 0-31
        // range: white gives 31 * 800 / 100 = 248, then 31; full red alone gives 166, then 20.
        const int l = ((536 * RedOf(static_cast<Pixel>(i)) + 104 * GreenOf(static_cast<Pixel>(i)) +
                        160 * BlueOf(static_cast<Pixel>(i))) /
                       100) >>
                      3;
        s.greyTable[i] = MakePixel(l, l, l);
    }
}

void GraphicManager::SetScreenSize(int width, int height)
{
    State& s = state();
    // Only the exact pair 800 by 600 selects the large screen; 1024 by 768 ends up as 640 by 480.
    const bool large = width == 800 && height == 600;
    s.screenWidth = large ? 800 : 640;
    s.screenHeight = large ? 600 : 480;
}

void GraphicManager::TileToScreen(int x, int y, int& screenX, int& screenY)
{
    const DrawManager::State& d = DrawManager::state();
    // A step in x goes 22 right and 22 down, a step in y 22 left and 22 down. Adding facetWidth
    // keeps the column from going negative while y - x is at most that width. With facetWidth 100
    // and no view offset, tile (10, 4) lands at (2332, 328).
    screenX = (x - y + d.facetWidth) * 22 - d.viewOffsetX;
    screenY = (x + y) * 22 - d.viewOffsetY + 20;
}

Pixel GraphicManager::RGBToPixel(int red, int green, int blue)
{
    // Components wrap at 256 instead of clamping, and their low three bits are lost: 255 becomes
    // 31, 256 becomes 0.
    return MakePixel((red & 0xFF) >> 3, (green & 0xFF) >> 3, (blue & 0xFF) >> 3);
}

bool GraphicManager::UpdateArt(const uint8_t* record, int artId, int length, int32_t extra)
{
    if (artId < 0 || artId > 65535) {
        static constexpr const char* TEXT = "Tried to update art less than 0 or greater then 65535.";
        VTReport::error("damn art bug: %s (art %d)\n", TEXT, artId);
        VTReport::Services().showMessageBox(TEXT, "damn art bug");
        return false;
    }
    bool stored;
    // A length of -1 stores an empty entry for the id, and the record isn't read.
    if (length == -1) {
        stored = CDHDCache::AddVersionedItem(ART_INDEX_FILE, ART_DATA_FILE, artId, extra, nullptr, 0);
    } else {
        int32_t storeLength;
        if (artId < LAND_ART_IDS) {
            storeLength = LAND_RECORD_BYTES;
        } else {
            // The size fields below lie within the first 8 bytes.
            if (!record || length < 8) {
                VTReport::warning("GraphicManager::UpdateArt: art %d is shorter than its header.\n", artId);
                return false;
            }
            // The size comes from the record itself: 100 in the first field and 44 at offset 6
            // give 100 + 88 + 8 = 196 bytes. Extra bytes sent after that aren't stored.
            storeLength = static_cast<int32_t>(LoadLE32(record)) + 2 * LoadLE16(record + 6) + 8;
            ArtImage check;
            // The length tests must come first, as Validate is told it may read storeLength bytes.
            if (storeLength < 8 || storeLength > length ||
                !ArtImage::Validate(record, static_cast<size_t>(storeLength), check, artId)) {
                VTReport::warning("GraphicManager::UpdateArt: art %d claims %d bytes of %d, or its runs are "
                                  "damaged; not stored.\n",
                                  artId, storeLength, length);
                return false;
            }
        }
        // Items have already passed both tests, so only land, with its fixed size, can be refused
        // here.
        if (!record || storeLength > length) {
            VTReport::warning("GraphicManager::UpdateArt: land art %d needs %d bytes, %d were sent.\n", artId,
                              storeLength, length);
            return false;
        }
        stored =
            CDHDCache::AddVersionedItem(ART_INDEX_FILE, ART_DATA_FILE, artId, extra, record, storeLength);
    }
    // What was kept for the id is dropped, and what shows the art is drawn anew: land where it
    // lies, items relisted so that their rectangles fit the new picture.
    ForgetArtItem(artId);
    // A failed store still drops the kept picture but redraws nothing. DrawManager numbers item
    // graphics from 0, hence the subtraction.
    if (stored) {
        if (artId < LAND_ART_IDS)
            DrawManager::RedrawLandByGraphic(artId);
        else
            DrawManager::RefreshItemsByGraphic(artId - LAND_ART_IDS);
    }
    return stored;
}

const LandImage* GraphicManager::GetLandArt(int graphic)
{
    // Only the low 15 bits count, so 0x8005 means graphic 5. Picture 0 stands in for a missing
    // one, and the result is null if that is missing too.
    const LandImage* land = GetLandImage(graphic & 0x7FFF);
    return land ? land : GetLandImage(0);
}

} // namespace render
