// The profile window and message 0xB8: the request, the bounded texts of the server's profile,
// editing the own profile and the update sent only for a changed text.
#include "WindowFixture.h"

#include "config/ConfigOptions.h"
#include "net/PacketReader.h"

#include <algorithm>
#include <utility>

namespace {

using Bytes = std::vector<uint8_t>;

class ProfileWindow : public WindowFixture {
protected:
    static Bytes profile(uint32_t serial, const std::string& title, const std::u16string& a,
                         const std::u16string& b)
    {
        return testshard::ProfileMessage(serial, title, a, b);
    }
    // Hands each character straight to the window, whatever has the keyboard, so the window alone
    // decides whether to take it.
    void type(CProfileGump* w, const std::u16string& text)
    {
        for (char16_t c : text)
            w->OnKey(c);
    }
};

TEST_F(ProfileWindow, TheRequestIsTheSerialBehindAZero)
{
    PacketBuffer b(16);
    BuildProfileRequest(b, 0x01020304);
    // The id, the length 8 in two bytes, the zero that marks a request, then the serial with its
    // high byte first.
    EXPECT_EQ(Bytes(b.Data(), b.Data() + b.Length()), (Bytes{0xB8, 0, 8, 0, 1, 2, 3, 4}));
}

TEST_F(ProfileWindow, OneWindowASerialAndTextsCutAt1023)
{
    // 477 characters over the limit: they must be skipped, not left in the message, or the second
    // text would be read from the middle of the first.
    const std::u16string longText(1500, u'x');
    deliver(profile(0x777, "Sir Test", longText, u"b"));
    CProfileGump* w = FindProfileGump(0x777);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->title, u"Sir Test");
    EXPECT_EQ(w->textA.size(), 1023u);
    EXPECT_EQ(w->textB, u"b") << "the rest of the long text was read past";
    EXPECT_FALSE(w->editable);
    deliver(profile(0x777, "Other", u"", u""));
    EXPECT_EQ(FindProfileGump(0x777), w);
    EXPECT_EQ(w->title, u"Sir Test") << "a second profile only keeps the window on the screen";
}

TEST_F(ProfileWindow, ATruncatedMessageStillOpensWhatItHolds)
{
    // The second text takes six bytes for its three letters, so cutting five off the end damages
    // only that text and leaves the first whole.
    Bytes m = profile(0x778, "Cut", u"abc", u"def");
    m.resize(m.size() - 5);
    // The length field is rewritten, high byte first, to agree with the shortened message.
    m[1] = static_cast<uint8_t>(m.size() >> 8);
    m[2] = static_cast<uint8_t>(m.size());
    deliver(m);
    CProfileGump* w = FindProfileGump(0x778);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->textA, u"abc");
}

// Without a colour of the player's own, both texts are written in the paper's ink, as the title is.
TEST_F(ProfileWindow, TextsTakeTheInkColourUntilTheSettingsChooseAnother)
{
    // Each case fills one text and leaves the title and the other text empty, so neither of those
    // can supply the ink that is counted.
    const struct {
        std::u16string a, b;
    } cases[] = {{u"", u"WWWW"}, {u"WWWW", u""}};
    // Every case needs a serial of its own, because a second profile for an open window does not
    // replace its texts.
    uint32_t serial = 0x780;
    for (const auto& c : cases) {
        SCOPED_TRACE(serial);
        deliver(profile(serial, "", c.a, c.b));
        CProfileGump* w = FindProfileGump(serial++);
        ASSERT_TRUE(w);
        w->Repaint();
        ASSERT_GE(w->frames.size(), 3u);
        const render::Bitmap16* page = w->frames[2].bitmap.get();
        ASSERT_TRUE(page);
        EXPECT_GT(std::count(page->pixels.begin(), page->pixels.end(), render::Pixel(0x0860)), 0);
    }
}

TEST_F(ProfileWindow, AnotherCharactersProfileNeverEdits)
{
    deliver(profile(0x779, "Them", u"", u"theirs"));
    CProfileGump* w = FindProfileGump(0x779);
    // The same click starts editing in the player's own profile; here the window must ignore both
    // the click and the keys after it.
    w->OnLButtonDown(50, 150);
    w->OnLButtonUp(50, 150);
    EXPECT_FALSE(w->editing);
    type(w, u"zz");
    EXPECT_EQ(w->textB, u"theirs");
}

