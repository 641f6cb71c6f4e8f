/*
 * Answers requests for images by id, reading a record through the data-file cache on the first
 * request and keeping the result. Item and land requests try a small table of recent answers, then
 * the owning map; gump requests go straight to their map. A failed read is kept as a null entry
 * and returned like any other answer. Returned pointers are borrowed from the maps and end when
 * their id is forgotten.
 */
#include "render/ArtLookup.h"

#include "core/VTReport.h"
#include "datafiles/CDHDCache.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace render {

namespace {

// A checked record or the knowledge that the id has none; misses are kept too, so a missing
// or damaged record is looked up (and logged) once.
template <typename T> using Kept = std::unordered_map<int, std::unique_ptr<T>>;

// The last answer for each of a few hundred slots, in front of a kept table: a frame asks for
// the same images hundreds of times, and the table costs a division and a node walk per request.
// The kept images never move, so an answer stays good until its id is forgotten.
template <typename T> class Recent {
public:
    // True means the answer is known, even if that answer is null, so callers must test the result
    // and not the image.
    bool Find(int id, const T*& image) const
    {
        // The unsigned cast keeps a negative id from giving a negative index. Ids 512 apart share
        // a slot: 0x4001 and 0x4201 both land in slot 1, and the later one replaces the earlier.
        const Slot& slot = m_slots[static_cast<unsigned>(id) % SLOTS];
        if (!slot.used || slot.id != id)
            return false;
        image = slot.image;
        return true;
    }
    void Keep(int id, const T* image) { m_slots[static_cast<unsigned>(id) % SLOTS] = Slot{id, true, image}; }
    void Forget(int id)
    {
        Slot& slot = m_slots[static_cast<unsigned>(id) % SLOTS];
        // The slot may by now hold another id that shares it, whose answer is still good.
        if (slot.id == id)
            slot = Slot{};
    }
    void Clear()
    {
        for (Slot& slot : m_slots)
            slot = Slot{};
    }

private:
    static constexpr unsigned SLOTS = 512;
    struct Slot {
        int id = 0;
        // Tells an untouched slot from a kept answer for id 0, as both have id 0.
        bool used = false;
        const T* image = nullptr;
    };
    Slot m_slots[SLOTS];
};

namespace artlookup {

// The maps own the images; the recent tables only borrow pointers to them, so both must be cleared
// together.
struct State {
    Kept<ArtImage> items;
    Kept<LandImage> lands;
    Kept<GumpImage> gumps;
    Recent<ArtImage> recentItems;
    Recent<LandImage> recentLands;
};

State& state()
{
    static State s;
    return s;
}

} // namespace artlookup

} // namespace

const ArtImage* GetArtItem(int artId)
{
    artlookup::State& s = artlookup::state();
    const ArtImage* recent = nullptr;
    if (s.recentItems.Find(artId, recent))
        return recent;
    // Inserts a null entry only if the id is new, so an earlier miss is not read again.
    auto [it, fresh] = s.items.try_emplace(artId);
    if (fresh) {
        int32_t length = 0, extra = 0;
        const uint8_t* data = CDHDCache::GetCacheItem(ART_INDEX_FILE, ART_DATA_FILE, artId, &length, &extra);
        auto image = std::make_unique<ArtImage>();
        // A refused record is dropped here and the entry stays null.
        if (data && length > 0 && ArtImage::Validate(data, static_cast<size_t>(length), *image, artId, true))
            it->second = std::move(image);
    }
    // Misses go into the recent table as well, so repeated requests for absent art stay cheap.
    s.recentItems.Keep(artId, it->second.get());
    return it->second.get();
}

const LandImage* GetLandImage(int artId)
{
    artlookup::State& s = artlookup::state();
    const LandImage* recent = nullptr;
    if (s.recentLands.Find(artId, recent))
        return recent;
    auto [it, fresh] = s.lands.try_emplace(artId);
    if (fresh) {
        int32_t length = 0, extra = 0;
        const uint8_t* data = CDHDCache::GetCacheItem(ART_INDEX_FILE, ART_DATA_FILE, artId, &length, &extra);
        // A tile takes 1012 * 2 = 2024 bytes; anything after them is ignored.
        if (data && length >= LAND_PIXELS * 2) {
            auto land = std::make_unique<LandImage>();
            land->pixels.resize(LAND_PIXELS);
            std::memcpy(land->pixels.data(), data, LAND_PIXELS * 2);
            it->second = std::move(land);
        } else if (data) {
            // Only a short record is logged; an absent one leaves data null and passes silently.
            VTReport::warning("GetLandImage: land record %d holds %d bytes, fewer than a tile.\n", artId,
                              length);
        }
    }
    s.recentLands.Keep(artId, it->second.get());
    return it->second.get();
}

const GumpImage* GetGumpArt(int gumpId)
{
    auto [it, fresh] = artlookup::state().gumps.try_emplace(gumpId);
    if (fresh) {
        int32_t length = 0, extra = 0;
        const uint8_t* data =
            CDHDCache::GetCacheItem(GUMP_INDEX_FILE, GUMP_DATA_FILE, gumpId, &length, &extra);
        auto image = std::make_unique<GumpImage>();
        // Unlike the other two kinds, a gump needs the index entry's extra value for its check.
        if (data && length > 0 &&
            GumpImage::Validate(data, static_cast<size_t>(length), static_cast<uint32_t>(extra), *image,
                                gumpId, true))
            it->second = std::move(image);
    }
    return it->second.get();
}

// Clears both kinds, whichever the id belongs to. Image pointers obtained earlier for this id must
// not be used afterwards.
void ForgetArtItem(int artId)
{
    artlookup::State& s = artlookup::state();
    s.items.erase(artId);
    s.lands.erase(artId);
    s.recentItems.Forget(artId);
    s.recentLands.Forget(artId);
}

void ForgetAllArt()
{
    artlookup::State& s = artlookup::state();
    s.items.clear();
    s.lands.clear();
    s.gumps.clear();
    s.recentItems.Clear();
    s.recentLands.Clear();
}

namespace GumpArt {

void GetSize(int gumpId, int& width, int& height)
{
    GetSize(GetGumpArt(gumpId), width, height);
}

int GetWidth(int gumpId)
{
    int w = 0, h = 0;
    GetSize(gumpId, w, h);
    return w;
}

int GetHeight(int gumpId)
{
    int w = 0, h = 0;
    GetSize(gumpId, w, h);
    return h;
}

void Draw(SpanFunc span, int gumpId, int x, int y, Pixel* dst, int pitch, int dstHeight)
{
    Draw(span, GetGumpArt(gumpId), x, y, dst, pitch, dstHeight);
}

void DrawClipped(SpanFunc span, int gumpId, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                 int dstHeight)
{
    DrawClipped(span, GetGumpArt(gumpId), clip, x, y, dst, pitch, dstHeight);
}

void DrawOriented(SpanFunc span, int gumpId, const Rect& clip, int x, int y, Pixel* dst, int pitch,
                  int dstHeight, int orientation)
{
    // Id 0 draws nothing here and is not even looked up.
    if (gumpId == 0)
        return;
    DrawOriented(span, GetGumpArt(gumpId), clip, x, y, dst, pitch, dstHeight, orientation);
}

Pixel GetPixel(int gumpId, int x, int y)
{
    return GetPixel(GetGumpArt(gumpId), x, y);
}

} // namespace GumpArt

} // namespace render
