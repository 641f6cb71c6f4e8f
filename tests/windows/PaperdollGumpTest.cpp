// The paperdoll window over the demo world: which worn layer a point finds (layer 21 five pixels
// further left and only for clicks, hair never, always by the male picture), the click machine's
// lift, look and use, the remap hue of a worn picture, the property window of the item under the
// pointer, the badge reply, the command buttons' requests, and a wearable item dragged over a free
// layer (the preview) and dropped to be worn or into the worn backpack, each with the exact bytes
// that go to the server.
// The command buttons stand on the player's own paperdoll only, the status button on every one.
// The paperdoll message opens one window per mobile.
#include "WindowFixture.h"

#include "datafiles/DefTables.h"
#include "gumps/ButtonGump.h"
#include "gumps/DragGump.h"
#include "messenger/ChatGump.h"
#include "net/WorldHandlers.h"
#include "render/FontManager.h"
#include "testshard/GameWindowScenario.h"
#include "windows/PaperdollGump.h"
#include "world/FeatureFlags.h"
#include "world/ObjectLabels.h"

namespace {

using W = datakit::DemoWorld;
using M = datakit::MobileDemo;

// The labels the windows put over objects, as text.
struct LabelRecorder : NullObjectLabelServices {
    // Stores the text only. No label window is made, so the code under test gets null back, and
    // object, colours and parent go unchecked.
    CGump* MakeLabel(CObj*, const std::string& text, uint16_t, uint16_t, CGump*, bool) override
    {
        texts.push_back(text);
        return nullptr;
    }
    // Kept in call order and growing until a test clears it, so a test that runs several cases has
    // to empty it between them.
    std::vector<std::string> texts;
};

class PaperdollGumpTest : public WindowFixture {
protected:
    // The recorder goes in after the base fixture is set up, and TearDown undoes the two steps in
    // the opposite order.
    void SetUp() override
    {
        WindowFixture::SetUp();
        ObjectLabels::SetServices(&labels);
    }
    void TearDown() override
    {
        // ObjectLabels holds a plain pointer to a member of this fixture. It is taken back before
        // the base tears its windows down and before the recorder itself is destroyed.
        ObjectLabels::SetServices(nullptr);
        WindowFixture::TearDown();
    }
    LabelRecorder labels;

    // Where open() puts the window on the screen. Tests that call the paperdoll directly use
    // window points; the drag tests add these two to get screen points.
    static constexpr int DOLL_X = 300, DOLL_Y = 20;

