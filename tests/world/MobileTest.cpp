// Mobiles between the server's updates: the step queue and the movement pass that plays it,
// idling, deaths, notoriety and the footsteps heard while a mobile walks.
#include "ObjectFixture.h"

#include "config/ConfigOptions.h"
#include "platform/Clock.h"
#include "render/BodyTables.h"
#include "render/GraphicManager.h"
#include "world/DyingMobiles.h"
#include "world/PlacementPreview.h"
#include "world/WalkQueue.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int HUMAN = 400;
constexpr render::AnimSpeed HUMAN_SPEED{4, 2};

// Records the footsteps the mobiles ask for.
class FootstepServices : public NullMobileServices {
public:
    void playSound(int soundId) override { sounds.push_back({soundId, true}); }
    void playSoundAt(int soundId, int, int, int) override { sounds.push_back({soundId, false}); }
    struct Heard {
        int sound;
        bool player;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> sounds;
};

class MobileTest : public ObjectFixture {
protected:
    void SetUp() override
    {
        ObjectFixture::SetUp();
        BodyTables::InitBodyAnimClasses();
        mobiles::SetServices(&sounds);
        mobiles::state().warningStyle = 1;
        savedSpeed = speedOf(HUMAN);
        speedOf(HUMAN) = HUMAN_SPEED;
        savedFootsteps = Options::state().Footsteps;
    }
    void TearDown() override
    {
        Options::state().Footsteps = savedFootsteps;
        speedOf(HUMAN) = savedSpeed;
        mobiles::state().warningStyle = 1;
        mobiles::SetServices(nullptr);
        DyingMobiles::Clear();
        PlacementPreview::Cancel();
        ObjectFixture::TearDown();
    }

    static render::AnimSpeed& speedOf(int body) { return render::GraphicManager::state().animSpeed[body]; }

    // A server update of a mobile: new mobiles are placed at once, known ones queue a step.
    CMobile* update(uint32_t serial, int x, int y, int z, uint8_t dir = 0, int body = HUMAN, uint8_t flags = 0)
    {
        CObjectManager::HandleMove(serial, body, 0, 1, x, y, z, dir, 0, flags);
        return static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(serial)));
    }

    FootstepServices sounds;
    render::AnimSpeed savedSpeed{};
    uint8_t savedFootsteps = 0;
};

using W = datakit::DemoWorld;

TEST_F(MobileTest, AFifthUpdateBeforeAnyPassTeleportsAndEmptiesTheQueue)
{
    CMobile* m = update(0x300, W::CENTRE_X + 2, W::CENTRE_Y, 0, 2);
    ASSERT_NE(m, nullptr);
    for (int i = 1; i <= 4; ++i) {
        update(0x300, W::CENTRE_X + 2 + i, W::CENTRE_Y, 0, 2);
        EXPECT_EQ(m->stepCount, i);
        EXPECT_EQ(m->locX, W::CENTRE_X + 2) << "queued steps wait for the movement pass";
    }
    update(0x300, W::CENTRE_X + 9, W::CENTRE_Y + 1, 3, 4 | 0x80);
    EXPECT_EQ(m->stepCount, 0);
    EXPECT_EQ(m->locX, W::CENTRE_X + 9);
    EXPECT_EQ(m->locY, W::CENTRE_Y + 1);
    EXPECT_EQ(m->locZ, 3);
    EXPECT_EQ(m->direction, 4) << "the teleport keeps the facing without the running bit";
    EXPECT_EQ(m->stepFramesLeft, 1);
}

// An update is queued only when it differs from the last queued step or, with none queued, from
// the mobile itself; the running bit counts against the mobile's running flag.
TEST_F(MobileTest, OnlyUpdatesThatChangeSomethingAreQueued)
{
    CMobile* m = update(0x301, W::CENTRE_X + 2, W::CENTRE_Y, 0, 2);
    ASSERT_NE(m, nullptr);
    struct Case {
        int x;
        uint8_t dir;
        uint8_t flags;
        int queued;
    };
    for (Case c : {Case{W::CENTRE_X + 2, 2, 0, 0},
                   {W::CENTRE_X + 2, 2 | 0x80, 0, 1},
                   {W::CENTRE_X + 2, 2 | 0x80, 0, 1},
                   {W::CENTRE_X + 2, 2, 0, 2},
                   {W::CENTRE_X + 2, 2, 0x40, 3},
                   {W::CENTRE_X + 3, 2, 0x40, 4}})
        EXPECT_EQ(update(0x301, c.x, W::CENTRE_Y, 0, c.dir, HUMAN, c.flags)->stepCount, c.queued)
            << c.x << " dir " << int(c.dir) << " flags " << int(c.flags);
}

