// Books from the shard to the window and back: opening and refreshing by header, the pages a
// read-only book asks for and keeps, typing with wrap and page overflow in a writable one, and the
// exact header and page messages sent when pages turn and the window closes.
#include "windows/WindowFixture.h"

#include "gumps/InputControlGump.h"
#include "net/WindowBuilders.h"
#include "render/UnicodeFont.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/BookGump.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace ts = testshard;

// The wide-script test spells this serial out by hand as the bytes 40 00 09 00, so a new value
// here has to be carried over there.
constexpr uint32_t WRITTEN_BOOK = 0x40000900;

// Puts one book item into the world and drives it with shard messages. Tests find the window
// through that item, act on its members directly, then compare what went out. Reading with sent()
// or sentWithId() also takes the messages away, so each check covers what was sent since the one
// before it.
class BookWindow : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // No object has this serial yet, so the move creates the item that the header messages
        // refer to.
        CObjectManager::HandleMove(WRITTEN_BOOK, 0x0FF0, 0, 1, datakit::DemoWorld::CENTRE_X,
                                   datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
        book = CObjectManager::GetObjBySerial(WRITTEN_BOOK);
        // A fatal failure in SetUp keeps the test body from running, so tests may use the book
        // without checking it again.
        ASSERT_TRUE(book);
    }
    // Looks the window up afresh at each call, which lets a test tell whether a second header kept
    // the old window or made another.
    CBookGump* window() { return CBookGump::FindFor(book); }
    // The expected bytes come from the client's own builder, so comparisons with them prove which
    // pages are asked for and in what order, not how the message is laid out.
    static Bytes request(uint16_t page)
    {
        PacketBuffer b(32);
        BuildBookPageRequest(b, WRITTEN_BOOK, page);
        return Bytes(b.Data(), b.Data() + b.Length());
    }
    // Opens the book with both header flags set and gives its window the focus. The result is null
    // when no window came up, so callers assert it before use.
    CBookGump* openWritable(uint16_t pages, bool longForm = false)
    {
        deliver(longForm ? ts::BookHeaderLongMessage(WRITTEN_BOOK, true, true, pages, "Title", "Me")
                         : ts::BookHeaderMessage(WRITTEN_BOOK, true, true, pages, "Title", "Me"));
        CBookGump* w = window();
        if (w)
            CGumpManager::SetFocus(w);
        // Throws away whatever opening the window sent, so the test's first check starts from
        // nothing.
        sent();
        return w;
    }
    // Hands each character straight to the window's key handler, bypassing the dispatch by focus;
    // the text goes in wherever the window's caret stands.
    void type(CBookGump* w, const std::u16string& text)
    {
        for (char16_t c : text)
            w->OnKey(c);
    }
    // Width in the Unicode font the page lines are drawn in, to be held against WRAP_WIDTH.
    static int width(const std::u16string& s) { return render::UnicodeStringWidth(s.c_str()); }

    CDynamicObj* book = nullptr;
};

TEST_F(BookWindow, AReadOnlyBookAsksForEachSpreadItShows)
{
    deliver(ts::BookHeaderMessage(WRITTEN_BOOK, false, false, 5, "Tale", "Someone"));
    CBookGump* w = window();
    ASSERT_TRUE(w);
    // The cover stands at left page 0 with page 1 to its right. The cover itself has no page to
    // fetch, so one request goes out; one turn adds two to the left page, and pages 2 and 3
    // follow.
    EXPECT_EQ(sentWithId(0x66), (std::vector<Bytes>{request(1)}));
    w->NextSpread();
    EXPECT_EQ(w->leftPage, 2);
    EXPECT_EQ(sentWithId(0x66), (std::vector<Bytes>{request(2), request(3)}));

    // One message brings four pages out of order. Pages 2 and 3 are on show; page 4 belongs to the
    // next spread and page 1 to the one just left, so both must be dropped.
    deliver(ts::BookPagesMessage(WRITTEN_BOOK,
                                 {{2, {"two"}}, {3, {"three", "more"}}, {4, {"four"}}, {1, {"one"}}}));
    ASSERT_TRUE(w->Record(2));
    EXPECT_EQ(w->Record(2)->lines, (std::vector<std::u16string>{u"two"}));
    EXPECT_EQ(w->Record(3)->lines.size(), 2u);
    EXPECT_EQ(w->Record(4), nullptr) << "only the shown spread is held";
    EXPECT_EQ(w->Record(1), nullptr);
    // The right button closes the window, but its removal is put off until DeletePending runs; the
    // check for silence comes after both steps.
    w->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();
    EXPECT_TRUE(sent().empty()) << "a read-only book sends nothing back";
}