    // Dresses a mobile: a shirt (layer 5), hair (11), a torch (2) and a backpack (21) that is a
    // container drawn with the cloak's picture.
    void dress(CMobile* m, uint32_t base)
    {
        wear(m, base + 1, M::SHIRT, 5);
        wear(m, base + 2, M::HAIR, 11);
        wear(m, base + 3, M::TORCH, 2);
        // Built directly instead of through wear(), because the drop test needs a real container
        // here. Each piece has a fixed serial offset from base: with base 0x100 the torch is
        // itemSerial(0x103) and this pack itemSerial(0x104), and tests look for those numbers.
        auto* pack = new CContainerObj(itemSerial(base + 4), W::CLOAK, 0, true);
        CObj::EquipOn(pack, m, CMobile::LAYER_BACKPACK);
    }
    // Creates an item and puts it straight on the layer without any message from the server. n
    // must be unused in the test, since items are found again by serial.
    CDynamicObj* wear(CMobile* m, uint32_t n, int graphic, int layer, uint16_t hue = 0)
    {
        CDynamicObj* item = CObjectManager::CreateObject(itemSerial(n), graphic, 0);
        item->hue = item->drawHue = hue;
        item->amount = 1;
        CObj::EquipOn(item, m, layer);
        return item;
    }
    // Movability is set before the first painting, and Repaint draws the frames at once so that
    // tests can read frames[0] without running a drawing pass. Tests that open several windows in
    // a loop delete each one themselves.
    CPaperdollGump* open(CMobile* m, bool movable = false)
    {
        auto* g = new CPaperdollGump(DOLL_X, DOLL_Y, m, "Tester", false);
        g->SetItemsMovable(movable);
        CGumpManager::AddGump(g, nullptr);
        g->Repaint();
        return g;
    }
    // Window points on one worn picture only (art pixels of the male pictures).
    static constexpr int SHIRT_ONLY_X = 8 + 50, SHIRT_ONLY_Y = 19 + 60; // shirt and cloak
    // Each point is the picture's left or top edge plus a pixel inside the art. Ordinary layers
    // start at x 8, the backpack at x 3. Here x is 28, which is pixel 25 of the cloak but pixel 20
    // for a shirt, left of the shirt's first column 32.
    static constexpr int CLOAK_ONLY_X = 3 + 25, CLOAK_ONLY_Y = 19 + 60; // cloak (as backpack) only
    static constexpr int HAIR_X = 8 + 60, HAIR_Y = 19 + 10;             // hair only
    // x 103 is pixel 95 of the torch and, counted from the backpack's edge at 3, pixel 100 of the
    // cloak. Both pictures cover the point, so it also shows which of them wins.
    static constexpr int TORCH_X = 8 + 95, TORCH_Y = 19 + 120;          // torch, and the cloak 5 left
};

TEST_F(PaperdollGumpTest, APointFindsTheTopmostWornPicture)
{
    dress(player, 0x100);
    CPaperdollGump* g = open(player);
    struct Case {
        const char* name;
        // The layers expected with the third argument of LayerAt at 1 and at 0; -1 means that no
        // layer was found.
        int x, y, withBackpack, withoutBackpack;
    } cases[] = {
        {"the backpack lies over the shirt, for clicks only", SHIRT_ONLY_X, SHIRT_ONLY_Y, 21, 5},
        {"only the backpack: nothing without it", CLOAK_ONLY_X, CLOAK_ONLY_Y, 21, -1},
        {"hair is drawn but never hit", HAIR_X, HAIR_Y, -1, -1},
        {"the torch", TORCH_X, TORCH_Y, 2, 2},
        {"the backpack is 5 pixels left of the other layers", 3 + 99, 19 + 40, 21, -1},
        {"nothing worn there", 200, 10, -1, -1},
    };
    for (const Case& c : cases) {
        // The same window is asked twice, and only the last argument decides whether layer 21
        // counts. At (58, 79) the answers are 21 and then 5, the shirt below.
        EXPECT_EQ(g->LayerAt(c.x, c.y, 1), c.withBackpack) << c.name;
        EXPECT_EQ(g->LayerAt(c.x, c.y, 0), c.withoutBackpack) << c.name;
    }
    // The torch point gave layer 2 a moment ago. Once minimised, the window finds nothing there
    // although the torch is still worn.
    g->Minimize();
    EXPECT_EQ(g->LayerAt(TORCH_X, TORCH_Y, 1), -1) << "minimised";
}

TEST_F(PaperdollGumpTest, AFemaleIsHitByTheMalePictureOfHerClothes)
{
    CMobile* woman = mobileAt(0x300, 1, 0);
    woman->SetGraphic(M::WOMAN);
    woman->statusFlags |= 0x02;
    wear(woman, 0x301, M::SHIRT, 5);
    CPaperdollGump* g = open(woman);
    // x 34 lies in the male shirt (32-87) but outside the female cut (40-79).
    EXPECT_EQ(g->LayerAt(8 + 34, 19 + 60, 0), 5);
    // Painting, unlike the hit test above, prefers the woman's own picture: numbers from 60000 are
    // tried first, and those from 50000 are the fallback when no such picture exists.
    EXPECT_EQ(CPaperdollGump::ItemArt(M::SHIRT_BODY, 401, true), 60000 + M::SHIRT_BODY);
    EXPECT_EQ(CPaperdollGump::ItemArt(M::TORCH_BODY, 401, true), 50000 + M::TORCH_BODY)
        << "no female picture: the male one";
}

TEST_F(PaperdollGumpTest, AWornPictureTakesTheRemapHueOnlyWhenTheRemapDrawsIt)
{
    // The shroud has a female picture and no male one; the gump remapping draws a man's shroud
    // with the shirt's picture in its entry's hue. A woman's own cut takes neither.
    constexpr uint16_t MALE_SHROUD = 50000 + M::SHROUD_BODY;
    ArtTable* remap = DefTables::Get(DefTables::Gump);
    ASSERT_NE(remap, nullptr);
    struct Case {
        const char* name;
        int body;
        bool hued;
    } cases[] = {{"a man's remapped shroud is hued", M::MAN, true},
                 {"a woman's own shroud is not", M::WOMAN, false}};
    // Moved on by 0x10 per case, so mobiles 0x400 and 0x410 and their shrouds 0x401 and 0x411
    // never share a serial.
    uint32_t serial = 0x400;
    for (const Case& c : cases) {
        CMobile* m = mobileAt(serial, 1, 0);
        m->SetGraphic(uint16_t(c.body));
        wear(m, serial + 1, M::SHROUD, 22);
        serial += 0x10;
        CPaperdollGump* g = open(m);
        // Writes the table entry with the given hue, repaints and returns the pixels. The lambda
        // returns by value, so the first picture is a copy that the second painting cannot change.
        const auto paint = [&](int32_t hue) {
            remap->AddEntry(MALE_SHROUD, ArtTableEntry{{uint16_t(50000 + M::SHIRT_BODY)}, hue});
            g->Repaint();
            return g->frames[0].bitmap->pixels;
        };
        // C++ does not fix which of the two paintings runs first. That does no harm, as each one
        // writes its own entry and the comparison asks only whether the pictures differ.
        EXPECT_EQ(paint(0) != paint(38), c.hued) << c.name;
    }
}

TEST_F(PaperdollGumpTest, PressesLiftLookAndUseWhereTheyMay)
{
    struct Case {
        const char* name;
        // own selects the player's mobile instead of a new one, movable is handed to open(), and
        // ghost is set on the player even when the paperdoll is another's.
        bool own, movable, ghost;
        int dx;             // the move after the press
        int clicks;         // 1: a single click resolved by the time, 2: a double click
        const char* expect; // "lift", "look", "use", "label" or "" for nothing
    } cases[] = {
        {"own: a move of 5 lifts", true, false, false, 5, 1, "lift"},
        {"own: a move of 4 is a click", true, false, false, 4, 1, "look"},
        {"another's, not movable: no lift", false, false, false, 5, 1, ""},
        {"another's, movable: lifts", false, true, false, 5, 1, "lift"},
        {"a double click uses", true, false, false, 0, 2, "use"},
        {"a ghost is told it cannot", true, false, true, 0, 2, "label"},
        {"a ghost lifts nothing", true, false, true, 5, 1, ""},
    };
    uint32_t n = 0x400;
    for (const Case& c : cases) {
        // The counter serves mobiles and items alike and is raised before each use, so no case
        // meets a serial from an earlier one.
        CMobile* m = c.own ? player : mobileAt(++n, 1, 0);
        CDynamicObj* torch = wear(m, ++n, M::TORCH, 2);
        // Noted now because the clean-up finds the item by serial and does not rely on this
        // pointer after the window has acted on it.
        const uint32_t serial = torch->serial;
        player->ghost = c.ghost;
        CPaperdollGump* g = open(m, c.movable);
        input.sent.clear();
        // Empties the hand, which an earlier lifting case may have left full. Otherwise the cases
        // would depend on their order in the table.
        CObjectManager::state().held = {};
        g->OnLButtonDown(TORCH_X, TORCH_Y);
        // The distance from the press decides between click and lift: with dx 4 the release still
        // counts as a click, with dx 5 the item is lifted during the drag.
        g->OnMouseDrag(TORCH_X + c.dx, TORCH_Y);
        g->OnLButtonUp(TORCH_X + c.dx, TORCH_Y);
        if (c.clicks == 2) {
            // The clock has not moved since the first release, so this press counts as the second
            // half of a double click.
            g->OnLButtonDown(TORCH_X, TORCH_Y);
            g->OnLButtonUp(TORCH_X, TORCH_Y);
        }
        // Moves time past the wait for a second click; the tick after it then resolves a pending
        // single click. It runs for every case, which also shows that a lift or a double click
        // leaves no late look behind.
        clock += 501;
        g->OnHoverTick();
        const std::string expect = c.expect;
        std::vector<Bytes> sent;
        if (expect == "lift")
            sent = {liftMessage(serial, 1)};
        else if (expect == "look")
            sent = {lookMessage(serial)};
        else if (expect == "use")
            sent = {useMessage(serial)};
        // The whole list is compared, so an extra message fails as well as a missing one. The
        // unmovable case, for instance, may not turn its failed lift into a look.
        EXPECT_EQ(input.sent, sent) << c.name;
        EXPECT_EQ(labels.texts, expect == "label" ? std::vector<std::string>{"I am dead and cannot do that."}
                                                  : std::vector<std::string>{})
            << c.name;
        labels.texts.clear();
        player->ghost = 0;
        delete g;
        // The torch must leave layer 2 before the next case, since most cases dress the same
        // player there. The window is deleted first, and the lookup by serial copes with an item
        // that is already gone.
        if (CDynamicObj* left = CObjectManager::GetObjBySerial(serial)) {
            left->RemoveFromWorld();
            left->Release();
        }
    }
}

TEST_F(PaperdollGumpTest, TheItemUnderThePointerShowsItsPropertiesUnlessTheyAlreadyShow)
{
    dress(player, 0x100);
    const uint32_t torch = itemSerial(0x103);
    CPaperdollGump* g = open(player);
    // The recorder notes each serial whose properties are requested, and 0 when the window is to
    // be hidden.
    input.hovered.clear();
    g->OnMouseOver(TORCH_X, TORCH_Y);
    g->OnMouseOver(TORCH_X + 1, TORCH_Y);
    EXPECT_EQ(input.hovered, std::vector<uint32_t>{torch}) << "one request while it shows";
    g->OnMouseOver(200, 10);
    g->OnMouseOver(TORCH_X, TORCH_Y);
    EXPECT_EQ(input.hovered, (std::vector<uint32_t>{torch, 0, torch})) << "off the items it hides";
    // Leaving hid the window; coming straight back onto the same item shows it again.
    g->OnMouseLeave();
    g->OnMouseOver(TORCH_X, TORCH_Y);
    EXPECT_EQ(input.hovered, (std::vector<uint32_t>{torch, 0, torch, 0, torch}));
}

TEST_F(PaperdollGumpTest, ThePointerOverTheWindowIsTheTargetCursorWhileTargeting)
{
    CPaperdollGump* g = open(player);
    // The last pass repeats the first to show that the ordinary pointer returns once targeting
    // ends.
    for (const bool targeting : {false, true, false}) {
        input.targetUp = targeting;
        shell.cursorRequests.clear();
        shell.pointerRequests.clear();
        g->OnMouseOver(200, 10);
        // Asked as a pointer kind, 19 would come out as the arrow.
        EXPECT_EQ(shell.cursorRequests,
                  targeting ? std::vector<int>{TARGET_CURSOR} : std::vector<int>{})
            << targeting;
        // Exactly one of the two lists gets an entry per move: pointer kind 0 normally, the target
        // cursor otherwise.
        EXPECT_EQ(shell.pointerRequests, targeting ? std::vector<int>{} : std::vector<int>{0}) << targeting;
    }
}

TEST_F(PaperdollGumpTest, TheBadgeRepliesWithTheMobileShownAndTheButtonsAskTheServer)
{
    CMobile* other = mobileAt(0x500, 1, 0);
    for (CMobile* m : {static_cast<CMobile*>(player), other}) {
        CPaperdollGump* g = open(m);
        // Two presses and releases with no time between them make a double click on the badge at
        // (90, 10).
        g->OnLButtonDown(90, 10);
        g->OnLButtonUp(90, 10);
        g->OnLButtonDown(90, 10);
        g->OnLButtonUp(90, 10);
        // The third byte is the whole length: 3 bytes of header and five fields of 4 bytes make
        // 23.
        Bytes badge{0xB1, 0, 23};
        // Fields go high byte first, so 461 becomes 00 00 01 CD. The first serial is always the
        // player's and the last is that of the mobile shown; on the player's own paperdoll they
        // are equal.
        for (uint32_t v : {PLAYER_SERIAL, 461u, 1u, 1u, m->serial})
            for (int s = 24; s >= 0; s -= 8)
                badge.push_back(uint8_t(v >> s));
        // sent() also empties its record, which the second pass needs: it expects its own badge
        // alone.
        EXPECT_EQ(sent(), std::vector<Bytes>{badge});
        delete g;
    }

    CPaperdollGump* own = open(player);
    // Takes a point of the paperdoll, finds the child there and presses it at (2, 2) in the
    // child's own coordinates. A failing ASSERT inside leaves only this lambda, and the test goes
    // on.
    auto press = [&](int bx, int by) {
        CGump* button = own->GetGumpAt(bx, by, nullptr);
        ASSERT_NE(button, own);
        button->OnLButtonDown(2, 2);
        button->OnLButtonUp(2, 2);
    };
    input.sent.clear();
    press(185 + 5, 151 + 5);
    PacketBuffer skills;
    BuildMobileQuery(skills, 5, PLAYER_SERIAL);
    EXPECT_EQ(input.sent, std::vector<Bytes>{built(skills)});
    // The request alone opens no window. This flag remembers that the skill window is wanted when
    // the reply arrives.
    EXPECT_TRUE(WorldMessages::state().openSkillWindowOnReply);
    input.sent.clear();
    press(185 + 5, 233 + 5);
    PacketBuffer status;
    BuildMobileQuery(status, 4, PLAYER_SERIAL);
    EXPECT_EQ(input.sent, std::vector<Bytes>{built(status)});
    press(185 + 5, 44 + 5);
    PacketBuffer help;
    BuildHelpRequest(help, 0, "");
    // Help is recorded by sent(), a separate list from input.sent, which still holds the status
    // query of the press before.
    EXPECT_EQ(sent(), std::vector<Bytes>{built(help)});
    // The flag is shared state that outlives the test; left set, it could open a skill window in a
    // later one.
    WorldMessages::state().openSkillWindowOnReply = false;
}

// Which command points of a paperdoll are buttons: the status button on every paperdoll, the
// others (the minimise rectangle among them) only on the player's own.
struct DollButtonCase {
    // Becomes part of the test's name, so GoogleTest accepts only letters, digits and underscores
    // here: no spaces.
    const char* name;
    // A window point five pixels inside the button for those in the column at x 185: Status, at
    // 185 and 233, is probed at 190 and 238.
    int x, y;
    bool onOwn, onOther;
};

class PaperdollButtons : public PaperdollGumpTest, public testing::WithParamInterface<DollButtonCase> {};

TEST_P(PaperdollButtons, StandOnlyWhereTheyBelong)
{
    const DollButtonCase& c = GetParam();
    CMobile* other = mobileAt(0x500, 1, 0);
    for (CMobile* m : {static_cast<CMobile*>(player), other}) {
        CPaperdollGump* g = open(m);
        CGump* hit = g->GetGumpAt(c.x, c.y, nullptr);
        // Where no child takes the point, the paperdoll itself may be returned, so a hit counts
        // only if it is another window and calls itself a button.
        const bool button = hit && hit != g && hit->IsButton();
        EXPECT_EQ(button, m == player ? c.onOwn : c.onOther) << (m == player ? "own" : "other's");
        delete g;
    }
}

INSTANTIATE_TEST_SUITE_P(Points, PaperdollButtons,
                         testing::Values(DollButtonCase{"Help", 190, 49, true, false},
                                         DollButtonCase{"Options", 190, 76, true, false},
                                         DollButtonCase{"LogOut", 190, 103, true, false},
                                         DollButtonCase{"Journal", 190, 129, true, false},
                                         DollButtonCase{"Skills", 190, 156, true, false},
                                         DollButtonCase{"Chat", 190, 184, true, false},
                                         DollButtonCase{"PeaceWar", 190, 210, true, false},
                                         DollButtonCase{"Status", 190, 238, true, true},
                                         DollButtonCase{"Minimise", 234, 269, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaperdollGumpTest, TheMinimiseRectangleMinimisesTheOwnPaperdoll)
{
    CPaperdollGump* own = open(player);
    CGump* rectangle = own->GetGumpAt(234, 269, nullptr);
    ASSERT_NE(rectangle, own);
    ASSERT_NE(rectangle, nullptr);
    // The click goes to the child in its own coordinates, while the result is read from the
    // paperdoll that owns it.
    rectangle->OnLButtonDown(2, 2);
    rectangle->OnLButtonUp(2, 2);
    EXPECT_TRUE(own->IsMinimized());
    delete own;
}

// The windows the paperdoll opens through its services, as calls.
struct DollCalls : NullPaperdollServices {
    void requestProfile(uint32_t serial) override { calls.push_back("profile " + std::to_string(serial)); }
    void openPartyManifest() override { calls.push_back("party"); }
    // The mobile is not recorded, so the list proves which form was asked for but not for whom.
    void showStatusWindow(CMobile*, bool smallForm) override
    {
        calls.push_back(smallForm ? "small status" : "status");
    }
    std::vector<std::string> calls;
};

TEST_F(PaperdollGumpTest, TheScrollsNameThemselvesOnAClickAndOpenOnADoubleClick)
{
    dress(player, 0x100);
    DollCalls calls;
    // The services are a local of this test, so the pointer is taken back at the end, before they
    // go out of scope.
    CPaperdollGump::SetServices(&calls);
    CPaperdollGump* own = open(player);
    // Clicks the given number of times without letting time pass, then waits the clicks out. One
    // click therefore ends as a single click and two as a double click.
    const auto click = [&](CPaperdollGump* g, int x, int y, int times) {
        for (int i = 0; i < times; ++i) {
            g->OnLButtonDown(x, y);
            g->OnLButtonUp(x, y);
        }
        clock += 501;
        g->OnHoverTick();
    };
    click(own, 25, 200, 1);
    click(own, 40, 200, 1);
    EXPECT_EQ(labels.texts, (std::vector<std::string>{"Character Profile", "Party Manifest"}));
    click(own, 25, 200, 2);
    click(own, 40, 200, 2);
    CMobile* other = mobileAt(0x900, 1, 0);
    CPaperdollGump* theirs = open(other);
    click(theirs, 40, 200, 2); // no party scroll on another's paperdoll
    CGump* status = theirs->GetGumpAt(185 + 5, 233 + 5, nullptr);
    ASSERT_NE(status, theirs);
    status->OnLButtonDown(2, 2);
    status->OnLButtonUp(2, 2);
    // The order matters, and "party" stands here once: the double click on the other paperdoll
    // added nothing.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"profile " + std::to_string(PLAYER_SERIAL), "party",
                                                     "small status"}));
    CPaperdollGump::SetServices(nullptr);
}

