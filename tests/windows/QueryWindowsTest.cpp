// The server's questions through the dispatcher to the windows: the text query dialog and its
// answer, and prompts waiting on the chat line.
#include "windows/WindowFixture.h"

#include "gumps/GumpDraw.h"
#include "gumps/InputControlGump.h"
#include "gumps/InputWindow.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/StringQueryGump.h"

#include <gtest/gtest.h>

namespace {

namespace ts = testshard;

class QueryWindows : public WindowFixture {
protected:
    // Walks the gump list from its head and returns the first gump with this name, or null. The
    // cast is unchecked, so the name alone vouches for the type. Gumps already marked as closing
    // are not skipped, so run DeletePending before using this to show that a dialog has gone.
    CStringQueryGump* query()
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (std::string(g->GetName()) == "Stringquery gump")
                return static_cast<CStringQueryGump*>(g);
        return nullptr;
    }
};

TEST_F(QueryWindows, ANumberQueryAnswersWithItsDigits)
{
    deliver(ts::TextQueryMessage(0x01020304, 0x0506, "How many?", 1, 2, 500, "Up to 500"));
    CStringQueryGump* dialog = query();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(dialog->input);
    // Sets the number directly instead of typing it; the answer must still carry it as text.
    dialog->input->value = 250;
    CStringQueryGump::Accept(dialog);
    // The length 0x0010 counts the whole message: 1 + 2 + 4 + 2 + 1 + 2 + 4 = 16 bytes. The text
    // length 4 is "250" plus its closing zero.
    EXPECT_EQ(sentWithId(0xAC), (std::vector<Bytes>{{0xAC, 0x00, 0x10, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                                     0x01, 0x00, 0x04, '2', '5', '0', 0}}));
}

TEST_F(QueryWindows, EscapeCancelsOnlyWhereTheQueryAllowsIt)
{
    deliver(ts::TextQueryMessage(5, 6, "Name?", 0, 1, 20, ""));
    CStringQueryGump* strict = query();
    ASSERT_TRUE(strict);
    EXPECT_EQ(CGumpManager::GetModal(), strict);
    strict->input->OnKey(27);
    strict->OnRButtonUp(1, 1);
    // Carries out any deletion the two gestures might have queued; without it the lookup below
    // could find a dialog already on its way out.
    CGumpManager::DeletePending();
    EXPECT_TRUE(sentWithId(0xAC).empty());
    ASSERT_EQ(query(), strict) << "Escape and a right click leave it open";
    CStringQueryGump::Accept(strict);
    CGumpManager::DeletePending();
    // Accepting an empty field still sends an answer.
    EXPECT_EQ(sentWithId(0xAC).size(), 1u);
    EXPECT_EQ(CGumpManager::GetModal(), nullptr);

    deliver(ts::TextQueryMessage(5, 6, "Name?", 1, 1, 500, ""));
    CStringQueryGump* lenient = query();
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->input->maximum, 183) << "the field's capacity bounds the server's limit";
    for (char c : std::string("Bob"))
        lenient->input->OnKey(c);
    // Cancelling sends an answer too: the byte after the context is 0 instead of 1, and the typed
    // text goes with it.
    lenient->input->OnKey(27);
    CGumpManager::DeletePending();
    // Only the second answer is expected here, so the strict query's reply, read above, must not
    // turn up again.
    EXPECT_EQ(sentWithId(0xAC),
              (std::vector<Bytes>{{0xAC, 0x00, 0x10, 0, 0, 0, 5, 0, 6, 0x00, 0x00, 0x04, 'B', 'o', 'b', 0}}));
    EXPECT_EQ(query(), nullptr);
}

TEST_F(QueryWindows, APromptIsAnsweredByTheChatLineInTheWidestFormAsked)
{
    CInputWindow line;
    deliver(ts::UnicodePromptMessage(7, 8, u"Name?"));
    deliver(ts::PromptMessage(9, 10, "Again?"));
    ASSERT_TRUE(line.HasPrompt());
    line.ReplyToPrompt(1, "Bob");
    const std::vector<Bytes> replies = sentWithId(0xC2);
    ASSERT_EQ(replies.size(), 1u) << "a 0xC2 before a 0x9A keeps the answer in UTF-16";
    const Bytes& m = replies[0];
    // Id and length, three 32-bit numbers, four bytes of language, then three UTF-16 units with no
    // closing zero.
    ASSERT_EQ(m.size(), 3u + 12u + 4u + 6u);
    // Serial 9 and prompt 10 come from the later message, so the newer prompt replaces the older
    // while the wide form stays.
    EXPECT_EQ(Bytes(m.begin() + 3, m.begin() + 15), (Bytes{0, 0, 0, 9, 0, 0, 0, 10, 0, 0, 0, 1}));
    EXPECT_EQ(Bytes(m.end() - 6, m.end()), (Bytes{'B', 0, 'o', 0, 'b', 0}));
    EXPECT_FALSE(line.HasPrompt());
}

// The query's field is the dialog's field: the picture after the plain one shows under the
// pointer, the next one while the owner marks it chosen (which wins over the pointer).
TEST_F(QueryWindows, TheFieldShowsTheDialogsHoverAndChosenPictures)
{
    deliver(ts::TextQueryMessage(5, 6, "Name?", 1, 1, 20, ""));
    CStringQueryGump* dialog = query();
    ASSERT_TRUE(dialog);
    CInputControlGump* field = dialog->input;
    ASSERT_TRUE(field);
    struct Look {
        bool pointerOver, chosen;
        int art;
    };
    for (const Look& look :
         {Look{false, false, CStringQueryGump::FIELD_ART}, Look{true, false, CStringQueryGump::FIELD_ART + 1},
          Look{false, true, CStringQueryGump::FIELD_ART + 2},
          Look{true, true, CStringQueryGump::FIELD_ART + 2}}) {
        SCOPED_TRACE(look.art);
        field->selected = look.chosen;
        if (look.pointerOver)
            field->OnMouseOver(1, 1);
        else
            field->OnMouseLeave();
        // The chosen flag is written straight into the field, so the picture is redrawn before it
        // is read.
        field->Redraw();
        ASSERT_FALSE(field->frames.empty());
        const render::Bitmap16* shown = field->frames[0].bitmap.get();
        ASSERT_TRUE(shown);
        render::Bitmap16 expected(shown->width, shown->height);
        ArtToBitmap(look.art, 0, 0, expected);
        // A corner pixel: the caret and the empty text leave it to the background.
        EXPECT_EQ(shown->at(1, 1), expected.at(1, 1));
        // Rules out a match between two blank pixels when the art has drawn nothing.
        EXPECT_NE(expected.at(1, 1), 0);
    }
}

} // namespace
