// The party manifest and the party chat window: the party codes they send (byte for byte), the
// messages for commands that do not apply, and the leader's buttons following the party lists.
#include "WindowFixture.h"

#include "gumps/FramePainting.h"
#include "gumps/InputWindow.h"
#include "gumps/ToggleControlGump.h"
#include "windows/PartyChatGump.h"
#include "windows/PartyGump.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

class PartyWindow : public WindowFixture {
protected:
    // Safe to call with a manifest already open: opening again keeps the existing window, and the
    // pointer always comes from Current().
    PartyGump* manifest()
    {
        OpenPartyGump();
        return PartyGump::Current();
    }
    // Builds the expected message: id, two length bytes, the 6 in two bytes, the party code, then
    // its fields. The size goes into the low length byte only, enough up to 255. Code 2 with four
    // field bytes gives BF 00 0A 00 06 02 and the fields.
    static Bytes PartyCode(uint8_t code, std::initializer_list<uint8_t> fields)
    {
        Bytes b{0xBF, 0, 0, 0, 6, code};
        b.insert(b.end(), fields);
        b[2] = static_cast<uint8_t>(b.size());
        return b;
    }
};

TEST_F(PartyWindow, TheLeadersButtonsFollowThePartyList)
{
    // The first serial in the list is the leader, so here the player is a plain member.
    deliver(partyList({0x900, PLAYER_SERIAL}));
    PartyGump* w = manifest();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->kickButtons[0], nullptr) << "a member who does not lead has no kick buttons";
    EXPECT_EQ(w->addButton, nullptr);
    deliver(partyList({PLAYER_SERIAL, 0x900}));
    // The open window gains its buttons from the new list without being reopened, and even row 9
    // gets one although the party has two members.
    EXPECT_TRUE(w->kickButtons[9]);
    EXPECT_TRUE(w->addButton);
    OpenPartyGump();
    EXPECT_EQ(PartyGump::Current(), w) << "one manifest at most";
}

TEST_F(PartyWindow, CommandsSendTheirPartyCodes)
{
    deliver(partyList({PLAYER_SERIAL, 0x901, 0x902}));
    PartyGump* w = manifest();
    sent();
    w->OnButton(PartyGump::ADD);
    // Row numbers are added to the command's base and start at 0, so row 2 is the third member,
    // 0x902.
    w->OnButton(PartyGump::KICK + 2);
    w->OnButton(PartyGump::LEAVE);
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], PartyCode(1, {0, 0, 0, 0}));
    EXPECT_EQ(out[1], PartyCode(2, {0, 0, 0x09, 0x02}));
    // Leaving uses the same code as kicking, only with a different serial.
    EXPECT_EQ(out[2], PartyCode(2, {0, 0, 0, 0x42}));
    // No reply was delivered in between: the row is cleared as soon as the command is sent.
    EXPECT_EQ(PartyRoster::Serial(2), 0u) << "the kicked row is emptied";
    input.targetUp = true;
    w->OnButton(PartyGump::ADD);
    EXPECT_TRUE(sent().empty()) << "no add while a target cursor is up";
}

TEST_F(PartyWindow, EmptyRowsAndNoPartySayWhyAndSendNothing)
{
    PartyGump* w = manifest();
    sent();
    // The buttons are called by number, which reaches the checks even where no button is shown.
    // Two commands complain about the empty row and two about the missing party, hence the counts
    // of 2.
    w->OnButton(PartyGump::KICK + 4);
    w->OnButton(PartyGump::TELL + 4);
    w->OnButton(PartyGump::LEAVE);
    w->OnButton(PartyGump::TELL_PARTY);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(journalHas("There is no one in that party slot."), 2u);
    EXPECT_EQ(journalHas("You are not in a party."), 2u);
    deliver(partyList({0x903, PLAYER_SERIAL}));
    w->OnButton(PartyGump::KICK);
    EXPECT_EQ(journalHas("You are not the party leader. You shouldn't have this button."), 1u);
    EXPECT_TRUE(sentWithId(0xBF).empty());
}