// The chat button: greyed out without the chat feature; with it, an open chat window is raised
// and pulled back onto the screen, else the server is asked to open one.
TEST_F(PaperdollGumpTest, TheChatButtonRaisesTheChatOrAsksTheServerForIt)
{
    CPaperdollGump::SetServices(&TheAppPaperdollServices());
    PacketBuffer openChat;
    BuildOpenChatRequest(openChat, u"");
    struct Case {
        const char* name;
        uint32_t mask;
        bool chatOpen;
        std::vector<Bytes> expected;
    };
    const Case cases[] = {
        {"without the chat feature the button does nothing", 0, false, {}},
        {"with it and no chat window the server is asked", 0x02, false, {built(openChat)}},
        {"an open chat window is raised instead", 0x02, true, {}},
    };
    for (const Case& c : cases) {
        // Set before the paperdoll is opened, so that the window is built under the features of
        // its case.
        ClientFeatureFlags::SetMask(c.mask);
        // Placed with only its first 10 columns on the screen, so that being pulled back can be
        // measured: after the press 300 columns must show.
        ChatGump* chat = c.chatOpen ? new ChatGump(shell.width - 10, 20, 640, 480, u"Anna") : nullptr;
        CPaperdollGump* own = open(player);
        // Drops whatever the opening sent, leaving only the button's own message to compare.
        sent();
        CGump* button = own->GetGumpAt(185 + 5, 179 + 5, nullptr);
        ASSERT_NE(button, own) << c.name;
        button->OnLButtonDown(2, 2);
        button->OnLButtonUp(2, 2);
        EXPECT_EQ(sent(), c.expected) << c.name;
        if (chat) {
            // The paperdoll was opened after the chat, so the chat can stand at the head of the
            // list only because the press raised it.
            EXPECT_EQ(CGumpManager::Head(), chat) << c.name;
            EXPECT_EQ(chat->x, shell.width - 300) << c.name;
            delete chat;
        }
        delete own;
        // Windows waiting for deletion go now, and the sent() after it discards what closing may
        // have sent, so the next case starts with an empty record.
        CGumpManager::DeletePending();
        sent();
    }
    ClientFeatureFlags::SetMask(0);
    CPaperdollGump::SetServices(nullptr);
}