TEST_F(BookWindow, ASecondHeaderReplacesTheOpenWindowsTitleAndAuthor)
{
    CBookGump* w = openWritable(4);
    ASSERT_TRUE(w);
    deliver(ts::BookPagesMessage(WRITTEN_BOOK, {{1, {"kept"}}}));
    // The player is in the middle of a new title when the shard sends the header again: the
    // shard's header wins.
    w->titleField->SetText(u"Half a ti");
    // This header differs from the first in form, flags, page count and author, so every value the
    // window keeps can be told from one it took over.
    deliver(ts::BookHeaderLongMessage(WRITTEN_BOOK, false, false, 9, "New title", ""));
    EXPECT_EQ(window(), w);
    int windows = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        windows += g->IsBookGump() ? 1 : 0;
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(w->titleField->GetText(), u"New title");
    // An empty author must replace "Me"; an empty string in the header is a value, not a sign that
    // the field is to be left alone.
    EXPECT_EQ(w->authorField->GetText(), u"");
    EXPECT_EQ(w->titleCopy, u"New title");
    EXPECT_EQ(w->authorCopy, u"");
    EXPECT_EQ(w->pageCount, 4) << "the page count, flags, form and pages stay";
    EXPECT_TRUE(w->writable);
    EXPECT_EQ(w->headerKind, 1);
    EXPECT_EQ(w->Record(1)->lines, (std::vector<std::u16string>{u"kept"}));
}

// A page from the shard shows at once when it lies in the shown spread, and a later message for the
// same page replaces all of its lines; pages the window does not hold change nothing.
TEST_F(BookWindow, PagesFromTheShardShowWhenTheyLieInTheShownSpread)
{
    struct Case {
        const char* name;
        bool writable;
        int left;
        uint16_t page;
        bool shown;
    };
    // Left pages are even, so the spreads of a ten-page book run 0-1, 2-3 and on to 10-11. Page 11
    // would be the right side of the last one, but the book ends at 10, so nothing may be drawn
    // for it.
    for (const Case& c :
         {Case{"writable, left page", true, 6, 6, true}, Case{"writable, right page", true, 6, 7, true},
          Case{"writable, the next spread", true, 6, 8, false},
          Case{"writable, the previous spread", true, 6, 5, false},
          Case{"writable, past the last page", true, 10, 11, false},
          Case{"read-only, left page", false, 4, 4, true}, Case{"read-only, right page", false, 4, 5, true},
          Case{"read-only, the next spread", false, 4, 6, false},
          Case{"read-only, the previous spread", false, 4, 3, false}}) {
        deliver(ts::BookHeaderMessage(WRITTEN_BOOK, c.writable, c.writable, 10, "Title", "Me"));
        CBookGump* w = window();
        ASSERT_TRUE(w) << c.name;
        w->ShowSpread(c.left);
        // Copied by value, since the delivery below redraws the same bitmap and a reference would
        // compare the picture with itself.
        const std::vector<render::Pixel> before = w->frames[0].bitmap->pixels;
        deliver(ts::BookPagesMessage(WRITTEN_BOOK, {{c.page, {"one", "two", "three", "four"}}}));
        EXPECT_EQ(w->frames[0].bitmap->pixels != before, c.shown) << c.name;
        if (c.shown) {
            const std::vector<render::Pixel> full = w->frames[0].bitmap->pixels;
            // Four lines shrink to one. A window that overwrote line by line would still hold
            // "two", "three" and "four", in its record or in its picture.
            deliver(ts::BookPagesMessage(WRITTEN_BOOK, {{c.page, {"one"}}}));
            ASSERT_TRUE(w->Record(c.page)) << c.name;
            EXPECT_EQ(w->Record(c.page)->lines, std::vector<std::u16string>{u"one"}) << c.name;
            EXPECT_NE(w->frames[0].bitmap->pixels, full) << c.name << ": the dropped lines stay on the page";
        }
        // An open window keeps its flags when another header comes, so each case must close its
        // window for the next header to open one that is writable or not as the case asks.
        w->OnRButtonUp(1, 1);
        CGumpManager::DeletePending();
        sent();
    }
}