// A step animates over the body's frames per tile (walk or run entry), drawn back towards the
// cell it left by the offsets of its facing; a drop of 22 or more takes longer; a jump has no
// animation at all.
TEST_F(MobileTest, StepsTakeTheirBodysFramesPerTile)
{
    struct Case {
        int dx, dy, fromZ, toZ;
        uint8_t dir;
        int framesLeft, offsetX, offsetY;
    };
    // Walking 4 frames a tile, running 2; a drop of 25 adds (25 / 11) x 2 = 4 to the walk.
    for (Case c : {Case{1, 0, 0, 0, 2, 3, 16, 16},
                   {1, -1, 0, 0, 1, 3, 33, 0},
                   {0, -1, 0, 0, 0, 3, 16, -16},
                   {-1, -1, 0, 0, 7, 3, 0, -33},
                   {1, 0, 0, 0, 2 | 0x80, 1, 11, 11},
                   {1, 0, 25, 0, 2, 7, 19, 19},
                   {1, 0, 21, 0, 2, 3, 16, 16},
                   {2, 0, 0, 0, 2, 0, 0, 0}}) {
        static uint32_t serial = 0x310;
        ++serial;
        CMobile* m = update(serial, W::CENTRE_X + 3, W::CENTRE_Y + 3, c.fromZ, c.dir & 0x7F);
        ASSERT_NE(m, nullptr);
        update(serial, W::CENTRE_X + 3 + c.dx, W::CENTRE_Y + 3 + c.dy, c.toZ, c.dir);
        m->UpdateMovement(GetTime());
        EXPECT_EQ(m->locX, W::CENTRE_X + 3 + c.dx);
        EXPECT_EQ(m->stepFramesLeft, c.framesLeft) << "step " << c.dx << "," << c.dy << " z " << c.fromZ;
        EXPECT_EQ(m->stepOffsetX, c.offsetX) << "dir " << int(c.dir);
        EXPECT_EQ(m->stepOffsetY, c.offsetY) << "dir " << int(c.dir);
        m->Release();
    }
}

TEST_F(MobileTest, AStillMobileTurnsIdleAfterTwoSecondsOrAtOnceForSomeBodies)
{
    struct Case {
        int body;
        uint32_t still;
        int idle;
    };
    for (Case c : {Case{HUMAN, 2000, 0}, {HUMAN, 2001, 1}, {80, 0, 1}, {81, 0, 1}}) {
        static uint32_t serial = 0x330;
        ++serial;
        CMobile* m = update(serial, W::CENTRE_X + 3, W::CENTRE_Y + 3, 0, 2, c.body);
        ASSERT_NE(m, nullptr);
        m->walkFrame = 7;
        m->UpdateMovement(m->lastMoveTime + c.still);
        EXPECT_EQ(m->idle, c.idle) << c.body << " still " << c.still;
        EXPECT_EQ(m->walkFrame, c.idle ? 3 : 7) << c.body;
        m->Release();
    }
}

// Idle animations are rare and random; none plays with more than 20 mobiles about, while a
// placement preview shows, or within 15 seconds of the mobile's last move.
TEST_F(MobileTest, IdleAnimationsStayAwayFromCrowdsAndPreviews)
{
    CMobile* m = update(0x350, W::CENTRE_X + 3, W::CENTRE_Y + 3, 0, 2);
    ASSERT_NE(m, nullptr);
    const auto playsWithin = [&](int tries, uint32_t sinceMove) {
        std::srand(7);
        for (int i = 0; i < tries; ++i) {
            m->lastMoveTime = GetTime() - sinceMove;
            m->MaybeIdleAnimation();
            if (m->actionActive) {
                m->StopAction();
                return true;
            }
        }
        return false;
    };
    // With the player and this one, 2 in 128 calls play.
    EXPECT_TRUE(playsWithin(3000, 15001));
    EXPECT_FALSE(playsWithin(3000, 15000));
    const int32_t none = 0;
    PlacementPreview::SetObjectList(0, &none, 0, 0, 0);
    EXPECT_FALSE(playsWithin(3000, 15001));
    PlacementPreview::Cancel();
    std::vector<CMobile*> crowd;
    for (uint32_t s = 0x360; CObjectManager::state().lists.mobileCount < 21; ++s)
        crowd.push_back(update(s, W::CENTRE_X - 3, W::CENTRE_Y - 3 + static_cast<int>(s & 7), 0));
    EXPECT_FALSE(playsWithin(3000, 15001));
    crowd.back()->Release();
    EXPECT_EQ(CObjectManager::state().lists.mobileCount, 20);
    EXPECT_TRUE(playsWithin(3000, 15001));
}