TEST_F(PaperdollGumpTest, AWearableDraggedOverAFreeLayerPreviewsAndIsWornOnRelease)
{
    CPaperdollGump* g = open(player);
    CDynamicObj* cloak = item(0x600, W::CLOAK, PX, PY + 1);
    const uint32_t serial = cloak->serial;
    // Takes the cloak into the hand. The lift message this causes is cleared below, so that only
    // the equip message is left to compare.
    CObjectManager::GetObject(cloak, 1);
    input.sent.clear();
    auto* drag = new CDragGump();
    const int sx = DOLL_X + SHIRT_ONLY_X, sy = DOLL_Y + SHIRT_ONLY_Y;
    // Centres the drag window on the screen point (358, 99). Its handlers take coordinates
    // relative to itself, hence the subtraction of drag->x and drag->y in the calls that follow.
    drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
    drag->OnMouseDrag(sx - drag->x, sy - drag->y);
    // The layer comes from the dragged cloak and not from the spot: the player wears nothing under
    // the pointer, and layer 23 is free.
    EXPECT_EQ(g->previewLayer, 23);
    EXPECT_TRUE(g->needsRedraw);
    drag->OnLButtonUp(sx - drag->x, sy - drag->y);
    // The release only marks the drag window for deletion; the test does not delete it itself.
    CGumpManager::DeletePending();
    PacketBuffer equip;
    BuildEquipItem(equip, serial, 23, PLAYER_SERIAL);
    EXPECT_EQ(input.sent, std::vector<Bytes>{built(equip)});
    EXPECT_EQ(g->previewLayer, -1);
}

