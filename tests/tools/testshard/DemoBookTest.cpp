// The demo world's book keeps what the player writes in it: the pages a client sends are the pages
// the book shows when it is opened again, and a page message that does not add up changes nothing
// past the point where it stops adding up.
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace demo = testshard::demo;

struct PageText {
    uint16_t page;
    uint16_t count; // the line count as sent, which need not match the lines
    std::vector<std::string> lines;
};

// 0x66 from the client: the book, then each page with its lines ended by NUL.
Bytes PagesMessage(uint32_t book, const std::vector<PageText>& pages, size_t cutTo = 0)
{
    Bytes p;
    testshard::AppendBe32(p, book);
    testshard::AppendBe16(p, uint16_t(pages.size()));
    for (const PageText& page : pages) {
        testshard::AppendBe16(p, page.page);
        testshard::AppendBe16(p, page.count);
        for (const std::string& line : page.lines) {
            p.insert(p.end(), line.begin(), line.end());
            p.push_back(0);
        }
    }
    if (cutTo)
        p.resize(cutTo);
    return testshard::VariableMessage(0x66, p);
}

Bytes UseMessage(uint32_t serial)
{
    Bytes m{0x06};
    testshard::AppendBe32(m, serial);
    return m;
}

bool Holds(const Bytes& m, const std::string& text)
{
    return std::search(m.begin(), m.end(), text.begin(), text.end()) != m.end();
}

// The book's pages message when it is opened.
Bytes OpenedPages(testshard::LoginScenarioOptions& o)
{
    for (const Bytes& m : o.answer(UseMessage(demo::BOOK)))
        if (!m.empty() && m[0] == 0x66)
            return m;
    return {};
}

TEST(DemoBook, KeepsTheWrittenPagesAndAnswersAPageAskedFor)
{
    testshard::LoginScenarioOptions o;
    demo::Configure(o);
    // The page as written: a line added under the three there were.
    const std::vector<std::string> written{"Day one.", "The rain came", "with the evening.", "Rain again."};
    EXPECT_TRUE(o.answer(PagesMessage(demo::BOOK, {{1, 4, written}})).empty())
        << "a written page is kept without an answer";
    const Bytes opened = OpenedPages(o);
    EXPECT_TRUE(Holds(opened, "Rain again.")) << "the book opened again shows the line";
    EXPECT_TRUE(Holds(opened, "east field.")) << "the pages not written stay";

    // A page asked for (0xFFFF lines) comes back alone.
    const std::vector<Bytes> asked = o.answer(PagesMessage(demo::BOOK, {{2, 0xFFFF, {}}}));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Holds(asked[0], "east field."));
    EXPECT_FALSE(Holds(asked[0], "Rain again."));

    // A page emptied stays empty.
    o.answer(PagesMessage(demo::BOOK, {{1, 0, {}}}));
    EXPECT_FALSE(Holds(OpenedPages(o), "Day one."));
}

TEST(DemoBook, AMessageThatDoesNotAddUpChangesNothingPastItsFault)
{
    const std::string longLine(241, 'x');
    const struct {
        const char* what;
        Bytes message;
        bool firstPageKept; // the valid page before the fault
    } cases[] = {
        {"another item's pages", PagesMessage(demo::BOOK + 1, {{1, 1, {"Scribble"}}}), false},
        {"a page the book lacks", PagesMessage(demo::BOOK, {{4, 1, {"Scribble"}}}), false},
        {"page 0", PagesMessage(demo::BOOK, {{0, 1, {"Scribble"}}}), false},
        {"more lines than a page holds",
         PagesMessage(demo::BOOK, {{1, 21, std::vector<std::string>(21, "x")}}), false},
        {"a line longer than a page line", PagesMessage(demo::BOOK, {{1, 1, {longLine}}}), false},
        {"fewer lines than counted", PagesMessage(demo::BOOK, {{1, 3, {"Scribble"}}}), false},
        {"a line cut short", PagesMessage(demo::BOOK, {{1, 1, {"Scribble"}}}, 14), false},
        {"no pages at all", PagesMessage(demo::BOOK, {}, 4), false},
        {"a good page, then a bad one", PagesMessage(demo::BOOK, {{2, 1, {"Scribble"}}, {9, 1, {"More"}}}),
         true},
    };
    for (const auto& c : cases) {
        testshard::LoginScenarioOptions o;
        demo::Configure(o);
        EXPECT_TRUE(o.answer(c.message).empty()) << c.what;
        const Bytes opened = OpenedPages(o);
        EXPECT_TRUE(Holds(opened, "Day one.")) << c.what;
        EXPECT_EQ(Holds(opened, "Scribble"), c.firstPageKept) << c.what;
        EXPECT_FALSE(Holds(opened, "More")) << c.what;
    }
}

} // namespace
