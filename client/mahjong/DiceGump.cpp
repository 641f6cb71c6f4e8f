/*
 * Shows a row of dice values as pictures painted side by side into one bitmap. SetDie changes the
 * stored values, and Repaint redraws the whole row from them. Action raises the window and hands
 * the dice to the replaceable callback.
 */
#include "mahjong/DiceGump.h"

#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "render/ArtLookup.h"

#include <cstdlib>

// A negative count becomes zero dice instead of a huge size_t; each die starts at 1.
CDiceGump::CDiceGump(int ix, int iy, int count) : CIconGump(ix, iy), values(static_cast<size_t>(count > 0 ? count : 0), 1)
{
    name = "dice gump";
    int w = 0, h = 0;
    render::GumpArt::GetSize(SIZE_ART, w, h);
    width = pitch = Count() * w;
    height = h;
    MakeFrame(0, width, height);
    Repaint();
}

void CDiceGump::SetDie(int index, int value, bool repaint)
{
    if (index < 0 || index >= Count())
        return;
    values[static_cast<size_t>(index)] = value;
    if (repaint)
        Repaint();
}

int CDiceGump::Die(int index) const
{
    return index >= 0 && index < Count() ? values[static_cast<size_t>(index)] : 0;
}

void CDiceGump::Repaint()
{
    render::Bitmap16* frame = CurrentBitmap();
    if (!frame || frame->pixels.empty())
        return;
    ClearBitmap(*frame);
    const int w = render::GumpArt::GetWidth(SIZE_ART);
    for (int i = 0; i < Count(); ++i)
        ArtToBitmap(FACE_ART_BASE + values[static_cast<size_t>(i)], i * w, 0, *frame);
}

void CDiceGump::RollLocally(CDiceGump* dice)
{
    // The remainder is 0 to 5, so adding 1 gives 1 to 6; painting waits until all dice are set.
    for (int i = 0; i < dice->Count(); ++i)
        dice->SetDie(i, std::rand() % 6 + 1, false);
    dice->Repaint();
}

void CDiceGump::Action()
{
    BringToFront(false);
    // With a null callback a roll request only raises the window.
    if (action)
        action(this);
}

void CDiceGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    BringToFront(false);
}