TEST_F(BookWindow, AOnePageBookStaysOnItsCover)
{
    CBookGump* w = openWritable(1);
    ASSERT_TRUE(w);
    // Page 1 already lies beside the cover, so with one page there is no second spread to turn to.
    w->NextSpread();
    EXPECT_EQ(w->leftPage, 0);
    EXPECT_TRUE(w->titleField->visible);
}

// The page's line count comes from the book's line font, the lines are drawn in Unicode text: a
// page holds as many lines as it shows, and the cover's fields are a line of their text high.
TEST_F(BookWindow, APageHoldsTheLinesItShowsAndTheCoverFieldsHoldTheirLine)
{
    CBookGump* w = openWritable(2);
    ASSERT_TRUE(w);
    int shown = 0;
    // Counts a line only if it fits whole above TEXT_BOTTOM; a last line that would be cut off
    // does not count.
    for (int y = CBookGump::TEXT_TOP; y + CBookGump::TEXT_LINE_HEIGHT <= CBookGump::TEXT_BOTTOM;
         y += CBookGump::TEXT_LINE_HEIGHT)
        ++shown;
    EXPECT_EQ(w->LinesPerPage(), shown);
    ASSERT_TRUE(w->authorField && w->titleField);
    EXPECT_GE(w->authorField->height, CBookGump::TEXT_LINE_HEIGHT + 4) << "the author is cut";
    // The title field has room for two lines with the same four pixels to each that the author's
    // single line gets: 2 * (line + 4).
    EXPECT_GE(w->titleField->height, 2 * CBookGump::TEXT_LINE_HEIGHT + 8) << "the title is cut";
}

TEST_F(BookWindow, LosingTheFocusTakesTheCaretOutOfThePicture)
{
    CBookGump* w = openWritable(2);
    ASSERT_TRUE(w);
    // On the cover spread the right side is page 1, so this press lands in its text and sets the
    // caret there.
    w->OnLButtonDown(CBookGump::RIGHT_TEXT_X + 2, CBookGump::TEXT_TOP + 2);
    ASSERT_EQ(CGumpManager::GetFocus(), w);
    const std::vector<render::Pixel> withCaret = w->frames[0].bitmap->pixels;
    CGumpManager::CommitFocus();
    // Taken before the Redraw below, which would wipe the caret in any case and hide that giving
    // up the focus had failed to do so.
    const std::vector<render::Pixel> afterCommit = w->frames[0].bitmap->pixels;
    w->Redraw();
    const std::vector<render::Pixel>& without = w->frames[0].bitmap->pixels;
    // Guards the next check: if no caret were ever drawn, the two pictures would match without
    // proving anything.
    ASSERT_NE(withCaret, without) << "the focused book shows a caret";
    EXPECT_EQ(afterCommit, without) << "the caret stayed after the focus went";
}