TEST_F(MobileTest, ANotorietyOfAHundredOrMoreChangesTheAttackWarningForGood)
{
    CMobile* m = update(0x370, W::CENTRE_X + 3, W::CENTRE_Y + 3, 0);
    ASSERT_NE(m, nullptr);
    m->SetNotoriety(3);
    EXPECT_EQ(m->GetNotoriety(), 3);
    EXPECT_STREQ(mobiles::AttackWarningText(), "This may flag you criminal!");
    m->SetNotoriety(103);
    EXPECT_EQ(m->GetNotoriety(), 3);
    EXPECT_TRUE(m->IsNotInnocent());
    EXPECT_TRUE(m->IsNotHostile());
    EXPECT_STREQ(mobiles::AttackWarningText(), "This will lower notoriety !");
    m->SetNotoriety(5);
    EXPECT_FALSE(m->IsNotHostile());
    EXPECT_STREQ(mobiles::AttackWarningText(), "This will lower notoriety !");
}

TEST_F(MobileTest, ADeathWithoutACorpseAddsNoRowButStillFalls)
{
    struct Case {
        uint32_t corpse;
        int fall;
        bool row;
        int action;
    };
    for (Case c : {Case{0, 1, false, 21}, {0x40000400, 0, true, 22}}) {
        static uint32_t serial = 0x380;
        ++serial;
        CMobile* m = update(serial, W::CENTRE_X + 3, W::CENTRE_Y + 3, 0);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(BodyTables::GetBodyAnimClass(HUMAN), BodyTables::PEOPLE);
        m->PlayDeath(c.corpse, c.fall);
        EXPECT_EQ(DyingMobiles::state().rows.size(), c.row ? 1u : 0u);
        EXPECT_TRUE(m->actionActive);
        EXPECT_EQ(m->action, c.action);
        EXPECT_EQ(m->actionFrameCount, 5);
        EXPECT_EQ(m->dying, 1);
        DyingMobiles::Clear();
    }
}

// A walking human is heard on frames 1 and 6 of its 10-frame walk, only with "Footsteps" on.
TEST_F(MobileTest, AWalkingHumanIsHeardOnTheFirstAndSixthFrames)
{
    CMobile* m = update(0x390, W::CENTRE_X + 3, W::CENTRE_Y + 3, 0, 2);
    ASSERT_NE(m, nullptr);
    struct Case {
        bool option;
        int walkFrame;
        std::vector<FootstepServices::Heard> heard;
    };
    for (const Case& c : {Case{true, 1, {{299, false}}},
                          Case{true, 6, {{300, false}}},
                          Case{true, 10, {{299, false}}},
                          Case{true, 3, {}},
                          Case{false, 1, {}},
                          Case{false, 6, {}}}) {
        Options::state().Footsteps = c.option;
        sounds.sounds.clear();
        m->walkFrame = c.walkFrame;
        m->AddToDrawList();
        EXPECT_EQ(sounds.sounds, c.heard) << "frame " << c.walkFrame << " option " << c.option;
    }
    // The player counts its frames with the walk queue and is heard where the listener stands;
    // a player at rest makes no sound.
    Options::state().Footsteps = 1;
    ASSERT_NE(player, nullptr);
    const int savedCounter = WalkQueue::state().stepCounter;
    for (int idle : {0, 1}) {
        sounds.sounds.clear();
        player->idle = idle;
        WalkQueue::state().stepCounter = 6;
        player->AddToDrawList();
        const std::vector<FootstepServices::Heard> heard =
            idle ? std::vector<FootstepServices::Heard>{} : std::vector<FootstepServices::Heard>{{300, true}};
        EXPECT_EQ(sounds.sounds, heard) << "idle " << idle;
    }
    WalkQueue::state().stepCounter = savedCounter;
}

} // namespace
