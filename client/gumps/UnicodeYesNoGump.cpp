/*
 * Builds a self-laid-out notice window: the protected base constructor makes it modal, two nested
 * frames are painted into frame 0, and the HTML box and single button go on top. Current() does
 * not report it, since only the other base constructor records a box there.
 */
#include "gumps/UnicodeYesNoGump.h"

#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "render/ArtLookup.h"

CUnicodeYesNoGump::CUnicodeYesNoGump(const std::u16string& text, ButtonCallback callback, CGump* owner)
    : CYesNoGump(owner)
{
    width = WIDTH;
    height = HEIGHT;
    pitch = width;
    x = normalX = minimizedX = CGumpManager::ScreenWidth() / 2 - WIDTH / 2;
    y = normalY = minimizedY = CGumpManager::ScreenHeight() / 2 - HEIGHT / 2;
    render::Bitmap16* bitmap = MakeFrame(0, width, height);
    DrawNinePieceFrameRect(0, 0, WIDTH, HEIGHT, OUTER_FRAME, *bitmap, false);
    DrawNinePieceFrameRect(10, 10, 380, 250, INNER_FRAME, *bitmap, false);
    box = new HTMLBox(this, 0, BOX_FLAGS, 0, true);
    box->SetText(text, 1);
    box->SetRect(25, 30, 350, 200);
    int w = 0, h = 0;
    render::GumpArt::GetSize(YES_ART, w, h);
    // Centred by halves: a 60-pixel-wide art would start at 200 - 30 = 170.
    yesButton = AddArtButton(this, WIDTH / 2 - w / 2, HEIGHT - h - 10, YES_ART, callback);
}