TEST_F(BookWindow, TypingWrapsAtTheLineWidthAndOverflowsIntoTheNextPage)
{
    CBookGump* w = openWritable(2);
    ASSERT_TRUE(w);
    // Fourteen words of three letters with thirteen blanks, 55 characters in all. No caret is
    // placed first: a freshly opened book types into page 1.
    const std::u16string typed = u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn";
    type(w, typed);
    const auto& lines = w->Record(1)->lines;
    ASSERT_GE(lines.size(), 2u);
    std::u16string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string shown(lines[i].begin(), lines[i].end());
        EXPECT_LE(width(lines[i]), CBookGump::WRAP_WIDTH) << shown;
        // The break lies after a blank, and the blank goes down with the word after it.
        ASSERT_FALSE(lines[i].empty());
        EXPECT_NE(lines[i].back(), u' ') << shown;
        if (i > 0) {
            EXPECT_EQ(lines[i].front(), u' ') << shown;
        }
        joined += lines[i];
    }
    // Each blank leads the line below the break, so "aaa bbb" and " ccc" put together give back
    // "aaa bbb ccc"; a blank swallowed at a break would make the joined text shorter.
    EXPECT_EQ(joined, typed) << "nothing is lost or added by the wrap";

    // Lines past what the page holds flow to the next page; the last page drops its overflow.
    const int perPage = w->LinesPerPage();
    // Enters enough for three pages go into a book of two, so both pages fill up and the rest has
    // nowhere to go.
    for (int i = 0; i < perPage * 3; ++i) {
        type(w, u"x");
        w->OnKey(13);
    }
    EXPECT_EQ(static_cast<int>(w->Record(1)->lines.size()), perPage);
    EXPECT_EQ(static_cast<int>(w->Record(2)->lines.size()), perPage);
    EXPECT_EQ(w->caretPage, 2);
    EXPECT_EQ(w->leftPage, 2) << "the caret turned the page";

    // A word typed past the width of the last page's last line wraps off the book and is lost; the
    // caret stays at the end of what the line kept, so the next Left moves it back one character.
    std::vector<std::u16string>& last = w->Record(2)->lines;
    // Lines count from zero, so this is the bottom line of page 2. Setting the caret by hand makes
    // the rest independent of where the Enters left it.
    w->caretLine = perPage - 1;
    w->caretColumn = static_cast<int>(last.back().size());
    // The blank gives the wrap a place to break at. It is typed before the copy is taken, so the
    // copy ends in it.
    type(w, u" ");
    const std::u16string kept = last.back();
    // Types until the line gets shorter than the copy, the sign that the word has wrapped away.
    // The limit of 80 ends the loop should that never happen, and the assertion after it then
    // fails.
    for (int i = 0; i < 80 && last.back().size() >= kept.size(); ++i)
        type(w, u"w");
    // The blank leaves together with the word it precedes: a line "x" becomes "x " in the copy and
    // must end up as "x" again.
    ASSERT_EQ(last.back(), kept.substr(0, kept.size() - 1)) << "the word and its blank went";
    EXPECT_EQ(w->caretLine, perPage - 1);
    EXPECT_EQ(w->caretColumn, static_cast<int>(last.back().size()));
    // 0x25 is the Windows code of the Left key. The base sets such keys apart from typed
    // characters, as 0x25 alone would be a percent sign. A caret left beyond the shortened line
    // would end up at the wrong column here.
    w->OnKey(GUMP_KEY_VIRTUAL_BASE + 0x25);
    EXPECT_EQ(w->caretColumn, static_cast<int>(last.back().size()) - 1);
}

