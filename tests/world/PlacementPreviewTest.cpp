// The placement preview: lists from the multi data and from the server, ghosts that follow a
// scripted pointer over the demo world (standing on a table where there is one), the designer's
// height, and the end of a preview.
#include "ObjectFixture.h"

#include "datakit/MultiDemo.h"
#include "platform/Clock.h"
#include "world/HouseDesigner.h"
#include "world/PlacementPreview.h"
#include "world/PreviewObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace {

using M = datakit::MultiDemo;
using W = datakit::DemoWorld;

class PlacementPreviewTest : public ObjectFixture {
protected:
    void TearDown() override
    {
        PlacementPreview::DeleteGhosts();
        PlacementPreview::Cancel();
        ObjectFixture::TearDown();
    }

    // Every ghost as (graphic, x, y, z, keeps its tile flags), sorted.
    static std::vector<std::tuple<int, int, int, int, int>> ghosts()
    {
        std::vector<std::tuple<int, int, int, int, int>> out;
        for (CPreviewObj* g = CObjectManager::state().lists.previewObjects.head; g; g = g->nextPreview)
            out.emplace_back(g->graphic, g->locX, g->locY, g->locZ, g->keepTileFlags);
        std::sort(out.begin(), out.end());
        return out;
    }
};

// With the pointer off the world no ghost exists, yet the preview still holds the target cursor.
TEST_F(PlacementPreviewTest, NoMobileIdlesWhileAPreviewIsLoaded)
{
    auto idles = [this] {
        std::srand(7);
        for (int i = 0; i < 3000; ++i) {
            const uint32_t stale = GetTime() - 60000;
            player->lastMoveTime = stale;
            player->MaybeIdleAnimation();
            if (player->lastMoveTime != stale)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(PlacementPreview::SetMulti(M::BOAT, 10, 20, 5));
    ASSERT_EQ(CObjectManager::state().lists.previewObjects.head, nullptr);
    EXPECT_FALSE(idles());
    PlacementPreview::Cancel();
    EXPECT_TRUE(idles()) << "without a preview a long-still mobile idles now and then";
}

TEST_F(PlacementPreviewTest, GhostsFollowThePointer)
{
    // The boat, announced at (10, 20, 5): its records come relative to that point.
    ASSERT_TRUE(PlacementPreview::SetMulti(M::BOAT, 10, 20, 5));
    EXPECT_STREQ(PlacementPreview::Name(), "multi");
    EXPECT_TRUE(PlacementPreview::IsActive());
    const std::vector<datakit::MultiRecordDesc> records = datakit::DemoMultiRecords(M::BOAT);
    ASSERT_EQ(PlacementPreview::Components().size(), records.size());
    // A table 6 high stands under the first cell of the pointer's path.
    item(5, W::TABLE, W::CENTRE_X + 3, W::CENTRE_Y);

    struct Step {
        int x, y, base;
    };
    for (const Step& step : {Step{W::CENTRE_X + 3, W::CENTRE_Y, 6}, Step{W::CENTRE_X + 4, W::CENTRE_Y, 0},
                             Step{W::CENTRE_X + 4, W::CENTRE_Y + 1, 0}}) {
        PlacementPreview::DeleteGhosts();
        PlacementPreview::ShowAt(step.x, step.y);
        std::vector<std::tuple<int, int, int, int, int>> expected;
        for (const datakit::MultiRecordDesc& r : records)
            expected.emplace_back(r.graphic, step.x + r.x - 10, step.y + r.y - 20, step.base + r.z - 5, 1);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ghosts(), expected) << step.x << "," << step.y;
    }
    PlacementPreview::DeleteGhosts();
    EXPECT_TRUE(ghosts().empty());
}

TEST_F(PlacementPreviewTest, ListsFromTheServerAndTheirEnd)
{
    ASSERT_TRUE(PlacementPreview::SetMulti(M::STAIRCASE, 0, 0, 0));
    EXPECT_FALSE(PlacementPreview::SetMulti(113, 0, 0, 0)) << "no data: nothing loaded";
    EXPECT_STREQ(PlacementPreview::Name(), "multi");

    // Five values a record; only the low 16 bits count.
    const int32_t records[] = {W::BARREL, 33, 101, 99, 2, W::CRATE | 0x10000, 0, 100, 100, 0};
    ASSERT_TRUE(PlacementPreview::SetObjectList(2, records, 100, 100, 0));
    EXPECT_STREQ(PlacementPreview::Name(), "objlist");
    PlacementPreview::SetHue(38);
    const int x = W::CENTRE_X + 6, y = W::CENTRE_Y; // away from the player
    PlacementPreview::ShowAt(x, y);
    using G = std::tuple<int, int, int, int, int>;
    EXPECT_EQ(ghosts(), (std::vector<G>{{W::BARREL, x + 1, y - 1, 2, 1}, {W::CRATE, x, y, 0, 1}}));
    for (CPreviewObj* g = CObjectManager::state().lists.previewObjects.head; g; g = g->nextPreview)
        EXPECT_EQ(g->drawHue, 38);
    PlacementPreview::DeleteGhosts();

    // An empty list shows nothing but is still a preview.
    ASSERT_TRUE(PlacementPreview::SetObjectList(0, nullptr, 0, 0, 0));
    EXPECT_TRUE(PlacementPreview::IsActive());
    PlacementPreview::ShowAt(W::CENTRE_X, W::CENTRE_Y);
    EXPECT_TRUE(ghosts().empty());
    PlacementPreview::Cancel();
    EXPECT_FALSE(PlacementPreview::IsActive());
    PlacementPreview::ShowAt(W::CENTRE_X, W::CENTRE_Y);
    EXPECT_TRUE(ghosts().empty());
}

TEST_F(PlacementPreviewTest, TheDesignerGivesTheHeightAndClearsTheFlags)
{
    CDynamicObj* house = item(77, MULTI_GRAPHIC_BASE + M::HOUSE_10X10, W::CENTRE_X, W::CENTRE_Y);
    HouseDesigner& designer = HouseDesigner::Get();
    designer.StartDesign(house->serial);
    designer.SetMode(HouseDesigner::PLACE);
    player->MoveTo(W::CENTRE_X, W::CENTRE_Y, 27); // on storey 2
    const int32_t piece[] = {W::WALL, 0, 0, 0, 0};
    PlacementPreview::SetObjectList(1, piece, 0, 0, 0);
    item(5, W::TABLE, W::CENTRE_X + 2, W::CENTRE_Y);
    PlacementPreview::ShowAt(W::CENTRE_X + 2, W::CENTRE_Y);
    EXPECT_EQ(ghosts(),
              (std::vector<std::tuple<int, int, int, int, int>>{{W::WALL, W::CENTRE_X + 2, W::CENTRE_Y, 27, 0}}));
    PlacementPreview::DeleteGhosts();
    designer.Reset();
}

} // namespace
