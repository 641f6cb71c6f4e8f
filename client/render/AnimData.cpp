/*
 * Keeps the frame lists of animated art and steps the world objects that use them. File records
 * and overlay records pass through one reader that bounds their values, and Update() then advances
 * the shared entries and copies the current increment into each object due. Overlays must be
 * applied after loading, because parsing overwrites the entries it covers.
 */
#include "render/AnimData.h"

#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "core/VTReport.h"
#include "datafiles/VersionOverlay.h"
#include "world/ObjectLists.h"
#include "world/ObjectManager.h"
#include "world/Obj.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void ReadAnimDataRecord(AnimDataEntry& e, const uint8_t* rec)
{
    // The bytes become signed increments: 0xFF is -1.
    std::memcpy(e.offsets, rec, AnimDataEntry::MAX_FRAMES);
    e.frame = rec[64];
    e.frameCount = std::min<uint8_t>(rec[65], AnimDataEntry::MAX_FRAMES);
    e.interval = rec[66];
    e.start = rec[67];
    // Together with the cap on the count this keeps offsets[frame] inside the array, also for a
    // record with no frames.
    if (e.frame >= e.frameCount)
        e.frame = 0;
}

} // namespace

AnimData::State& AnimData::state()
{
    static State s;
    return s;
}

void AnimData::Reset()
{
    State& s = state();
    for (AnimDataEntry& e : s.entries)
        e = AnimDataEntry{};
    s.tick = 0;
}

void AnimData::Parse(const uint8_t* data, size_t size)
{
    if (!data)
        return;
    State& s = state();
    for (int i = 0; i < ENTRIES; ++i) {
        // Each group of 8 records has 4 bytes in front, which are skipped. Entry 10 is record 2 of
        // group 1: 548 + 4 + 2 * 68 = 688.
        const size_t at = static_cast<size_t>(i / 8) * GROUP_BYTES + 4 + static_cast<size_t>(i % 8) * RECORD_BYTES;
        if (at + RECORD_BYTES > size)
            break;
        ReadAnimDataRecord(s.entries[i], data + at);
    }
}

bool AnimData::LoadAnimData()
{
    FILE* f = FileManager::open(FILE_NAME, "rb");
    if (!f) {
        VTReport::warning("LoadAnimData: cannot open '%s'; art is not animated.\n", FILE_NAME);
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(ENTRIES / 8) * GROUP_BYTES);
    const size_t got = FileManager::read(bytes.data(), 1, bytes.size(), f);
    FileManager::close(f);
    if (got < bytes.size())
        VTReport::warning("LoadAnimData: '%s' holds %zu of %zu bytes; the rest stays unanimated.\n", FILE_NAME,
                          got, bytes.size());
    // Passes the bytes read, not the buffer's size, so the zeros behind a short file are not taken
    // for records.
    Parse(bytes.data(), got);
    return true;
}

void AnimData::ApplyOverlay(const OverlayAnimArt& art)
{
    if (art.index < 0 || art.index >= ENTRIES)
        return;
    // Rebuilt in the file's layout so that the same limits apply to it.
    uint8_t rec[RECORD_BYTES];
    std::memcpy(rec, art.frames, 64);
    std::memcpy(rec + 64, art.tail, 4);
    ReadAnimDataRecord(state().entries[art.index], rec);
}

const AnimDataEntry& AnimData::Entry(int graphic)
{
    // ENTRIES is a power of two, so the mask brings any graphic, even a negative one, into the
    // table.
    return state().entries[graphic & (ENTRIES - 1)];
}

int AnimData::CurrentOffset(int graphic)
{
    const AnimDataEntry& e = Entry(graphic);
    return e.frame < AnimDataEntry::MAX_FRAMES ? e.offsets[e.frame] : 0;
}

void animCrap::Update()
{
    AnimData::State& s = AnimData::state();
    ++s.tick;
    // Relisting an object does not change its place in the animated list, so the walk is safe.
    for (CObj* obj = CObjectManager::state().lists.animatedObjects.head; obj; obj = obj->nextAnimated) {
        if (!VALIDATE_RAW_POINTER(obj)) {
            VTReport::error("animCrap::Update: either pointer 'pObj' is not valid, or the data it points to is "
                            "not valid. breaking out of loop.\n");
            return;
        }
        if (obj->IsHiddenByRoof())
            continue;
        AnimDataEntry& e = s.entries[obj->graphic & (AnimData::ENTRIES - 1)];
        // The zero test must come first, as it guards the division. With interval 8 and start 3
        // the steps fall on ticks 5, 13, 21.
        if (e.interval == 0 || (s.tick + e.start) % e.interval != 0)
            continue;
        obj->RemoveFromDrawList();
        // The first due object of a graphic advances the frame; the others in the same tick just
        // take it over. Without this, ten objects would advance it ten times.
        if (e.lastTick != s.tick) {
            ++e.frame;
            if (e.frame >= e.frameCount)
                e.frame = 0;
            e.lastTick = s.tick;
        }
        obj->graphicInc = e.offsets[e.frame];
        obj->AddToDrawList();
    }
}