TEST_F(PaperdollGumpTest, AnItemDroppedOnTheWornBackpackGoesIntoIt)
{
    dress(player, 0x100);
    CPaperdollGump* g = open(player);
    (void)g;
    CDynamicObj* ale = item(0x600, W::ALE, PX, PY + 1);
    const uint32_t serial = ale->serial;
    CObjectManager::GetObject(ale, 1);
    input.sent.clear();
    auto* drag = new CDragGump();
    // The screen point (328, 99), where the backpack is the only worn picture, so the drop can
    // have no other target.
    const int sx = DOLL_X + CLOAK_ONLY_X, sy = DOLL_Y + CLOAK_ONLY_Y;
    drag->MoveTo(sx - drag->width / 2, sy - drag->height / 2, true, nullptr, false);
    drag->OnLButtonUp(sx - drag->x, sy - drag->y);
    CGumpManager::DeletePending();
    // The pointer's position is not sent: x and y are both 0xFFFF, and the last field names the
    // pack that dress() made from 0x100 + 4.
    EXPECT_EQ(input.sent, std::vector<Bytes>{dropMessage(serial, 0xFFFF, 0xFFFF, 0, itemSerial(0x104))});
}

TEST_F(PaperdollGumpTest, ThePaperdollMessageOpensOneWindowPerMobile)
{
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, testshard::windows::PAPERDOLL_TITLE, 0x01));
    CGump* first = CGumpManager::FindObjectGump(player, true, false, CGumpManager::Head(), false);
    ASSERT_NE(first, nullptr);
    // The cast is unchecked and relies on the paperdoll being the window found for this mobile.
    auto* doll = static_cast<CPaperdollGump*>(first);
    EXPECT_STREQ(doll->title, testshard::windows::PAPERDOLL_TITLE.c_str());
    EXPECT_TRUE(doll->ownPaperdoll);
    ASSERT_NE(doll->warButton, nullptr);
    EXPECT_EQ(doll->warButton->artId, 2024) << "the war look";
    doll->Minimize();
    // The window is minimised at this point, so one message checks two things: that no second
    // window is made and that the old one is restored.
    deliver(testshard::PaperdollMessage(PLAYER_SERIAL, "", 0));
    int count = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        count += g->IsPaperdoll();
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(doll->IsMinimized()) << "raised and restored";

    CMobile* other = mobileAt(0x700, 1, 0);
    deliver(testshard::PaperdollMessage(other->serial, "", 0x02));
    auto* otherDoll = static_cast<CPaperdollGump*>(
        CGumpManager::FindObjectGump(other, true, false, CGumpManager::Head(), false));
    ASSERT_NE(otherDoll, nullptr);
    EXPECT_TRUE(otherDoll->itemsMovable);
    EXPECT_EQ(otherDoll->warButton, nullptr);
    deliver(testshard::PaperdollMessage(0x12345, "", 0)); // no such mobile: nothing
    deliver({0x88, 0, 0});                                // cut short: nothing
}

