/*
 * Carries out the label methods of CObj through whichever ObjectLabelServices is installed, the
 * null one until then. Adding a label trims the old ones first, while replacing clears the ones
 * not kept before making the new one.
 */
#include "core/ServiceSlot.h"
#include "world/ObjectLabels.h"

#include "core/VTReport.h"
#include "world/Obj.h"
#include "world/TileData.h"

namespace ObjectLabels {
namespace {

struct State {
    ServiceSlot<ObjectLabelServices, NullObjectLabelServices> installed;
};

State& state()
{
    static State s;
    return s;
}

} // namespace

void SetServices(ObjectLabelServices* services)
{
    state().installed.install(services);
}

ObjectLabelServices& Services()
{
    return state().installed.get();
}

} // namespace ObjectLabels

void CObj::TrimBarks()
{
    ObjectLabelServices& labels = ObjectLabels::Services();
    // Stops at two labels, so the one AddBark makes next is the third. When only kept labels
    // remain, the delete returns false and the break prevents an endless loop.
    while (labels.LabelCount(this) >= MAX_UNKEPT_BARKS)
        if (!labels.DeleteOldestUnkept(this))
            break;
}

void CObj::ClearBarks()
{
    ObjectLabels::Services().DeleteUnkept(this);
}

CGump* CObj::AddBark(const std::string& text, uint16_t textHue, uint16_t font, CGump* follow, bool kept)
{
    TrimBarks();
    return ObjectLabels::Services().MakeLabel(this, text, textHue, font, follow, kept);
}

CGump* CObj::ReplaceBark(const std::string& text, uint16_t textHue, uint16_t font, CGump* follow)
{
    ClearBarks();
    return ObjectLabels::Services().MakeLabel(this, text, textHue, font, follow, false);
}

std::u16string CObj::GetLocalizedName() const
{
    std::u16string name = ObjectLabels::Services().LocalizedText(LOCALIZED_NAME_BASE + graphic);
    // A stackable object with amount 50 ends in " : 50".
    if ((GetTileFlags() & TILE_STACKABLE) && amount > 1) {
        name += u" : ";
        for (char c : std::to_string(amount))
            name += static_cast<char16_t>(c);
    }
    return name;
}
