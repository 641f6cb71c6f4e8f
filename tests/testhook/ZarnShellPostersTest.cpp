// The events the shell's own services post for the windows a player opens and the macros a player
// starts: each window made from the shard's message (or the macro run) as the client does it over
// the demo world, and the peer's view of the post checked (handles for references), which comes once.
#include "PosterFixture.h"

#include "app/AppItemProps.h"
#include "app/AppMacros.h"
#include "frontend/MacroPlayer.h"
#include "gumps/ServerGumpMessages.h"
#include "net/MessageBytes.h"
#include "net/PacketReader.h"
#include "testhook/ZarnEvents.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/ServerGumpScenario.h"
#include "windows/NewItemPropGump.h"
#include "windows/SpellbookGump.h"
#include "world/ContainerObj.h"
#include "world/FeatureFlags.h"
#include "world/ItemPropManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace zarn_shell_posters_test {

using namespace zarn_posts;
using W = datakit::DemoWorld;
using worldtest::Bytes;
namespace sg = testshard::servergump;

// Runs a table of client actions through one parameterized test body. A case's function makes the
// client open a window or run a macro and returns the post it expects, built from the handles and
// texts of what it has just made. The body then compares that with the posts recorded under the
// case's event code. The fixture connects the client to its own service objects for the length of
// a test and clears the shared client state afterwards. The class is declared ahead because the
// case type and the fixture refer to each other.
class ZarnShellPosters;

