/*
 * Draws a damage amount once into its own small bitmap, then only moves and fades that picture
 * until its time is up. The constructor registers the gump, places it and links it at the head of
 * a list of live numbers, so that a new number can find the latest one of the same serial and move
 * clear of it; the destructor unlinks it. FollowMobile keeps the position up to date, while Draw
 * handles the ageing and asks for the deletion.
 */
#include "gumps/DamageNumbersGump.h"

#include "config/ConfigOptions.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "net/PacketReader.h"
#include "platform/Clock.h"
#include "render/DrawManager.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"
#include "render/Spans.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>

using render::Pixel;
using render::Rect;

namespace {

namespace damagenumbers {

struct State {
    KeptPtr<CDamageNumbersGump> newest;
};

State& state()
{
    static State s;
    return s;
}

} // namespace damagenumbers

} // namespace

CDamageNumbersGump* CDamageNumbersGump::Newest()
{
    return damagenumbers::state().newest;
}

CDamageNumbersGump::CDamageNumbersGump(uint32_t serialIn, int amount, int hueIn)
    : serial(serialIn), hue(hueIn)
{
    name = "DamageNumbers Gump";
    const uint32_t now = GetTime();
    lastUpdate = now;
    fadeTime = now + FADE_MS;
    endTime = now + LIFE_MS;
    text = std::to_string(amount);

    int w = 0, h = 0, ascent = 0;
    render::FontManager::CalcInfoWrap(FONT, text.c_str(), 200, &w, &h, &ascent, 0);
    // Text that measures as nothing still gets a bitmap of one pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    width = pitch = w;
    height = h;
    frames.resize(1);
    frames[0].bitmap = std::make_unique<render::Bitmap16>(w, h);
    render::FontManager::DrawstringBuf(0, 0, FONT, hue, text.c_str(), 200, frames[0].bitmap->pixels.data(), w,
                                       {0, 0, w, h}, 0, 0, false);
    CGumpManager::AddGump(this, nullptr);
    Rebase();

    damagenumbers::State& s = damagenumbers::state();
    olderNumber = s.newest;
    if (olderNumber)
        olderNumber->newerNumber = this;
    s.newest = this;

    // Only the latest earlier number of this serial counts, hence the break. Screen y grows
    // downwards, so the new number goes below it: with the older at 100 and this one at 105, 105 <
    // 120 gives an offset of 15 and a y of 120. An offset above 100 falls back to 0.
    for (CDamageNumbersGump* n = olderNumber; n; n = n->olderNumber) {
        if (n->serial != serial)
            continue;
        if (y < n->y + STACK_STEP) {
            stackOffset = n->y - y + STACK_STEP;
            if (stackOffset > MAX_STACK_OFFSET)
                stackOffset = 0;
            Rebase();
        }
        break;
    }
}

CDamageNumbersGump::~CDamageNumbersGump()
{
    damagenumbers::State& s = damagenumbers::state();
    if (s.newest == this)
        s.newest = olderNumber;
    if (olderNumber)
        olderNumber->newerNumber = newerNumber;
    if (newerNumber)
        newerNumber->olderNumber = olderNumber;
}

void CDamageNumbersGump::Rebase()
{
    // The base point is a world pixel, so a number whose object is gone still moves with the view.
    if (CDynamicObj* object = CObjectManager::GetObjBySerial(serial)) {
        int px = 10, py = 400;
        if (object->IsMobile()) {
            const Rect& r = object->GetDrawRect();
            px = r.left + (r.right - r.left) / 2;
            py = r.top;
        }
        baseX = px - width / 2 - 10;
        baseY = py;
    }
    UpdatePosition();
}

void CDamageNumbersGump::FollowMobile()
{
    Rebase();
}

void CDamageNumbersGump::UpdatePosition()
{
    const GumpScreen screen = Shell().Screen();
    x = baseX - DrawManager::state().viewOffsetX + screen.areaX;
    y = baseY + stackOffset + screen.areaY - DrawManager::state().viewOffsetY;
    const uint32_t now = GetTime();
    // The speed is 1.2 / 24, or 0.05 pixels a millisecond: 50 pixels after one second. The sum is
    // a float because a 16 ms frame adds just 0.8, which an integer would lose. Only the time
    // since the last call counts, so extra calls do not speed the number up.
    risen += static_cast<float>(now - lastUpdate) * 0.041666668f * riseSpeed;
    lastUpdate = now;
    y -= static_cast<int>(risen);
    const int sw = render::GraphicManager::GetScreenWidth(), sh = render::GraphicManager::GetScreenHeight();
    if (x + width > sw - 1)
        x = sw - 1 - width;
    x = std::max(x, 0);
    // The base is the bottom edge of the text, so the number stands above the mobile's top.
    y -= height;
    if (y + height > sh - 1)
        y = sh - 1 - height;
    y = std::max(y, 0);
}

void CDamageNumbersGump::Draw(const Rect& dirty)
{
    const uint32_t now = GetTime();
    // The signed difference stays right when the 32-bit clock wraps between the two times.
    if (static_cast<int32_t>(now - endTime) > 0) {
        // Never deleted inside the draw pass that is walking the list: at the next safe point.
        CGumpManager::DeleteLater(this);
        return;
    }
    if (!translucent && static_cast<int32_t>(now - fadeTime) > 0)
        translucent = true;
    DrawLabelPicture(this, translucent, dirty);
}

CDamageNumbersGump* ShowDamage(uint32_t serial, int amount)
{
    if (amount == 0)
        return nullptr;
    CDynamicObj* player = CObjectManager::GetObjBySerial(serial);
    const bool isPlayer = player && player->IsPlayer();
    return new CDamageNumbersGump(serial, amount,
                                  isPlayer ? CDamageNumbersGump::PLAYER_HUE : CDamageNumbersGump::OTHER_HUE);
}

void OnDamageMessage(PacketReader& message)
{
    uint8_t unused = 0, amount = 0;
    uint32_t serial = 0;
    message.GetByte(unused);
    message.GetLong(serial);
    message.GetByte(amount);
    // One test after the reads covers all three. The amount is one byte, so a message shows at
    // most 255.
    if (message.Failed()) {
        VTReport::warning("OnDamageMessage: the damage sub-command is too short, dropped.\n");
        return;
    }
    ShowDamage(serial, amount);
}