TEST_F(BookWindow, BackspaceJoinsLinesAcrossTheSpread)
{
    CBookGump* w = openWritable(3);
    ASSERT_TRUE(w);
    // Page 2 is not on show yet, but a writable book holds it all the same, where a read-only one
    // would have dropped it.
    deliver(ts::BookPagesMessage(WRITTEN_BOOK, {{1, {"first"}}, {2, {"second", "third"}}}));
    w->ShowSpread(2);
    w->caretPage = 2;
    w->caretLine = 0;
    w->caretColumn = 0;
    // Backspace at the very start of page 2 has to join across the page break: "second" goes onto
    // the end of page 1's last line, and "third" moves up to be page 2's first.
    w->OnKey(8);
    EXPECT_EQ(w->caretPage, 1);
    EXPECT_EQ(w->Record(1)->lines, (std::vector<std::u16string>{u"firstsecond"}));
    EXPECT_EQ(w->Record(2)->lines, (std::vector<std::u16string>{u"third"}));
    EXPECT_EQ(w->leftPage, 0) << "the caret went back a spread";

    w->caretLine = 0;
    // Column 5 is the end of "first", so Enter undoes the join exactly. Page 1 has room for the
    // extra line, and nothing is pushed to page 2.
    w->caretColumn = 5;
    w->OnKey(13);
    EXPECT_EQ(w->Record(1)->lines, (std::vector<std::u16string>{u"first", u"second"}));
    EXPECT_EQ(w->caretLine, 1);
    // Page Up and then Page Down, both with room to move inside the page: they go to its first and
    // last written line before they would leave it.
    w->OnKey(GUMP_KEY_VIRTUAL_BASE + 0x21);
    EXPECT_EQ(w->caretLine, 0);
    w->OnKey(GUMP_KEY_VIRTUAL_BASE + 0x22);
    EXPECT_EQ(w->caretLine, 1);
}

// The caret that leaves the shown spread turns the book with it, and the turn sounds like any other;
// a caret that only crosses to the other side of the spread turns nothing.
TEST_F(BookWindow, TheCaretTurningThePageSoundsTheTurn)
{
    constexpr int PAGE_UP = GUMP_KEY_VIRTUAL_BASE + 0x21;
    constexpr int PAGE_DOWN = GUMP_KEY_VIRTUAL_BASE + 0x22;
    constexpr int DOWN = GUMP_KEY_VIRTUAL_BASE + 0x28;
    struct Case {
        const char* name;
        int fromLeftPage;
        int caretPage;
        bool caretOnLastLine;
        int key;
        int toLeftPage;
    };
    // The left page is even, so page 1 lies right of the cover, and pages 2 and 3 share a spread.
    // That is why Down from page 2's last line reaches page 3 with no turn.
    const Case cases[] = {
        {"Enter on the right page's last line", 0, 1, true, 13, 2},
        {"Backspace at the left page's start", 2, 2, false, 8, 0},
        {"Page Down on the right page's last line", 0, 1, true, PAGE_DOWN, 2},
        {"Page Up at the left page's top", 2, 2, false, PAGE_UP, 0},
        {"Down from the left page to the right one", 2, 2, true, DOWN, 2},
    };
    for (const Case& c : cases) {
        CBookGump* w = openWritable(4);
        ASSERT_TRUE(w) << c.name;
        const int perPage = w->LinesPerPage();
        std::vector<std::string> full;
        // Pages are filled to the window's own line count, so the last line is truly the last one
        // there is room for and Enter on it must go over to the next page.
        for (int i = 0; i < perPage; ++i)
            full.push_back("line");
        deliver(ts::BookPagesMessage(WRITTEN_BOOK, {{1, full}, {2, full}}));
        w->ShowSpread(c.fromLeftPage);
        w->caretPage = c.caretPage;
        w->caretLine = c.caretOnLastLine ? perPage - 1 : 0;
        // Column 4 is the end of "line", so Enter opens a new line there instead of splitting the
        // word.
        w->caretColumn = c.caretOnLastLine ? 4 : 0;
        // Drops any sound made while the case was being set up, so what is left comes from the key
        // alone.
        input.sounds.clear();
        w->OnKey(c.key);
        EXPECT_EQ(w->leftPage, c.toLeftPage) << c.name;
        // A turn must sound exactly once; comparing the whole list also catches a second sound for
        // the same turn.
        const std::vector<int> expected =
            c.toLeftPage != c.fromLeftPage ? std::vector<int>{CBookGump::BOOK_SOUND} : std::vector<int>{};
        EXPECT_EQ(input.sounds, expected) << c.name;
        w->OnRButtonUp(1, 1);
        CGumpManager::DeletePending();
        sent();
    }
}

