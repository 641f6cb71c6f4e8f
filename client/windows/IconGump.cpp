/*
 * Runs small screen icons that are dragged with the left button and act on a double click, and
 * builds the skill, spell and ability versions. A press counts the click and starts a drag, mouse
 * moves shift the icon, and the release decides whether Action() runs. Between these, Update()
 * expires a first click that has waited too long; clickState, firstClickTime and suppress carry
 * the gesture from call to call. The derived constructors size the icon from its art and paint
 * frame 0, which the base then draws.
 */
#include "windows/IconGump.h"

#include "core/UnicodeUtils.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/PressCount.h"
#include "platform/Clock.h"
#include "render/ArtLookup.h"
#include "render/Spans.h"
#include "render/UnicodeFont.h"
#include "windows/SkillTable.h"
#include "windows/SpellTable.h"
#include "windows/WeaponAbilities.h"

#include <algorithm>
#include <string>

CIconGump::CIconGump(int ix, int iy) : CGump(ix, iy, nullptr, nullptr, 1, 0, 0) {}

void CIconGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    BlitCurrentBitmap(dirty);
}

// Tests the whole rectangle, so see-through parts of the art can be grabbed too. With a width of
// 44, px from 0 to 43 hits.
bool CIconGump::HitTest(int px, int py)
{
    return !noHitTest && px >= 0 && py >= 0 && px < width && py < height;
}

void CIconGump::OnLButtonDown(int px, int py)
{
    grabX = px;
    grabY = py;
    BringToFront(false);
    dragging = true;
    // The per-tick update ends a first click that waited too long, but the gump manager ticks
    // only top-level windows: an icon on another window (the mahjong board's pieces) ends it here.
    CountPressWithinDoubleClickTime(clickState, firstClickTime);
}

void CIconGump::OnMouseDrag(int px, int py)
{
    // px is relative to the icon, so its difference from the grab point is the distance still to
    // move: grabbed at 10 with the mouse now at 13, the icon shifts by 3.
    if (dragging)
        MoveBy(px - grabX, py - grabY, true, nullptr, true);
}

void CIconGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
    // Set by Update() when the first click expired with the button still down. This release ends a
    // long hold, so the count starts afresh and nothing runs.
    if (suppress) {
        suppress = false;
        clickState = 0;
        return;
    }
    if (clickState == 2) {
        clickState = 0;
        // The action may close the icon: nothing of it is touched afterwards.
        Action();
    }
}

void CIconGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    CGumpManager::DeleteLater(this);
}

void CIconGump::Update()
{
    if (clickState != 1 || TickDiff(GetTime(), firstClickTime) < Shell().DoubleClickTime())
        return;
    clickState = 0;
    if (dragging)
        suppress = true;
}

// Needs the size to be set already, as the grab point comes from it: a 44 by 44 icon is held at
// 22, 22. No press is counted, so on a new icon the release ends the drag without running the
// action.
void CIconGump::HandOver()
{
    dragging = true;
    grabX = width / 2;
    grabY = height / 2;
    CGumpManager::SetCapture(this);
}

CSkillIconGump::CSkillIconGump(int ix, int iy, int skillNumber) : CIconGump(ix, iy), skill(skillNumber)
{
    name = "skillicon gump";
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(SIZE_ART, artW, artH);
    width = pitch = 2 * artW;
    height = artH;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (width <= 0 || height <= 0)
        return;
    DrawNinePieceFrame(FRAME_ART, *frame, true);
    // A signed char widened as it stands turns the letters from 0x80 up into units near 0xFFFF
    // that no font draws.
    std::u16string text;
    for (const char* p = SkillTable::Name(skill); *p; ++p)
        text.push_back(UnicodeFromAsciiChar(*p));
    // The font is a global setting, so the current one is put back after drawing; otherwise later
    // text would come out in NAME_FONT.
    const int previous = render::UnicodeGetFont();
    render::UnicodeSetFont(NAME_FONT);
    // Wrapped from the rectangle's top, each line centred across it.
    const render::Rect inside{2, 4, width - 4, height - 6};
    render::UnicodeDrawStringWrap(frame->pixels.data(), inside.right - inside.left, frame->width,
                                  text.c_str(), inside.left, inside.top, NAME_COLOUR, inside, true);
    render::UnicodeSetFont(previous);
}

void CSkillIconGump::Action()
{
    SkillTable::SendSkillUse(skill);
}

CSpellIconGump::CSpellIconGump(int ix, int iy, int spellId) : CIconGump(ix, iy), spell(spellId)
{
    name = "spellicon gump";
    const int art = GetSpellIconArt(spell);
    render::GumpArt::GetSize(art, width, height);
    pitch = width;
    render::Bitmap16* frame = MakeFrame(0, width, height);
    if (width > 0 && height > 0)
        render::GumpArt::Draw(render::SpanCopyTransparent, art, 0, 0, frame->pixels.data(), frame->width,
                              frame->height);
    const uint32_t text = GetSpellNameTextId(spell);
    if (text != 0)
        tooltipId = static_cast<int>(text);
}

void CSpellIconGump::Action()
{
    CastSpell(spell, 0, true);
}

CAbilityIconGump::CAbilityIconGump(int ix, int iy, int whichAbility) : CIconGump(ix, iy), which(whichAbility)
{
    name = "abilityicon gump";
    int artW = 0, artH = 0;
    render::GumpArt::GetSize(SIZE_ART, artW, artH);
    // Rounds the width up to a multiple of 8: 44 gives 51 / 8 * 8 = 48, and 48 stays 48.
    width = pitch = (artW + 7) / 8 * 8;
    height = artH;
    MakeFrame(0, width, height);
    Refresh();
}

// Looked up on every call, so a weapon change needs no update here. Any value of which other than
// 2 counts as primary.
int CAbilityIconGump::Ability() const
{
    return which == 2 ? GetSecondaryAbility() : GetPrimaryAbility();
}

void CAbilityIconGump::Refresh()
{
    const int ability = Ability();
    tooltipId = static_cast<int>(GetAbilityIconTextId(ability));
    render::Bitmap16* frame = frames.empty() ? nullptr : frames[0].bitmap.get();
    if (!frame || frame->width <= 0 || frame->height <= 0)
        return;
    // The unarmed drawing skips transparent pixels, so without this clearing the previous
    // ability's picture would show through.
    std::fill(frame->pixels.begin(), frame->pixels.end(), render::Pixel(0));
    const bool armed = ability == GetActiveAbility();
    const int previousHue = render::GetCurrentHue();
    if (armed)
        render::SetCurrentHue(ACTIVE_HUE);
    render::GumpArt::Draw(armed ? render::SpanHue : render::SpanCopyTransparent, GetAbilityIconArt(ability),
                          0, 0, frame->pixels.data(), frame->width, frame->height);
    render::SetCurrentHue(previousHue);
}

void CAbilityIconGump::Action()
{
    SetActiveAbility(Ability());
}
