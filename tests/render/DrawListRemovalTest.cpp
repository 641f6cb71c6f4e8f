// Taking world objects out of their cell lists when the head entry of the cell their position
// names is not theirs: each class reports the mismatch in its own words and every head that
// pointed at the object is repaired.
#include "world/ObjectFixture.h"

#include "core/VTReport.h"

#include <string>

namespace {

using W = datakit::DemoWorld;

class DrawListRemoval : public ObjectFixture {};

TEST_F(DrawListRemoval, AWrongHeadIsReportedInTheClasssOwnWordsAndRepaired)
{
    struct Case {
        const char* name;
        uint32_t serial;
        int graphic;
        const char* line;
    };
    const Case cases[] = {
        {"item", itemSerial(0x500), W::CRATE,
         "CDrawItem::RemoveFromDrawList(): code would have asserted because "
         "'DrawMapThingie::table[locY][locX] == this' evaluates to 0.\n"},
        {"corpse", itemSerial(0x501), CCorpse::GRAPHIC,
         "CCorpse::RemoveFromDrawList: code would have asserted because "
         "'DrawMapThingie::table[locY][locX] == this' evaluates to 0.\n"},
        {"mobile", 0x502, 400,
         "CMobile::RemoveFromDrawList(): code would have asserted because "
         "'DrawMapThingie::table[locY][locX] == this' evaluates to 0\n"},
    };
    int x = W::CENTRE_X - 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x += 3;
        const int y = W::CENTRE_Y - 4;
        CObjectManager::HandleMove(c.serial, c.graphic, 0, 1, x, y, 0, 2, 0, 0);
        CDynamicObj* obj = CObjectManager::GetObjBySerial(c.serial);
        ASSERT_NE(obj, nullptr);
        ASSERT_TRUE(obj->listed);
        // Moved without relisting: the cell its position names has another head, or none.
        obj->locX = static_cast<int16_t>(obj->locX + 1);
        obj->RemoveFromDrawList();
        EXPECT_STREQ(VTReport::lastText(), c.line);
        EXPECT_FALSE(obj->listed);
        for (auto& row : DrawMapThingie::state().table)
            for (CDrawItem* head : row)
                EXPECT_NE(head, obj);
    }
}

} // namespace