TEST_F(ProfileWindow, TheOwnProfileSendsItsChangedTextWhenItCloses)
{
    deliver(profile(PLAYER_SERIAL, "Me", u"", u"hi"));
    CProfileGump* w = FindProfileGump(PLAYER_SERIAL);
    ASSERT_TRUE(w && w->editable);
    w->OnLButtonDown(50, 150);
    w->OnLButtonUp(50, 150);
    ASSERT_TRUE(w->editing);
    // The typed mark goes to the end, giving "hi!"; Home and Delete then take off the first letter
    // and leave "i!".
    type(w, u"!");
    w->OnKey(GUMP_KEY_HOME);
    w->OnKey(GUMP_KEY_DELETE);
    EXPECT_EQ(w->textB, u"i!");
    w->OnKey(8);
    EXPECT_EQ(w->textB, u"i!") << "Backspace at the start does nothing";
    // Escape ends the editing but keeps the changed text, which is still sent when the window
    // goes.
    w->OnKey(27);
    EXPECT_FALSE(w->editing);
    // Drops whatever was sent so far, so that the list read after the deletion holds only the
    // update.
    sent();
    delete w;
    const std::vector<Bytes> out = sent();
    ASSERT_EQ(out.size(), 1u);
    // The length 16, a 1 for an update, the player's serial 0x42, a 1 in two bytes, the count of 2
    // characters, then each character in two bytes, high byte first.
    EXPECT_EQ(out[0], (Bytes{0xB8, 0, 16, 1, 0, 0, 0, 0x42, 0, 1, 0, 2, 0, 'i', 0, '!'}));
}

TEST_F(ProfileWindow, AnUnchangedOrRestoredTextSendsNothing)
{
    deliver(profile(PLAYER_SERIAL, "Me", u"", u"same"));
    CProfileGump* w = FindProfileGump(PLAYER_SERIAL);
    w->OnLButtonDown(50, 150);
    w->OnLButtonUp(50, 150);
    // The text becomes "samex" and then "same" again, so the window has to compare texts; noting
    // that a key was pressed would not be enough.
    type(w, u"x");
    w->OnKey(8);
    sent();
    delete w;
    EXPECT_TRUE(sent().empty());
}

TEST_F(ProfileWindow, EditingStopsAt511Characters)
{
    deliver(profile(PLAYER_SERIAL, "Me", u"", std::u16string(509, u'a')));
    CProfileGump* w = FindProfileGump(PLAYER_SERIAL);
    w->OnLButtonDown(50, 150);
    w->OnLButtonUp(50, 150);
    type(w, u"bcde");
    // Of the four letters typed after the 509, two fit; the rest are dropped and push nothing out.
    EXPECT_EQ(w->textB.size(), 511u);
    EXPECT_EQ(w->textB.substr(509), u"bc");
}

// With no icon cell to take, a minimised window stays at its own minimised place, which is where
// the window was made: not the top left corner under the menu bar.
TEST_F(ProfileWindow, WithoutIconCellsTheMinimisedProfileStaysWhereItWasMade)
{
    Options::state().AutoArrangeMinimized = 0;
    deliver(profile(0x77A, "Them", u"", u"theirs"));
    CProfileGump* w = FindProfileGump(0x77A);
    ASSERT_TRUE(w);
    // Fixes the starting place first, so the checks after Minimize and Restore compare with a
    // place that is not the corner.
    ASSERT_EQ(std::pair(w->GetX(), w->GetY()), std::pair(170, 90));
    w->Minimize();
    EXPECT_TRUE(w->IsMinimized());
    EXPECT_EQ(std::pair(w->GetX(), w->GetY()), std::pair(170, 90));
    w->Restore();
    EXPECT_EQ(std::pair(w->GetX(), w->GetY()), std::pair(170, 90));
}

// The minimise button stands above the scroll, where the window's own picture is empty: the
// window must offer its children wherever they are, as the journal does.
TEST_F(ProfileWindow, EveryButtonAndTheThumbTakeThePointer)
{
    deliver(profile(0x790, "Them", u"", u"theirs"));
    CProfileGump* w = FindProfileGump(0x790);
    ASSERT_TRUE(w);
    int children = 0;
    // Tests each child pixel by pixel: wherever the child itself accepts a hit, the manager must
    // name that child, not the window or something above it.
    for (CGump* child = w->firstChild; child; child = child->next, ++children) {
        SCOPED_TRACE(children);
        int reached = 0, offered = 0;
        for (int cy = 0; cy < child->height; ++cy)
            for (int cx = 0; cx < child->width; ++cx) {
                if (!child->HitTest(cx, cy))
                    continue;
                ++reached;
                // The conversion writes its result into its arguments, so it gets copies and the
                // loop counters stay intact.
                int sx = cx, sy = cy;
                child->GumpToScreenCoords(sx, sy);
                if (CGumpManager::GetGumpAt(sx, sy, nullptr, false) == child)
                    ++offered;
            }
        // A child that accepts no hit at all would otherwise pass, as 0 equals 0.
        EXPECT_GT(reached, 0);
        EXPECT_EQ(offered, reached);
    }
    EXPECT_EQ(children, 3) << "the thumb, the minimise and the resize buttons";
}

} // namespace
