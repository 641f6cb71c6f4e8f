// The automation events of game windows the server opens, as the peer reads them: each window made
// from the server's message over the demo world, with the shell's own game-window services
// between the window and the hook.
#include "testhook/RecordingServer.h"
#include "windows/WindowFixture.h"

#include "app/AppAutomation.h"
#include "datakit/WorldDemo.h"
#include "gumps/GumpManager.h"
#include "net/MessageBytes.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHandles.h"
#include "testshard/GameWindowFixtures.h"
#include "windows/SpellbookGump.h"
#include "world/ObjectManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarn_game_window_posts {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t MENU_OWNER = 0x00000600, SPELLBOOK = 0x40000700;
constexpr uint16_t SPELLBOOK_GRAPHIC = 3643;

struct PostedEvent {
    int code;
    std::string format;
    std::vector<int64_t> integers;
    std::vector<std::string> texts;
    bool operator==(const PostedEvent&) const = default;
};

void PrintTo(const PostedEvent& p, std::ostream* os)
{
    *os << p.code << " \"" << p.format << "\" {";
    for (int64_t i : p.integers)
        *os << i << ",";
    *os << "} {";
    for (const std::string& t : p.texts)
        *os << '"' << t << "\",";
    *os << "}";
}

class ZarnGameWindowPosts;

struct WindowCase {
    const char* name;
    // Puts what the window needs into the world and returns the server's message that opens it.
    std::function<Bytes(ZarnGameWindowPosts&)> message;
    int code;
    // The event the peer must get, read once the window is open (its handle known).
    std::function<PostedEvent(ZarnGameWindowPosts&)> expected;
};

void PrintTo(const WindowCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZarnGameWindowPosts : public WindowFixture, public testing::WithParamInterface<WindowCase> {
public:
    void SetUp() override
    {
        WindowFixture::SetUp();
        GameWindows::SetServices(&gameWindows);
    }

    // The events of one code the peer got.
    static std::vector<PostedEvent> PostedOf(int code)
    {
        std::vector<PostedEvent> out;
        for (const RecordedEvent& e : RecordingHost::Server().events)
            if (e.code == code)
                out.push_back({e.code, e.format, e.integers, e.texts});
        return out;
    }

    static CGump* WindowWhere(const std::function<bool(CGump*)>& pick)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (pick(g))
                return g;
        return nullptr;
    }

    static int64_t Window(const CGump* g) { return ZarnHandles::ForWindow(g); }
    static int64_t Object(const CObj* o) { return ZarnHandles::ForObject(o); }

    RecordingHost host;
    AppGameWindowServices gameWindows;
};

TEST_P(ZarnGameWindowPosts, TheOpenedWindowIsPostedOnce)
{
    const WindowCase& c = GetParam();
    deliver(c.message(*this));
    EXPECT_EQ(PostedOf(c.code), std::vector<PostedEvent>{c.expected(*this)});
}

const WindowCase WINDOW_CASES[] = {
    {"ATextPickerPostsItsTitleOwnerAndEntries",
     [](ZarnGameWindowPosts&) {
         return testshard::PickerMenuMessage(MENU_OWNER, 7, "Pick one", {{0, 0, "Bread"}, {0, 0, "Ale"}});
     },
     ZarnEvents::PICKER,
     [](ZarnGameWindowPosts& f) {
         // The text picker is the modal window.
         const CGump* picker = CGumpManager::GetModal();
         return PostedEvent{ZarnEvents::PICKER,
                            "isiiS",
                            {f.Window(picker), int64_t(MENU_OWNER), 2},
                            {"Pick one", "Bread", "Ale"}};
     }},
    {"ASpellbookPostsItsBookAndGraphic",
     [](ZarnGameWindowPosts&) {
         CObjectManager::HandleMove(SPELLBOOK, SPELLBOOK_GRAPHIC, 0, 1, datakit::DemoWorld::CENTRE_X + 1,
                                    datakit::DemoWorld::CENTRE_Y, 0, 0, 0, 0);
         return worldtest::Msg(0x24).u32(SPELLBOOK).u16(0xFFFF).Fixed();
     },
     ZarnEvents::SPELLBOOK,
     [](ZarnGameWindowPosts& f) {
         CDynamicObj* book = CObjectManager::GetObjBySerial(SPELLBOOK);
         auto* window =
             static_cast<CSpellbookGump*>(f.WindowWhere([](CGump* g) { return g->IsSpellbookGump(); }));
         return PostedEvent{ZarnEvents::SPELLBOOK,
                            "iiiiii",
                            {f.Window(window), f.Object(book), SPELLBOOK_GRAPHIC, int64_t(SPELLBOOK),
                             window ? window->indexPages : -1, window ? window->kind : -1},
                            {}};
     }},
};

INSTANTIATE_TEST_SUITE_P(Windows, ZarnGameWindowPosts, testing::ValuesIn(WINDOW_CASES),
                         [](const testing::TestParamInfo<WindowCase>& info) { return info.param.name; });

} // namespace zarn_game_window_posts