struct PosterCase {
    const char* name;
    int code;
    // Makes the window (or runs the macro) as the client does, and returns the post expected.
    std::function<Post(ZarnShellPosters&)> act;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of
// PosterCase; a failure then prints the case's name.
void PrintTo(const PosterCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case functions are lambdas outside the class, so whatever they use of the fixture has to be
// public here.
class ZarnShellPosters : public PosterFixture, public testing::WithParamInterface<PosterCase> {
public:
    void SetUp() override
    {
        PosterFixture::SetUp();
        InstallServerGumpServices(&serverGumps);
        MacroPlayer::SetServices(&macros);
        CNewItemPropGump::SetServices(&propWindow);
    }
    // The installed services are members of this fixture and die with it, so their pointers are
    // withdrawn first. The property cache, pending requests, feature flags and macros outlive a
    // test and would otherwise reach the next case.
    void TearDown() override
    {
        CNewItemPropGump::SetServices(nullptr);
        CNewItemPropGump::Reset();
        CItemPropManager::state().cache.clear();
        CItemPropManager::state().pending.clear();
        ClientFeatureFlags::Reset();
        MacroPlayer::FreeAll();
        MacroPlayer::SetServices(nullptr);
        InstallServerGumpServices(nullptr);
        PosterFixture::TearDown();
    }

    void Deliver(const worldtest::Bytes& m) { deliver(m); }
    using PosterFixture::Object;
    using PosterFixture::Window;
    // Gives the first window from the head of the list with exactly this name, passing over
    // closing ones, or null when there is none.
    static CGump* Named(const std::string& name)
    {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (g->GetName() == name && !g->closing)
                return g;
        return nullptr;
    }
    // An item beside the player.
    CDynamicObj* Item(uint32_t n, int graphic) { return item(n, graphic, PX + 1, PY, 0); }
    static uint32_t ItemSerial(uint32_t n) { return itemSerial(n); }

    AppServerGumpServices serverGumps;
    AppMacroServices macros;
    AppItemPropWindowServices propWindow;
};

TEST_P(ZarnShellPosters, PostTheWindowAsItOpened)
{
    const PosterCase& c = GetParam();
    // Drops what set-up posted, so that only the case's own action counts.
    RecordingHost::Server().events.clear();
    const Post expected = c.act(*this);
    // The whole list is compared with a list of one, so no post fails the case, and so does a
    // second post with the same code.
    EXPECT_EQ(Posted(c.code), std::vector<Post>{expected});
}

// The generator at the end turns a case's name into the test's suffix, as in
// Windows/ZarnShellPosters.PostTheWindowAsItOpened/PickerMenu, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, ZarnShellPosters,
    testing::Values(
        // The entries travel as their texts; a first entry without a graphic makes the text picker,
        // the modal window.
        PosterCase{"PickerMenu", ZarnEvents::PICKER,
                   [](ZarnShellPosters& f) {
                       f.Deliver(testshard::PickerMenuMessage(0x40000123, 9, "Which?",
                                                              {{0, 0, "words"}, {W::GLASS, 0, "glass"}}));
                       const CGump* picker = CGumpManager::GetModal();
                       // The null check matters: with no picker at all, both lookups could give
                       // null and compare equal.
                       EXPECT_TRUE(picker && picker == ZarnShellPosters::Named("stringpicker gump"));
                       // The format interleaves two lists: the handle, the text "Which?", then
                       // 0x40000123 and 2, and last the remaining texts, one for each of the two
                       // entries.
                       return Post{ZarnEvents::PICKER,
                                   "isiiS",
                                   {ZarnShellPosters::Window(picker), 0x40000123, 2},
                                   {"Which?", "words", "glass"}};
                   }},
        PosterCase{"Spellbook", ZarnEvents::SPELLBOOK,
                   [](ZarnShellPosters& f) {
                       const uint32_t serial = ZarnShellPosters::ItemSerial(0x600);
                       // The book has to be in the world first, since the message delivered below
                       // names it only by its serial.
                       CObjectManager::HandleMove(serial, 3643, 0, 1, W::CENTRE_X + 1, W::CENTRE_Y, 0, 0, 0,
                                                  0);
                       auto* book = static_cast<CContainerObj*>(CObjectManager::GetObjBySerial(serial));
                       f.Deliver(worldtest::Msg(0x24).u32(serial).u16(0xFFFF).Fixed());
                       const CGump* window = book->containerGump.get();
                       EXPECT_NE(window, nullptr);
                       return Post{ZarnEvents::SPELLBOOK,
                                   "iiiiii",
                                   {ZarnShellPosters::Window(window), ZarnShellPosters::Object(book), 3643,
                                    serial, 8, 1},
                                   {}};
                   }},
        // The layout as the shard wrote it.
        PosterCase{
            "ServerGump", ZarnEvents::SERVER_GUMP,
            [](ZarnShellPosters&) {
                // The bytes stay in a named local because the reader is given just a pointer and a
                // length.
                const Bytes m = sg::ServerGumpMessage();
                PacketReader reader(m.data(), uint32_t(m.size()));
                HandleServerGump(reader);
                const CGump* gump = ZarnShellPosters::Named("generic gump");
                EXPECT_NE(gump, nullptr);
                return Post{ZarnEvents::SERVER_GUMP, "is", {ZarnShellPosters::Window(gump)}, {sg::Layout()}};
            }},
        PosterCase{"MacroStarted", ZarnEvents::MACRO_STARTED,
                   [](ZarnShellPosters&) {
                       Macro first, second;
                       first.virtualKey = 0x70;
                       second.virtualKey = 0x71;
                       // Two macros make the posted number telling: key 0x71 belongs to the
                       // second, whose zero-based place is 1, while the first would give 0.
                       MacroPlayer::ReplaceMacros({first, second});
                       MacroPlayer::RunMacro(MacroPlayer::FindHotKey(0x71, false, false, false));
                       return Post{ZarnEvents::MACRO_STARTED, "i", {1}, {}};
                   }},
        // The window's title and body as it shows them.
        PosterCase{"ItemProperties", ZarnEvents::ITEM_PROPERTIES,
                   [](ZarnShellPosters& f) {
                       ClientFeatureFlags::state().itemProperties = 1;
                       CNewItemPropGump::SetMode(CNewItemPropGump::ALWAYS_UP, false);
                       // ShowFor receives only the serial, so the item and its stored properties
                       // are put in place under that serial beforehand.
                       f.Item(0x601, W::CRATE);
                       const uint32_t serial = ZarnShellPosters::ItemSerial(0x601);
                       CItemPropManager::StoreProperties(serial, 1, 500000, nullptr);
                       CItemPropManager::RequestDone(serial);
                       CNewItemPropGump::ShowFor(serial, false, true);
                       const CNewItemPropGump* window = CNewItemPropGump::Find();
                       EXPECT_NE(window, nullptr);
                       // Makes one byte of each UTF-16 unit, which equals UTF-8 for text below
                       // 0x80: 0x0041 becomes the byte 0x41.
                       auto utf8 = [](const std::u16string& text) {
                           std::string out;
                           for (char16_t u : text)
                               out.push_back(char(u));
                           return out;
                       };
                       // The expected texts are read from the window itself, so the post must
                       // agree with what it holds. EXPECT_NE does not stop the case, hence the
                       // empty texts for a missing window.
                       return Post{ZarnEvents::ITEM_PROPERTIES,
                                   "ss",
                                   {},
                                   {window ? utf8(window->title) : "", window ? utf8(window->body) : ""}};
                   }}),
    [](const testing::TestParamInfo<PosterCase>& info) { return std::string(info.param.name); });

} // namespace zarn_shell_posters_test