TEST_F(BookWindow, ClosingSendsTheHeaderOfItsKindThenTheChangedPages)
{
    for (bool longForm : {false, true}) {
        CBookGump* w = openWritable(4, longForm);
        ASSERT_TRUE(w);
        // Brings pages 2 and 3 into view before the caret goes to page 3, so typing does not have
        // to turn the book, which could send pages early.
        w->ShowSpread(2);
        w->caretPage = 3;
        w->caretLine = 0;
        w->caretColumn = 0;
        type(w, u"hi");
        w->titleField->SetText(u"Changed");
        // SetText fills the field, and OnControl is then called by hand to tell the book of the
        // change, as a finished edit would.
        w->OnControl(w->titleField);
        EXPECT_TRUE(sent().empty()) << "nothing goes before the page turns or the book closes";
        w->OnRButtonUp(1, 1);
        CGumpManager::DeletePending();
        PacketBuffer header(256), page(256);
        if (longForm)
            BuildBookHeaderLong(header, WRITTEN_BOOK, u"Changed", u"Me");
        else
            BuildBookHeader(header, WRITTEN_BOOK, u"Changed", u"Me");
        // Page 3 is the one page typed into; pages 1, 2 and 4 were left alone and must not be
        // sent. The whole list is compared, which fixes the order and rules out extras.
        BuildBookPageText(page, WRITTEN_BOOK, 3, {u"hi"});
        EXPECT_EQ(sent(), (std::vector<Bytes>{Bytes(header.Data(), header.Data() + header.Length()),
                                              Bytes(page.Data(), page.Data() + page.Length())}))
            << (longForm ? "0xD4" : "0x93");
    }
}

TEST_F(BookWindow, ALongFormHeaderCarriesTheWholeFieldsInAWideScript)
{
    CBookGump* w = openWritable(1, true);
    ASSERT_TRUE(w);
    // This character takes three bytes in UTF-8, E4 B9 A6, so fields filled to their limit make
    // far longer messages than Latin text would.
    const std::u16string title(CBookGump::TITLE_CHARS, u'\u4E66');
    const std::u16string author(CBookGump::AUTHOR_CHARS, u'\u4E66');
    w->titleField->SetText(title);
    w->OnControl(w->titleField);
    w->authorField->SetText(author);
    w->OnControl(w->authorField);
    w->OnRButtonUp(1, 1);
    CGumpManager::DeletePending();

    // Written out by hand, so the layout itself is checked and not just the builder against
    // itself. The two bytes after the id hold the length and are filled in last.
    Bytes expected{0xD4, 0, 0, 0x40, 0, 0x09, 0x00, 0, 0, 0, 0};
    for (const std::u16string* text : {&title, &author}) {
        // The count is in bytes, not characters, and takes in the closing zero: ten such
        // characters would give 31, sent high byte first as 00 1F.
        const size_t count = text->size() * 3 + 1;
        expected.push_back(uint8_t(count >> 8));
        expected.push_back(uint8_t(count));
        for (size_t i = 0; i < text->size(); ++i)
            expected.insert(expected.end(), {0xE4, 0xB9, 0xA6});
        expected.push_back(0);
    }
    // The length covers the whole message, its id and these two bytes included, so it can be set
    // only once both texts are in.
    expected[1] = uint8_t(expected.size() >> 8);
    expected[2] = uint8_t(expected.size());
    EXPECT_EQ(sentWithId(0xD4), std::vector<Bytes>{expected});
}