TEST_F(PaperdollGumpTest, ASecondMessageGrantsLiftingOnTheRaisedWindowAndNeverTakesItBack)
{
    CMobile* other = mobileAt(0x700, 1, 0);
    // Searches afresh on every call, so comparing its result with the first pointer shows whether
    // the window was kept.
    const auto doll = [&] {
        return static_cast<CPaperdollGump*>(
            CGumpManager::FindObjectGump(other, true, false, CGumpManager::Head(), false));
    };
    deliver(testshard::PaperdollMessage(other->serial, "", 0));
    CPaperdollGump* first = doll();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->itemsMovable);
    deliver(testshard::PaperdollMessage(other->serial, "", 0x02));
    // An ASSERT because the lines below go on using first, which might no longer exist had the
    // window been replaced.
    ASSERT_EQ(doll(), first) << "raised, not made again";
    EXPECT_TRUE(first->itemsMovable);
    deliver(testshard::PaperdollMessage(other->serial, "", 0));
    EXPECT_TRUE(first->itemsMovable) << "a clear bit takes nothing back";
}

TEST_F(PaperdollGumpTest, TheTitleLineIsDrawnWholeAboveTheBottomCut)
{
    // The title is cut 22 rows above the window's bottom edge: a background too short for the
    // title font leaves only the tops of the letters.
    const char* title = "Sir Tester the Gallant";
    // Two windows alike in everything but the title: any pixel that differs between them belongs
    // to the letters.
    auto* titled = new CPaperdollGump(10, 10, player, title, false);
    CGumpManager::AddGump(titled, nullptr);
    auto* untitled = new CPaperdollGump(10, 10, player, "", false);
    CGumpManager::AddGump(untitled, nullptr);
    titled->Repaint();
    untitled->Repaint();
    const render::Bitmap16& a = *titled->frames[0].bitmap;
    const render::Bitmap16& b = *untitled->frames[0].bitmap;
    ASSERT_EQ(a.height, b.height);
    // Rows are walked downwards, so the last difference stored is the lowest one. If no title is
    // drawn it stays -1 and the baseline check fails.
    int lowest = -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y))
                lowest = y;
    int ascent = 0;
    ASSERT_TRUE(render::FontManager::CalcInfo(CPaperdollGump::TITLE_FONT, title, nullptr, nullptr, &ascent));
    // The title line starts at row 264. With an ascent of 12, say, some letter pixel must lie at
    // row 276 or below, yet above the cut.
    EXPECT_GE(lowest, 264 + ascent) << "the letters reach their baseline";
    EXPECT_LT(lowest, a.height - 22);
}

} // namespace