TEST_F(PartyWindow, TheLootBoxSendsOnlyInsideAParty)
{
    PartyGump* w = manifest();
    sent();
    // The box is set directly, without a click; the window notices the change when the next frame
    // is drawn.
    w->lootToggle->checked = false;
    drawFrame();
    EXPECT_EQ(PartyRoster::LootPermission(), 0) << "the permission follows the box";
    EXPECT_TRUE(sent().empty()) << "outside a party nothing is sent";
    deliver(partyList({PLAYER_SERIAL, 0x904}));
    sent();
    w->lootToggle->checked = true;
    drawFrame();
    EXPECT_EQ(sent(), (std::vector<Bytes>{PartyCode(6, {1})}));
}

TEST_F(PartyWindow, TellPutsThePartyCommandIntoTheInputLine)
{
    CInputWindow line;
    deliver(partyList({PLAYER_SERIAL, 0x905}));
    PartyGump* w = manifest();
    w->OnButton(PartyGump::TELL + 1);
    // The line counts members from 1, so row 1 becomes "t2".
    EXPECT_EQ(line.Text(), u"t2");
    EXPECT_EQ(line.GetMode(), CInputWindow::PARTY);
    w->OnButton(PartyGump::TELL_PARTY);
    EXPECT_EQ(line.Text(), u" ");
}

TEST_F(PartyWindow, PartyChatOpensOnlyInAPartyAndCollectsTexts)
{
    OpenPartyChatGump();
    EXPECT_EQ(PartyChatGump::Current(), nullptr);
    deliver(partyList({PLAYER_SERIAL, 0x906}));
    // Gives the member a name, which the chat line below shows in brackets.
    deliver(statusMessage(0x906, "Ally", 1, 1));
    OpenPartyChatGump();
    PartyChatGump* chat = PartyChatGump::Current();
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->textBox->Lines().size(), 1u);
    deliver(testshard::PartyTextMessage(0x906, u"hello"));
    ASSERT_EQ(chat->textBox->Lines().size(), 2u);
    EXPECT_EQ(chat->textBox->Lines().back().text, u"[Ally]: hello");
    chat->OnResize(40, 40, 0);
    EXPECT_EQ(chat->width, PartyChatGump::MIN_WIDTH);
    EXPECT_EQ(chat->height, PartyChatGump::MIN_HEIGHT);
}

TEST_F(PartyWindow, TheTitleIsCentredOnTheWindowWidth)
{
    PartyGump* w = manifest();
    ASSERT_TRUE(w);
    drawFrame();
    const render::Bitmap16& drawn = *w->frames[0].bitmap;
    // The frame alone, to tell the title's pixels from the frame art under them.
    render::Bitmap16 frameOnly;
    frameOnly.width = drawn.width;
    frameOnly.height = drawn.height;
    // A blank bitmap of the same size, so that equal coordinates can be compared.
    frameOnly.pixels.assign(drawn.pixels.size(), 0);
    DrawNinePieceFrameRect(0, 0, 450, w->height, PartyGump::FRAME_ART, frameOnly, true);
    // Starting values that cross over: if no pixel differs, right stays below left and the ASSERT
    // stops the test.
    int left = drawn.width, right = -1;
    // Right of "Tell" and above the first row: only the title differs from the frame there.
    for (int y = 20; y < 50; ++y)
        for (int x = 100; x < drawn.width; ++x)
            if (drawn.at(x, y) != frameOnly.at(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, left) << "the title is drawn";
    // The window is wider than its 450-pixel frame; the title centres on the window's width.
    ASSERT_GT(w->width - 450, 16);
    // Columns 100 to 199 would give a centre of 150. The window is over 16 pixels wider than the
    // frame, so a title centred on the frame would be more than 8 off, well outside the tolerance
    // of 3.
    EXPECT_NEAR((left + right + 1) / 2.0, w->width / 2.0, 3.0);
}

} // namespace