// The single click turns the page only once the double-click time has run out: a window that
// came up over the book meanwhile must not hide the page the player turned, whichever way.
TEST_F(BookWindow, ASingleClickOnEitherCornerTurnsAndRaisesTheBook)
{
    deliver(ts::BookHeaderMessage(WRITTEN_BOOK, false, false, 7, "Seven", ""));
    CBookGump* w = window();
    ASSERT_TRUE(w);
    struct Case {
        const char* name;
        bool rightCorner;
        int toLeftPage;
    };
    const Case cases[] = {
        {"left corner turns back", false, 2},
        {"right corner turns on", true, 6},
    };
    for (const Case& c : cases) {
        // From spread 4 of a seven-page book both directions are open, back to 2 and on to 6, and
        // neither case depends on where the other ended.
        w->ShowSpread(4);
        const int px = c.rightCorner ? w->width - 2 : 2;
        w->OnLButtonDown(px, 2);
        w->OnLButtonUp(px, 2);
        // Comes up between the click and the turn. Without it the book would already be the head
        // of the list, and the check for raising would prove nothing.
        auto* over = new ProbeGump(0, 0, 50, 50, "over the book");
        CGumpManager::AddGump(over, nullptr);
        ASSERT_EQ(CGumpManager::Head(), over) << c.name;
        // Moves the test's clock past the double-click time; Update then finds that no second
        // click came and carries out the turn.
        clock += 600;
        w->Update();
        EXPECT_EQ(w->leftPage, c.toLeftPage) << c.name;
        EXPECT_EQ(CGumpManager::Head(), w) << c.name;
        delete over;
    }
}

TEST_F(BookWindow, ADoubleClickOnTheRightCornerShowsTheLastSpread)
{
    deliver(ts::BookHeaderMessage(WRITTEN_BOOK, false, false, 7, "Seven", ""));
    CBookGump* w = window();
    ASSERT_TRUE(w);
    // Calls the action directly, with no presses or clock, so this covers where a double click
    // leads and not how one is recognised.
    w->DoubleClickAction(w->width - 2, 2);
    EXPECT_EQ(w->leftPage, 6);
    w->DoubleClickAction(2, 2);
    EXPECT_EQ(w->leftPage, 0);
}

// A double click goes to the first or last spread and counts as a turn even if the book is there
// already: it asks for the pages again and sounds once.
TEST_F(BookWindow, ADoubleClickOnACornerTurnsEvenWhereTheBookAlreadyLies)
{
    deliver(ts::BookHeaderMessage(WRITTEN_BOOK, false, false, 7, "Seven", ""));
    CBookGump* w = window();
    ASSERT_TRUE(w);
    struct Case {
        const char* name;
        int fromLeftPage;
        bool rightCorner;
        int toLeftPage;
        std::vector<uint16_t> requested;
    };
    const Case cases[] = {
        {"left corner on the cover", 0, false, 0, {1}},
        {"left corner inside the book", 4, false, 0, {1}},
        {"right corner on the cover", 0, true, 6, {6, 7}},
        {"right corner on the last spread", 6, true, 6, {6, 7}},
    };
    for (const Case& c : cases) {
        w->ShowSpread(c.fromLeftPage);
        // ShowSpread asks for pages of its own, which would otherwise be counted among those of
        // the double click.
        sent();
        input.sounds.clear();
        w->DoubleClickAction(c.rightCorner ? w->width - 2 : 2, 2);
        EXPECT_EQ(w->leftPage, c.toLeftPage) << c.name;
        std::vector<Bytes> expected;
        for (uint16_t page : c.requested)
            expected.push_back(request(page));
        EXPECT_EQ(sentWithId(0x66), expected) << c.name;
        EXPECT_EQ(input.sounds, std::vector<int>{CBookGump::BOOK_SOUND}) << c.name;
    }
}

} // namespace
