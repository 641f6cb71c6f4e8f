// The remote-call rows, one case each, run over the demo world with the shell's own services: what
// each reads, what each call gives back, and what each operation sends or changes. Rows with cases
// of their own elsewhere are listed at the end of the table.
#include "ZarnDriver.h"
#include "windows/WindowFixture.h"

#include "app/AppAutomation.h"
#include "app/AppMacros.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "csocket/PacketLengthTable.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/MacroPlayer.h"
#include "gumps/BarkGump.h"
#include "gumps/GenericGump.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/ServerGumpMessages.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/TypedCommand.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/DrawManager.h"
#include "render/GraphicManager.h"
#include "testhook/RecordingServer.h"
#include "testhook/ZarnClient.h"
#include "testhook/ZarnHandles.h"
#include "windows/ShopGump.h"
#include "windows/SpellTable.h"
#include "world/WalkQueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace zarn_rows_test {

using Reply = std::vector<int32_t>;

// These three words are a whole reply for a call with nothing to give back. The third word is the
// outcome: 0 here, 1 in NO. A refusal also ends there, so it has no fifth word to read.
const Reply DONE = {1, 1, 0};
const Reply NO = {1, 1, 1};

// Builds the reply to a request of form 0: the outcome 0, the form 0 again, then the integer
// itself. Value(800) is the five words 1, 1, 0, 0, 800, which is why cases that read r[4] first
// assert a size of 5.
Reply Value(int32_t v)
{
    return {1, 1, 0, 0, v};
}

// A reply of form 1: the text as an XDR string.
Reply TextReply(const std::string& text)
{
    // The words before the string match Value() except for the form, which is 1. The string is
    // written by XdrBuffer and not by hand, so its length word and padding are those the encoder
    // gives.
    XdrBuffer b;
    b.PutInt(1).PutInt(1).PutInt(0).PutInt(1);
    b.PutString(text.c_str());
    return Words(b);
}

// A request: the reply form, the object word, then each argument with its type word.
class Request {
public:
    // Form 2 asks for the result's own bytes (count 0), or for count bytes at the address.
    explicit Request(int32_t word = 0, int form = 0, int32_t count = 0)
    {
        // Word order matters to the reader of the request: the form comes first, a count follows
        // for form 2 alone, and then the object word. Forms 0 and 1 have no count word, so writing
        // one there would shift the object word and the arguments after it.
        m_b.PutInt(form);
        if (form == 2)
            m_b.PutInt(count);
        m_b.PutInt(word);
    }
    // Returns the request itself so that arguments chain in call order. On a temporary the
    // reference lasts only to the end of the full expression, so a request that is kept must be
    // stored by value, as row 125 does.
    Request& Int(int32_t v)
    {
        m_b.PutInt(0).PutInt(v);
        return *this;
    }
    Request& Text(const std::string& text)
    {
        m_b.PutInt(1);
        // The text passes through c_str(), so it ends at its first zero byte. Arguments that hold
        // zero bytes need Bytes() instead.
        m_b.PutString(text.c_str());
        return *this;
    }
    // A text argument carrying these bytes whole, zero bytes included.
    Request& Bytes(const std::string& bytes)
    {
        // Type word 1 is the same as in Text(), so the called row sees a text argument in both
        // cases. The difference is that the length is taken from the string's size and not from a
        // terminator.
        m_b.PutInt(1);
        m_b.PutOpaque(bytes.data(), uint32_t(bytes.size()));
        return *this;
    }
    // Hands out a const reference. Run() copies it before the call overwrites the buffer with the
    // reply, so one request can be run more than once.
    const XdrBuffer& Buffer() const { return m_b; }

private:
    XdrBuffer m_b;
};

// A window that keeps the mouse and key calls it gets.
struct RecordingWindow : CGump {
    // The window adds itself to the window manager as a top-level window. Cases create it with new
    // and do not delete it, because it then belongs to the manager's list.
    RecordingWindow()
    {
        name = "recording";
        CGumpManager::AddGump(this, nullptr);
    }
    void OnLButtonDown(int x, int y) override
    {
        calls.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnLButtonUp(int x, int y) override
    {
        calls.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnRButtonUp(int x, int y) override
    {
        calls.push_back("right " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnEnter() override { calls.push_back("enter"); }
    // Holds the calls in the order they came. Cases compare the whole list, so an extra call, such
    // as an up after a down, fails as surely as a missing one.
    std::vector<std::string> calls;
};

// A small uncompressed 24-bit bitmap file, rows bottom-up; `pixels` are {red, green, blue} by
// rows from the top.
// A folder of the case's own under the system's temporary folder.
std::string TemporaryFolder()
{
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string,
    // and after success it holds the real folder name. On failure the function gives back an empty
    // string. Removing the folder is left to the caller.
    std::string pattern = (std::filesystem::temp_directory_path() / "vtzarnrowsXXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Writes the header and pixel rows by hand and returns the path; the caller removes the file. The
// pixel list must hold width * height entries, since it is indexed without a check. The process id
// in the file name keeps test processes that run side by side from overwriting one another's file.
std::string WriteBitmap(const std::string& name, int width, int height,
                        const std::vector<std::array<uint8_t, 3>>& pixels)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".bmp"))
            .string();
    // Rows in a bitmap file are padded to a multiple of four bytes. A width of 4 gives 12 bytes
    // and needs no padding; a width of 2 gives 6, and (6 + 3) & ~3 makes it 8.
    const int stride = (width * 3 + 3) & ~3;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. The zero fill matters:
    // header fields not written below stay 0, among them the compression field, where 0 means
    // uncompressed, and so does the row padding. A 4 x 1 picture makes a file of 66 bytes.
    std::vector<uint8_t> file(54 + size_t(stride) * size_t(height), 0);
    // Header numbers are stored low byte first whatever the machine's own order is. A size of 66
    // goes out as 42 00 00 00 in hexadecimal.
    auto le32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    le32(2, uint32_t(file.size()));
    // Offset 10 holds the place where the pixels start, right after both headers, and offset 14
    // holds the size of the info header.
    le32(10, 54);
    le32(14, 40);
    le32(18, uint32_t(width));
    le32(22, uint32_t(height));
    // One colour plane and 24 bits a pixel. Both are 16-bit fields whose values fit in the low
    // byte, so the high byte can stay 0 from the fill.
    file[26] = 1;
    file[28] = 24;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const auto& p = pixels[size_t(row * width + col)];
            // A positive height means the file starts with the bottom row, so the rows are turned
            // over: with a height of 3, row 0 lands in file row 2. The three bytes of a pixel are
            // then stored blue, green, red, the reverse of the input.
            uint8_t* out = &file[54 + size_t(stride) * size_t(height - 1 - row) + size_t(col) * 3];
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        }
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the path is returned, so the client can open it at once.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return path;
}

// The element of a server gump's tree that satisfies `is`, depth first.
GumpElement* FindElement(GenericGump* g, const std::function<bool(const GumpElement&)>& is)
{
    // The lambda has to be held in a std::function captured by reference, because it calls itself
    // by name. An element is tested before its children, and its children before its next sibling,
    // so the first match in layout order wins.
    std::function<GumpElement*(const std::vector<std::unique_ptr<GumpElement>>&)> walk =
        [&](const std::vector<std::unique_ptr<GumpElement>>& list) -> GumpElement* {
        for (const auto& e : list) {
            if (is(*e))
                return e.get();
            if (GumpElement* found = walk(e->children))
                return found;
        }
        return nullptr;
    };
    // The result points into the gump's own tree, so it is good only while the gump lives. It is
    // null when nothing matches.
    return walk(g->elements);
}

// Gives the first element of the kind. ELEMENT_LAYOUT has one group, button, HTML area, text
// entry, check box and tiled picture, so with that layout the answer is the one element of its
// kind.
GumpElement* ElementOfKind(GenericGump* g, GumpElementKind kind)
{
    return FindElement(g, [kind](const GumpElement& e) { return e.kind == kind; });
}

// A group holding a reply button (id 7), an HTML area, a text entry of page 2 (id 3), a check box
// (id 12) and a tiled picture of 40 x 30.
const char* const ELEMENT_LAYOUT = "{group 1}{button 10 20 2440 2442 1 0 7}{htmlgump 10 40 100 30 0 0 0}"
                                   "{page 2}{textentry 10 80 100 20 5 3 1}{checkbox 0 100 210 211 1 12}"
                                   "{gumppictiled 30 120 40 30 2443}";

class ZarnRowTable;

// One entry of the table. The position names the test in the output, while the check passes its
// own number to Run(), so the two have to be kept equal by hand when a row is added or copied.
struct RowCase {
    int position;
    // Sets up what the row works on, runs it and checks the reply and what it did.
    std::function<void(ZarnRowTable&)> check;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RowCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const RowCase& c, std::ostream* os)
{
    *os << "row " << c.position;
}

// The parameter comes through WithParamInterface and not TestWithParam, because WindowFixture
// already brings the test base class and a second one would clash. The row checks are lambdas
// outside the class, so they reach the fixture through the public members here, many of which
// simply forward.
class ZarnRowTable : public WindowFixture, public testing::WithParamInterface<RowCase> {
public:
    using Bytes = WindowFixture::Bytes;
    static constexpr uint32_t PLAYER = PLAYER_SERIAL;
    static Bytes Built(const PacketBuffer& b) { return built(b); }
    static uint32_t ItemSerial(uint32_t n) { return itemSerial(n); }

    void SetUp() override
    {
        // The base fixture goes first, since the services installed next work on the world and
        // windows it prepares. The static services receive pointers to this fixture's own members,
        // which TearDown has to take out again.
        WindowFixture::SetUp();
        ZarnClient::SetServices(&client);
        InstallServerGumpServices(&serverGumps);
        // Called for its effect, with the result dropped: it takes away what the setup itself
        // sent. A case that expects no messages, such as row 42, starts from an empty list.
        sent();
    }
    void TearDown() override
    {
        // The macros, handles and options below are static state that outlives the fixture object,
        // and cases change them freely. Without this reset a later case would start with this
        // one's macros or option values.
        MacroPlayer::FreeAll();
        // Both service pointers are cleared while the member objects still exist. Left in place,
        // they would point at a destroyed fixture once the case is over.
        InstallServerGumpServices(nullptr);
        ZarnClient::SetServices(nullptr);
        ZarnHandles::Clear();
        Options::ResetToDefaults();
        // The base teardown comes last, the mirror of SetUp, so that what was built on the base is
        // taken down first.
        WindowFixture::TearDown();
    }

    static Reply Run(int position, const Request& request)
    {
        // RunZarnStub works on one buffer in both directions: it reads the request from it and
        // leaves the reply there. The copy keeps the caller's request unchanged, and Words() then
        // turns the reply into integers for comparison.
        XdrBuffer b = request.Buffer();
        RunZarnStub(position, b);
        return Words(b);
    }
    // Handles are unsigned, while request and reply words are signed, hence the cast in the three
    // overloads. The argument's type picks the overload, so an object and a window each get a
    // handle of their own sort.
    static int32_t H(const CObj* o) { return int32_t(ZarnHandles::ForObject(o)); }
    static int32_t H(const CGump* g) { return int32_t(ZarnHandles::ForWindow(g)); }
    static int32_t H(const GenericGump* g, const GumpElement* e)
    {
        // An element is named together with the gump that holds it, so the right gump has to be
        // passed along with the element.
        return int32_t(ZarnHandles::ForElement(g, e));
    }

    // A plain window of the gump manager.
    CGump* Window(const char* name = "plain")
    {
        auto* g = new CGump();
        g->name = name;
        // With no parent given, the window joins the top-level list at its front. The newest
        // window is therefore the head, and its next pointer leads to the older ones, an order
        // that rows 86, 105 and 106 build on.
        CGumpManager::AddGump(g, nullptr);
        return g;
    }
    // An item in the world beside the player.
    CDynamicObj* Item(uint32_t n, int graphic = 0x0EED, uint16_t amount = 1, uint16_t hue = 0)
    {
        // One tile east of the player, which is near enough for the reach test of row 26. A case
        // that needs distance uses ItemAway().
        return item(n, graphic, PX + 1, PY, 0, amount, hue);
    }
    // An item that many tiles east of the player.
    CDynamicObj* ItemAway(uint32_t n, int tiles) { return item(n, 0x0EED, PX + tiles, PY); }
    CContainerObj* Bag(uint32_t n) { return bag(n, 2480); }
    CMobile* Mobile(uint32_t serial) { return mobileAt(serial); }
    CPlayerMobile* Player() { return player; }

    // A server gump of the layout, opened as the handler opens one.
    GenericGump* ServerGump(const std::string& layout, const std::vector<std::u16string>& lines = {})
    {
        auto* g = new GenericGump(20, 30, layout, lines, 0x1234, 77);
        CGumpManager::AddGump(g, nullptr);
        return g;
    }

    // Reading also takes the messages away: row 131 calls this twice, and the second result holds
    // only what was sent after the first call. Keep the result in a variable if it is needed more
    // than once.
    std::vector<Bytes> Sent(uint8_t id) { return sentWithId(id); }
    // What the world's requests sent (use, lift).
    std::vector<Bytes> InputSent() { return input.sent; }
    // Builds the message a use request should produce, so that cases compare whole messages and
    // not single bytes.
    static Bytes UseBytes(uint32_t serial) { return useMessage(serial); }
    static Bytes LiftBytes(uint32_t serial, uint16_t amount) { return liftMessage(serial, amount); }
    CContainerGump* OpenBag(CContainerObj* c) { return openContainer(c, datakit::GameWindowGumpIds::BAG); }
    std::vector<Bytes> AllSent() { return sent(); }

    // Macros in the player's list: F1 with ctrl and shift, a Say action and a Walk action; F2
    // with alt and no actions.
    void Macros()
    {
        // The order given to ReplaceMacros fixes the indexes the macro rows use: this macro is 0
        // and the F2 one is 1. The two differ in key, modifiers and number of actions, so a row
        // that reads the wrong macro gives a different value.
        Macro f1;
        f1.virtualKey = 0x70;
        f1.keyCode = 0x3B << 16;
        f1.ctrl = f1.shift = true;
        MacroAction say;
        say.kind = 1;
        // The accented letter is deliberate test data. It is one 16-bit unit, E9 00 in memory, but
        // two bytes in UTF-8, so rows 134 and 145 can tell the two encodings apart.
        say.text = u"h\u00e9llo";
        say.hasText = true;
        MacroAction walk;
        walk.kind = 5;
        // The argument and the two reserved values are 3, 7 and 9, all different, so rows 133, 135
        // and 136 show which field was read. The Say action leaves its three at their defaults,
        // which row 145 expects to be 0.
        walk.argument = 3;
        walk.reserved[0] = 7;
        walk.reserved[1] = 9;
        f1.actions = {say, walk};
        Macro f2;
        f2.virtualKey = 0x71;
        f2.alt = true;
        MacroPlayer::ReplaceMacros({f1, f2});
    }

    // The client and gump services installed by SetUp. They are members so that they live through
    // the whole case, including its teardown.
    AppZarnClientServices client;
    AppServerGumpServices serverGumps;
};

TEST_P(ZarnRowTable, DoesWhatItsRowSays)
{
    // The single test body for the whole table. An ASSERT inside a check returns from the lambda
    // alone, and nothing follows here, so a failed case goes straight on to TearDown, skipping any
    // cleanup at the lambda's end.
    GetParam().check(*this);
}

// --- the rows -----------------------------------------------------------------------------------

const RowCase ROWS[] = {
    // Global state and plain operations.
    {1,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(1, Request()), Value(0));
         const uint8_t direct[4] = {127, 0, 0, 1};
         std::memcpy(Options::state().EditServerAddress, direct, 4);
         EXPECT_EQ(t.Run(1, Request()), Value(1));
     }},
    {3,
     [](ZarnRowTable& t) {
         // Two sizes are tried, so a fixed number in the reply cannot pass. Rows 3 and 4 set the
         // same sizes, and with width and height different in both, a swap of the two would show.
         render::GraphicManager::SetScreenSize(800, 600);
         EXPECT_EQ(t.Run(3, Request()), Value(800));
         render::GraphicManager::SetScreenSize(640, 480);
         EXPECT_EQ(t.Run(3, Request()), Value(640));
     }},
    {4,
     [](ZarnRowTable& t) {
         render::GraphicManager::SetScreenSize(800, 600);
         EXPECT_EQ(t.Run(4, Request()), Value(600));
         render::GraphicManager::SetScreenSize(640, 480);
         EXPECT_EQ(t.Run(4, Request()), Value(480));
     }},
    {15,
     [](ZarnRowTable& t) {
         // Without a platform nothing can end the process: refused.
         EXPECT_EQ(t.Run(15, Request().Int(3)), NO);
         // A backend without a real screen that notes the exit codes it is asked for. It makes the
         // call testable: the process carries on, and the code 3 can be read back afterwards.
         platform::HeadlessBackend backend;
         AppPlatform::Set(nullptr, nullptr, &backend.shell());
         EXPECT_EQ(t.Run(15, Request().Int(3)), DONE);
         // At once: the exit handlers, which close windows and save, do not run.
         EXPECT_EQ(backend.immediateExitCodes(), std::vector<int>{3});
         EXPECT_TRUE(backend.exitCodes().empty());
         // The backend is a local object and AppPlatform holds a pointer to its shell, so the
         // platform must be cleared before the backend goes out of scope.
         AppPlatform::Clear();
     }},
    {16,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(16, Request()), DONE);
         PacketBuffer b;
         // The expected message is a double click on the player's serial with its top bit set; a
         // serial of 0x1234 would go out as 0x80001234. The whole message is compared, so the
         // plain serial would fail.
         BuildDoubleClick(b, ZarnRowTable::PLAYER | 0x80000000u);
         EXPECT_EQ(t.Sent(0x06), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::Built(b)});
     }},
    {17,
     [](ZarnRowTable& t) {
         EXPECT_EQ(t.Run(17, Request().Int(1)), DONE);
         EXPECT_EQ(t.Run(17, Request().Int(-1)), DONE);
         // Both messages are fetched together and kept, since a second fetch would find them gone.
         // Index 0 belongs to the call with 1 and index 1 to the call with -1.
         const auto sent = t.Sent(0x72);
         ASSERT_EQ(sent.size(), 2u);
         EXPECT_EQ(sent[0][1], 1);
         // -1 turns the mode over: the player is still at peace, so war again.
         EXPECT_EQ(sent[1][1], CApp::IsWarMode() ? 0 : 1);
     }},
    {18,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x500);
         EXPECT_EQ(t.Run(18, Request().Int(ZarnRowTable::H(coin))), DONE);
         const auto sent = t.Sent(0x6C);
         ASSERT_EQ(sent.size(), 1u);
         // The serial below ends at byte 10, so the message must have at least 11 bytes before it
         // is read.
         ASSERT_GE(sent[0].size(), 11u);
         EXPECT_EQ(sent[0][1], 0) << "an object";
         const uint32_t serial =
             uint32_t(sent[0][7]) << 24 | sent[0][8] << 16 | sent[0][9] << 8 | sent[0][10];
         // The serial is sent high byte first in bytes 7 to 10: the bytes 40 00 05 00 make
         // 0x40000500.
         EXPECT_EQ(serial, coin->serial);
     }},
    {19,
     [](ZarnRowTable& t) {
         CApp::SetTargeting(true);
         EXPECT_EQ(t.Run(19, Request()), DONE);
         EXPECT_FALSE(CApp::IsTargeting());
     }},
    // World objects.
    {22,
     [](ZarnRowTable& t) {
         CDynamicObj* coins = t.Item(0x510, 0x0EED, 5);
         // The second argument of Request is the reply form, and 1 asks for text. The expected
         // name is taken from the object after it was made with an amount of 5, so any effect of
         // the amount on the name is part of the comparison.
         EXPECT_EQ(ZarnRowTable::Run(22, Request(ZarnRowTable::H(coins), 1)), TextReply(coins->GetName()));
     }},
    {23,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x511);
         CDynamicObj* coin = t.Item(0x512);
         // The position {x, y, z} as one integer: x in the low half, y in the high half.
         EXPECT_EQ(
             ZarnRowTable::Run(23, Request(ZarnRowTable::H(coin)).Int(ZarnRowTable::H(bag)).Int(0x00220011)),
             DONE);
         EXPECT_EQ(coin->GetContainer(), bag);
         EXPECT_EQ(coin->locX, 0x11);
         EXPECT_EQ(coin->locY, 0x22);
     }},
    {24,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x513);
         ASSERT_FALSE(coin->detached);
         EXPECT_EQ(ZarnRowTable::Run(24, Request(ZarnRowTable::H(coin))), DONE);
         // The object can still be read after the call: the row takes it out of the world and
         // marks it, but has not freed it by the time it returns.
         EXPECT_TRUE(coin->detached);
     }},
    {25,
     [](ZarnRowTable& t) {
         CMobile* mobile = t.Mobile(0x2001);
         CDynamicObj* ring = t.Item(0x514, 0x108A);
         EXPECT_EQ(ZarnRowTable::Run(25, Request(ZarnRowTable::H(ring)).Int(ZarnRowTable::H(mobile)).Int(8)),
                   DONE);
         // The ring goes straight from the ground to the mobile, without being lifted first. Flag,
         // container and layer are checked separately, because an equipped item needs all three to
         // agree.
         EXPECT_TRUE(ring->IsEquipped());
         EXPECT_EQ(ring->GetContainer(), mobile);
         EXPECT_EQ(ring->layer, 8);
     }},
    {26,
     [](ZarnRowTable& t) {
         CDynamicObj* near = t.Item(0x515);
         CDynamicObj* far = t.ItemAway(0x516, 9);
         // One tile away counts as near and nine tiles away does not. The case does not fix the
         // exact limit between the two.
         EXPECT_EQ(ZarnRowTable::Run(26, Request(ZarnRowTable::H(near))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(26, Request(ZarnRowTable::H(far))), Value(0));
     }},
    {27,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x517);
         EXPECT_EQ(ZarnRowTable::Run(27, Request(ZarnRowTable::H(coin)).Int(coin->locX).Int(coin->locY)),
                   Value(1));
         // One tile off in a single coordinate is enough for 0, so both coordinates have to match
         // exactly.
         EXPECT_EQ(ZarnRowTable::Run(27, Request(ZarnRowTable::H(coin)).Int(coin->locX).Int(coin->locY + 1)),
                   Value(0));
     }},
    {28,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x518);
         const Reply r = ZarnRowTable::Run(
             28, Request(ZarnRowTable::H(coin)).Text("shiny").Int(0x3B2).Int(3).Int(0).Int(0));
         // A refused call replies with three words. Checking the size first keeps r[4] from being
         // read past the end, and the same guard stands in the other cases that use a returned
         // value.
         ASSERT_EQ(r.size(), 5u);
         auto* label = dynamic_cast<CBarkGump*>(ZarnHandles::Window(uint32_t(r[4])));
         ASSERT_NE(label, nullptr);
         // Looks for the words inside the label and not for equality, so extra text around them
         // would not fail the case.
         EXPECT_NE(label->Text().find("shiny"), std::string::npos);
     }},
    {29,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(29, Request(ZarnRowTable::H(t.Mobile(0x2002)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(29, Request(ZarnRowTable::H(t.Item(0x519)))), Value(0));
     }},
    {30,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(30, Request(ZarnRowTable::H(t.Bag(0x51A)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(30, Request(ZarnRowTable::H(t.Item(0x51B)))), Value(0));
     }},
    // The screen place of the object's cell (its centre column, its row at the object's height),
    // not of its picture.
    {31,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x51C);
         // One tile east moves the cell 22 pixels right and one tile south 22 pixels left; the
         // facet width shifts the origin, and the view offset turns the map place into a screen
         // place. The same sum as in the row is worked out here from the object's own position.
         const int x = (coin->locX - coin->locY + DrawManager::FacetWidth()) * 22 -
                       DrawManager::state().viewOffsetX;
         EXPECT_EQ(ZarnRowTable::Run(31, Request(ZarnRowTable::H(coin))), Value(x));
         // Makes sure that the cell and the picture really lie at different places here. If they
         // agreed, the check above could not tell which of the two the row gives.
         EXPECT_NE(x, coin->ScreenRect().left);
     }},
    {32,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x51D);
         const int y =
             (coin->locX + coin->locY) * 22 - coin->locZ * 4 + 20 - DrawManager::state().viewOffsetY;
         // In the expected value each step east or south adds 22 pixels, and each unit of height
         // takes off 4. At a height of 5 the 20 pixels lost cancel the constant 20.
         EXPECT_EQ(ZarnRowTable::Run(32, Request(ZarnRowTable::H(coin))), Value(y));
         EXPECT_NE(y, coin->ScreenRect().top);
     }},
    {33,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(33, Request(ZarnRowTable::H(t.Item(0x51E, 0x1BFB)))), Value(0x1BFB));
     }},
    {34,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(34, Request(ZarnRowTable::H(t.Item(0x51F, 0x0EED, 40)))), Value(40));
     }},
    {35,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(35, Request(ZarnRowTable::H(t.Item(0x520, 0x0EED, 1, 0x0021)))),
                   Value(0x21));
     }},
    {36,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x521);
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x522), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x523), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         // A container lists its contents from the newest.
         EXPECT_EQ(ZarnRowTable::Run(36, Request(ZarnRowTable::H(newer))), Value(ZarnRowTable::H(older)));
         // The oldest item ends the list, and the end is answered with the value 0 and not with a
         // refusal. A caller can therefore walk until it gets 0.
         EXPECT_EQ(ZarnRowTable::Run(36, Request(ZarnRowTable::H(older))), Value(0));
     }},
    {37,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x524);
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x525), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x526), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         // The same list as in row 36, walked the other way: from the older item back to the
         // newer. The newest stands at the front and has nothing before it, hence the 0.
         EXPECT_EQ(ZarnRowTable::Run(37, Request(ZarnRowTable::H(older))), Value(ZarnRowTable::H(newer)));
         EXPECT_EQ(ZarnRowTable::Run(37, Request(ZarnRowTable::H(newer))), Value(0));
     }},
    {38,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(38, Request(ZarnRowTable::H(t.Item(0x527)))), Value(1));
     }},
    {39,
     [](ZarnRowTable& t) {
         CDynamicObj* ring = t.Item(0x528, 0x108A);
         EXPECT_EQ(ZarnRowTable::Run(39, Request(ZarnRowTable::H(ring))), Value(0));
         // Equipped directly through the world code and not through row 25, so a fault in that row
         // cannot make this one fail.
         CObj::EquipOn(ring, t.Player(), 8);
         EXPECT_EQ(ZarnRowTable::Run(39, Request(ZarnRowTable::H(ring))), Value(1));
     }},
    {40,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x529);
         auto* inside = new CDynamicObj(ZarnRowTable::ItemSerial(0x52A), 0x0EED, 0);
         CObj::AddToContainer(inside, bag, 10, 10, 0);
         CDynamicObj* outside = t.Item(0x52B);
         EXPECT_EQ(ZarnRowTable::Run(40, Request(ZarnRowTable::H(inside)).Int(ZarnRowTable::H(bag))),
                   Value(1));
         EXPECT_EQ(ZarnRowTable::Run(40, Request(ZarnRowTable::H(outside)).Int(ZarnRowTable::H(bag))),
                   Value(0));
     }},
    {41,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(41, Request(ZarnRowTable::H(t.Item(0x52C)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(41, Request(ZarnRowTable::H(t.Mobile(0x2003)))), Value(0));
     }},
    {42,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x52D);
         const int x = coin->locX, y = coin->locY;
         EXPECT_EQ(ZarnRowTable::Run(42, Request(ZarnRowTable::H(coin)).Int(5).Int(6)), DONE);
         // The call is answered as done but changes nothing: the 5 and 6 must not reach the coin's
         // position, and no message may go to the server.
         EXPECT_EQ(coin->locX, x);
         EXPECT_EQ(coin->locY, y);
         EXPECT_TRUE(t.AllSent().empty());
     }},
    {46,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x52E);
         auto* inside = new CDynamicObj(ZarnRowTable::ItemSerial(0x52F), 0x0EED, 0);
         CObj::AddToContainer(inside, bag, 10, 10, 0);
         EXPECT_EQ(ZarnRowTable::Run(46, Request(ZarnRowTable::H(inside))), Value(ZarnRowTable::H(bag)));
         // An item lying in the world has no container, which is answered with 0 and not with a
         // refusal.
         EXPECT_EQ(ZarnRowTable::Run(46, Request(ZarnRowTable::H(t.Item(0x530)))), Value(0));
     }},
    {47,
     [](ZarnRowTable& t) {
         CDynamicObj* ware = t.Item(0x531);
         ware->shopPrice = 125;
         EXPECT_EQ(ZarnRowTable::Run(47, Request(ZarnRowTable::H(ware))), Value(125));
     }},
    {48,
     [](ZarnRowTable& t) {
         CDynamicObj* ware = t.Item(0x532);
         // A null text is written as the length -1 with no bytes after it. That keeps it apart
         // from an empty text, whose length would be 0.
         EXPECT_EQ(ZarnRowTable::Run(48, Request(ZarnRowTable::H(ware), 1)), (Reply{1, 1, 0, 1, -1}))
             << "no description: the null text";
         ware->shopText = "fine gold";
         EXPECT_EQ(ZarnRowTable::Run(48, Request(ZarnRowTable::H(ware), 1)), TextReply("fine gold"));
     }},
    {49,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x533);
         // An empty container answers 0. With contents it gives the newest item, so this row
         // followed by row 36 repeated until 0 visits the whole container.
         EXPECT_EQ(ZarnRowTable::Run(49, Request(ZarnRowTable::H(bag))), Value(0));
         auto* older = new CDynamicObj(ZarnRowTable::ItemSerial(0x534), 0x0EED, 0);
         CObj::AddToContainer(older, bag, 10, 10, 0);
         auto* newer = new CDynamicObj(ZarnRowTable::ItemSerial(0x535), 0x0EED, 0);
         CObj::AddToContainer(newer, bag, 20, 20, 0);
         EXPECT_EQ(ZarnRowTable::Run(49, Request(ZarnRowTable::H(bag))), Value(ZarnRowTable::H(newer)));
     }},
    {50,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2004);
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(0));
         m->statusFlags = 0x40;
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(1));
         // The status flag set above is still there; only the body has changed. The 0 therefore
         // shows that the ghost body overrides the flag.
         m->SetGraphic(402);
         EXPECT_EQ(ZarnRowTable::Run(50, Request(ZarnRowTable::H(m))), Value(0)) << "a ghost is never at war";
     }},
    {51,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2005);
         EXPECT_EQ(ZarnRowTable::Run(51, Request(ZarnRowTable::H(m))), Value(0));
         m->SetGraphic(403);
         EXPECT_EQ(ZarnRowTable::Run(51, Request(ZarnRowTable::H(m))), Value(1));
     }},
    {52,
     [](ZarnRowTable& t) {
         CMobile* m = t.Mobile(0x2006);
         // The three fields get different numbers, so reading the wrong one shows. The call's
         // argument picks the field: 0 gives the hits, 1 their maximum and 5 the maximum stamina.
         m->hits = 30;
         m->hitsMax = 50;
         m->staminaMax = 80;
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(0)), Value(30));
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(1)), Value(50));
         EXPECT_EQ(ZarnRowTable::Run(52, Request(ZarnRowTable::H(m)).Int(5)), Value(80));
     }},
    {53,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(53, Request(ZarnRowTable::H(t.Player())).Int(21)), DONE);
         // The skill number is read back from the mobiles' shared state, where the use leaves its
         // trace.
         EXPECT_EQ(mobiles::state().lastSkillUsed, 21u);
         // Another mobile is not the player.
         EXPECT_EQ(ZarnRowTable::Run(53, Request(ZarnRowTable::H(t.Mobile(0x2007))).Int(22)), NO);
     }},
    // More plain operations.
    {54,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(54, Request().Text("hello").Int(3).Int(0)), DONE);
         const auto sent = t.Sent(0xAD);
         ASSERT_EQ(sent.size(), 1u);
         // Makes the two reads below valid: the byte at index 3 and the last eight bytes.
         ASSERT_GE(sent[0].size(), 20u);
         // The mask drops the top two bits of the byte, so the comparison looks at the low six
         // bits alone.
         EXPECT_EQ(sent[0][3] & 0x3F, 0) << "the speech mode";
         // Each letter is sent as two bytes, high byte first. The length 3 leaves "hel", which
         // takes six bytes, and the closing zero unit makes eight. A negative length is refused.
         const ZarnRowTable::Bytes text(sent[0].end() - 8, sent[0].end());
         EXPECT_EQ(text, (ZarnRowTable::Bytes{0, 'h', 0, 'e', 0, 'l', 0, 0})) << "the text cut to its length";
         EXPECT_EQ(ZarnRowTable::Run(54, Request().Text("hello").Int(-1).Int(0)), NO);
     }},
    {57,
     [](ZarnRowTable&) {
         // The server list is static login state, so it is emptied before use and again at the
         // end. With one entry, 0 is the sole good index; 1 is just past the end and -1 lies
         // before the start. Both are answered with an error text in an ordinary text reply, not
         // with a refusal.
         LoginState::state().servers.clear();
         LoginState::Server shard;
         shard.name = "Testshard";
         LoginState::state().servers.push_back(shard);
         EXPECT_EQ(ZarnRowTable::Run(57, Request(0, 1).Int(0)), TextReply("Testshard"));
         EXPECT_EQ(ZarnRowTable::Run(57, Request(0, 1).Int(1)), TextReply("shard number out of range"));
         EXPECT_EQ(ZarnRowTable::Run(57, Request(0, 1).Int(-1)), TextReply("shard number out of range"));
         LoginState::state().servers.clear();
     }},
    {58, [](ZarnRowTable&) { EXPECT_EQ(ZarnRowTable::Run(58, Request()), Value(0)) << "no game connection is open"; }},
    {60,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x540);
         EXPECT_EQ(ZarnRowTable::Run(60, Request().Int(ZarnRowTable::H(coin))), DONE);
         // Using an object goes through the world's input service and not straight to the
         // connection, so the message is looked for in InputSent() and not in Sent().
         EXPECT_EQ(t.InputSent(), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::UseBytes(coin->serial)});
     }},
    {61,
     [](ZarnRowTable& t) {
         CDynamicObj* coins = t.Item(0x541, datakit::DemoWorld::COINS, 9);
         // Lifts 4 out of a pile of 9, so the amount in the message must come from the argument
         // and not from the pile. The held item keeps the serial of the pile.
         EXPECT_EQ(ZarnRowTable::Run(61, Request().Int(ZarnRowTable::H(coins)).Int(4)), DONE);
         EXPECT_EQ(t.InputSent(), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::LiftBytes(coins->serial, 4)});
         EXPECT_EQ(CObjectManager::state().held.serial, coins->serial);
     }},
    {63,
     [](ZarnRowTable&) {
         // The argument is a graphic number and not a handle, so no object has to exist. The
         // answer depends on the kind of item alone.
         EXPECT_EQ(ZarnRowTable::Run(63, Request().Int(datakit::DemoWorld::BARREL)), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(63, Request().Int(datakit::DemoWorld::COINS)), Value(0));
     }},
    {64,
     [](ZarnRowTable&) {
         EXPECT_EQ(ZarnRowTable::Run(64, Request().Int(datakit::DemoWorld::CHART)), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(64, Request().Int(datakit::DemoWorld::BARREL)), Value(0));
     }},
    {65,
     [](ZarnRowTable& t) {
         CDynamicObj* coin = t.Item(0x542);
         EXPECT_EQ(ZarnRowTable::Run(65, Request().Int(int32_t(coin->serial))), Value(ZarnRowTable::H(coin)));
         // A serial that no object has gives the value 0, an ordinary reply, so a caller can use
         // the row to ask whether an object exists.
         EXPECT_EQ(ZarnRowTable::Run(65, Request().Int(0x7654321)), Value(0));
     }},
    {66,
     [](ZarnRowTable&) {
         const Reply r = ZarnRowTable::Run(66, Request());
         ASSERT_EQ(r.size(), 5u);
         EXPECT_EQ(ZarnHandles::Object(uint32_t(r[4])), CObjectManager::state().lists.worldObjects.head);
         // Guards the comparison above: with an empty world list, a null head could match a handle
         // of 0 and the case would prove nothing.
         EXPECT_NE(r[4], 0);
     }},
    {67,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump("{page 1}{text 0 0 0 0}{page 2}{text 0 0 0 0}", {u"a"});
         EXPECT_EQ(ZarnRowTable::Run(67, Request(ZarnRowTable::H(g))), Value(1));
         // The page is changed directly in the gump, without pressing a page button, so the row is
         // tested on its own. The first answer shows that the gump opens on page 1.
         g->page = 2;
         EXPECT_EQ(ZarnRowTable::Run(67, Request(ZarnRowTable::H(g))), Value(2));
     }},
    {68,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump("{text 0 0 0 0}", {u"a"});
         EXPECT_EQ(ZarnRowTable::Run(68, Request(ZarnRowTable::H(g))), Value(0));
         g->dragging = true;
         EXPECT_EQ(ZarnRowTable::Run(68, Request(ZarnRowTable::H(g))), Value(1));
     }},
    {69,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         const GumpElement* html = ElementOfKind(g, GumpElementKind::Html);
         const GumpElement* button = ElementOfKind(g, GumpElementKind::Button);
         EXPECT_EQ(ZarnRowTable::Run(69, Request(ZarnRowTable::H(g, html))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(69, Request(ZarnRowTable::H(g, button))), Value(0));
     }},

    // Server-gump elements.
    {70,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         const GumpElement* group = ElementOfKind(g, GumpElementKind::Group);
         EXPECT_EQ(ZarnRowTable::Run(70, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(ZarnRowTable::H(g, group)));
         // The group stands at the top of the tree and has no parent, which gives 0.
         EXPECT_EQ(ZarnRowTable::Run(70, Request(ZarnRowTable::H(g, group))), Value(0));
     }},
    {71,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(71, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TextEntry)))),
                   Value(2));
         // The button comes before the {page 2} command in the layout, so it has page 0. The text
         // entry comes after it and has page 2.
         EXPECT_EQ(ZarnRowTable::Run(71, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(0))
             << "shown on every page";
     }},
    {72,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(72, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(1));
     }},
    {73,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(73, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TextEntry)))),
                   Value(3));
         EXPECT_EQ(ZarnRowTable::Run(73, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::CheckBox)))),
                   Value(12));
     }},
    {74,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         // The layout command {gumppictiled 30 120 40 30 2443} lists x, y, width, height and
         // graphic. Rows 74 to 78 read them in that order.
         EXPECT_EQ(ZarnRowTable::Run(74, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(30));
     }},
    {75,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(75, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(120));
     }},
    {76,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(76, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(40));
     }},
    {77,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(77, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(30));
     }},
    {78,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(78, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(2443));
     }},
    {79,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         // The check box names two pictures, 210 and 211, and this row gives the second.
         EXPECT_EQ(ZarnRowTable::Run(79, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::CheckBox)))),
                   Value(211));
     }},
    {80,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(80, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(7))
             << "the id the reply button sends";
     }},
    {81,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         const GumpElement* button = ElementOfKind(g, GumpElementKind::Button);
         // Goes from the group down to its first child. The button has no children, so it gives 0.
         // Together with row 82 for the next sibling and row 70 for the parent, a caller can walk
         // the whole tree.
         EXPECT_EQ(ZarnRowTable::Run(81, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Group)))),
                   Value(ZarnRowTable::H(g, button)));
         EXPECT_EQ(ZarnRowTable::Run(81, Request(ZarnRowTable::H(g, button))), Value(0));
     }},
    {82,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(82, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Html))));
         // The {page 2} command does not split the list of siblings: the tiled picture is on page
         // 2 and still closes the same group that the button opens.
         EXPECT_EQ(ZarnRowTable::Run(82, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::TiledPicture)))),
                   Value(0))
             << "the last of its group";
     }},
    {83,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(83, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Group)))),
                   Value(0));
     }},
    {84,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(84, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button)))),
                   Value(5));
         EXPECT_EQ(ZarnRowTable::Run(84, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Html)))),
                   Value(10));
     }},
    {85,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         GenericGump* other = t.ServerGump("{text 0 0 0 0}", {u"a"});
         // The handle is taken once and used for both calls, so the window argument is the one
         // thing that differs between the refused press and the accepted one.
         const int32_t button = ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Button));
         EXPECT_EQ(ZarnRowTable::Run(85, Request(button).Int(7).Int(ZarnRowTable::H(other))), NO)
             << "pressed in another window";
         EXPECT_EQ(ZarnRowTable::Run(85, Request(button).Int(7).Int(ZarnRowTable::H(g))), DONE);
         const auto replies = t.Sent(0xB1);
         // One message after two calls also proves that the refused press sent nothing.
         ASSERT_EQ(replies.size(), 1u);
         ASSERT_GE(replies[0].size(), 15u);
         EXPECT_EQ(replies[0][14], 7) << "the button id";
     }},

    // Windows.
    {86,
     [](ZarnRowTable& t) {
         CGump* first = t.Window("first");
         t.Window("second");
         // The second window has gone to the front, so the first is not the head yet. Without this
         // check the row could pass by doing nothing.
         ASSERT_NE(CGumpManager::Head(), first);
         EXPECT_EQ(ZarnRowTable::Run(86, Request(ZarnRowTable::H(first))), DONE);
         EXPECT_EQ(CGumpManager::Head(), first);
     }},
    {87,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         EXPECT_EQ(ZarnRowTable::Run(87, Request(ZarnRowTable::H(w)).Int(123).Int(45)), DONE);
         EXPECT_EQ(w->x, 123);
         EXPECT_EQ(w->y, 45);
     }},
    {88,
     [](ZarnRowTable&) {
         auto* w = new RecordingWindow();
         EXPECT_EQ(ZarnRowTable::Run(88, Request(ZarnRowTable::H(w)).Int(3).Int(4)), DONE);
         // The coordinates reach the window unchanged, and a button-down call is not followed by a
         // button-up: row 89 has to be called for that.
         EXPECT_EQ(w->calls, std::vector<std::string>{"down 3,4"});
     }},
    {89,
     [](ZarnRowTable&) {
         auto* w = new RecordingWindow();
         EXPECT_EQ(ZarnRowTable::Run(89, Request(ZarnRowTable::H(w)).Int(5).Int(6)), DONE);
         EXPECT_EQ(w->calls, std::vector<std::string>{"up 5,6"});
     }},
    {90,
     [](ZarnRowTable&) {
         auto* w = new RecordingWindow();
         EXPECT_EQ(ZarnRowTable::Run(90, Request(ZarnRowTable::H(w)).Int(7).Int(8)), DONE);
         EXPECT_EQ(w->calls, std::vector<std::string>{"right 7,8"});
     }},
    {91,
     [](ZarnRowTable&) {
         auto* w = new RecordingWindow();
         EXPECT_EQ(ZarnRowTable::Run(91, Request(ZarnRowTable::H(w))), DONE);
         // The key call needs no coordinates or other arguments, and the window gets it directly
         // by its handle.
         EXPECT_EQ(w->calls, std::vector<std::string>{"enter"});
     }},
    {93,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         w->y = 77;
         EXPECT_EQ(ZarnRowTable::Run(93, Request(ZarnRowTable::H(w))), Value(77));
     }},
    {95,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         w->width = 300;
         w->height = 200;
         // Two sizes share one word, width in the high half: 300 << 16 | 200 is 19661000. Row 23
         // packs its position the other way round, with x in the low half.
         EXPECT_EQ(ZarnRowTable::Run(95, Request(ZarnRowTable::H(w))), Value(300 << 16 | 200));
     }},
    {96,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         w->x = 5;
         w->y = 6;
         w->width = 7;
         w->height = 8;
         // Form 0 has room for one integer, so it carries x alone. Form 2 with count 0 returns the
         // full 16 bytes. The 5 lies in memory as 05 00 00 00, and Words() reads those bytes high
         // byte first, which makes 0x05000000.
         EXPECT_EQ(ZarnRowTable::Run(96, Request(ZarnRowTable::H(w))), Value(5)) << "the first four bytes";
         // The call's size, then the rectangle's bytes in memory order.
         EXPECT_EQ(ZarnRowTable::Run(96, Request(ZarnRowTable::H(w), 2)),
                   (Reply{1, 1, 0, 2, 16, 0x05000000, 0x06000000, 0x07000000, 0x08000000}));
     }},
    {97,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         w->width = w->pitch = 4;
         w->height = 1;
         render::Bitmap16* frame = w->MakeFrame(0, 4, 1);
         ASSERT_NE(frame, nullptr);
         // Pixels have five bits a channel. The first, 0x7C00, has red at its full 31, and 31 << 3
         // is the 248 that stands for it in the bitmap files below.
         frame->pixels = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
         const std::string same =
             WriteBitmap("row97-same", 4, 1, {{248, 0, 0}, {0, 248, 0}, {0, 0, 0}, {248, 248, 248}});
         const std::string other =
             WriteBitmap("row97-other", 4, 1, {{248, 0, 0}, {0, 248, 0}, {0, 0, 248}, {255, 255, 255}});
         EXPECT_EQ(ZarnRowTable::Run(97, Request(ZarnRowTable::H(w)).Text(same)), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(97, Request(ZarnRowTable::H(w)).Text(other)), Value(0));
         // A path with no file behind it is answered with 0, like a picture that differs, and not
         // with a refusal.
         EXPECT_EQ(ZarnRowTable::Run(97, Request(ZarnRowTable::H(w)).Text(same + ".gone")), Value(0));
         std::filesystem::remove(same);
         std::filesystem::remove(other);
     }},
    {98,
     [](ZarnRowTable& t) {
         // Only the starting-city window creates a character.
         EXPECT_EQ(ZarnRowTable::Run(98, Request(ZarnRowTable::H(t.Window()))), NO);
         EXPECT_TRUE(t.AllSent().empty());
         // There the character chosen so far goes to the server; the name and slot it takes are
         // written to the configuration, in a user folder of the case's own.
         const std::string folder = TemporaryFolder();
         SetUserFolder(folder);
         // The slot name and the login configuration are static and will be overwritten by the
         // call. Copies are kept here and put back at the end, so that later cases see the login
         // state as it was.
         const std::string slotName = LoginState::state().slots[0].name;
         const LoginConfig::State config = LoginConfig::state();
         Creation::state().record.name = "Corvin";
         auto* map = new CAverMapGump(nullptr, Creation::MAP_ART);
         CGumpManager::AddGump(map, nullptr);
         // The window has to be registered as the city map as well as added to the manager,
         // because the row accepts the starting-city window and refuses others.
         Creation::state().cityMap = map;
         EXPECT_EQ(ZarnRowTable::Run(98, Request(ZarnRowTable::H(map))), DONE);
         const std::vector<ZarnRowTable::Bytes> created = t.Sent(0x00);
         ASSERT_EQ(created.size(), 1u);
         // The name starts at byte 10 of the message, and the six letters of "Corvin" fill bytes
         // 10 to 15.
         EXPECT_EQ(std::string(created[0].begin() + 10, created[0].begin() + 16), "Corvin");
         // Cleanup in order: the creation windows are closed, the shared record is emptied, the
         // saved name and configuration are restored, and the user folder setting is taken back
         // before the folder itself is deleted.
         Creation::CloseCreationWindows();
         Creation::state().record = {};
         LoginState::state().slots[0].name = slotName;
         LoginConfig::state() = config;
         SetUserFolder("");
         std::filesystem::remove_all(folder);
     }},
    {100,
     [](ZarnRowTable& t) {
         auto* button = new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, nullptr, 2440, 2442, 0);
         CGumpManager::AddGump(button, nullptr);
         EXPECT_EQ(ZarnRowTable::Run(100, Request(ZarnRowTable::H(button))), Value(1));
         // A plain window answers 0, so the row tells window types apart by their class. Rows 101
         // and 102 use the same pair of checks.
         EXPECT_EQ(ZarnRowTable::Run(100, Request(ZarnRowTable::H(t.Window()))), Value(0));
     }},
    {101,
     [](ZarnRowTable& t) {
         CContainerGump* window = t.OpenBag(t.Bag(0x550));
         EXPECT_EQ(ZarnRowTable::Run(101, Request(ZarnRowTable::H(window))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(101, Request(ZarnRowTable::H(t.Window()))), Value(0));
     }},
    {102,
     [](ZarnRowTable& t) {
         auto* list = new CListBoxControlGump(0, 0, 2436, 0, 0, 1, 902, 4);
         CGumpManager::AddGump(list, nullptr);
         EXPECT_EQ(ZarnRowTable::Run(102, Request(ZarnRowTable::H(list))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(102, Request(ZarnRowTable::H(t.Window()))), Value(0));
     }},
    {103,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         EXPECT_EQ(ZarnRowTable::Run(103, Request(ZarnRowTable::H(w))), Value(1));
         // The flag is changed directly. The window stays in the manager's list, so its handle
         // still works and the answer is 0 instead of a refusal.
         w->visible = false;
         EXPECT_EQ(ZarnRowTable::Run(103, Request(ZarnRowTable::H(w))), Value(0));
     }},
    {105,
     [](ZarnRowTable& t) {
         CGump* lower = t.Window("lower");
         CGump* upper = t.Window("upper");
         // Confirms the direction of the list before the row is tested: next leads from the upper,
         // newer window to the lower one.
         ASSERT_EQ(upper->next, lower);
         EXPECT_EQ(ZarnRowTable::Run(105, Request(ZarnRowTable::H(upper))), Value(ZarnRowTable::H(lower)));
     }},
    {106,
     [](ZarnRowTable& t) {
         CGump* lower = t.Window("lower");
         CGump* upper = t.Window("upper");
         EXPECT_EQ(ZarnRowTable::Run(106, Request(ZarnRowTable::H(lower))), Value(ZarnRowTable::H(upper)));
         // The newest window is at the front and has nothing above it, hence 0. Repeating this row
         // from the bottom window climbs to the top.
         EXPECT_EQ(ZarnRowTable::Run(106, Request(ZarnRowTable::H(upper))), Value(0));
     }},
    {107,
     [](ZarnRowTable& t) {
         CGump* parent = t.Window("parent");
         auto* first = new CGump();
         CGumpManager::AddGump(first, parent);
         auto* second = new CGump();
         CGumpManager::AddGump(second, parent);
         // Compares with the parent's own firstChild and not with a particular variable, so the
         // case does not depend on which end new children are added to. A window without children
         // gives 0.
         EXPECT_EQ(ZarnRowTable::Run(107, Request(ZarnRowTable::H(parent))), Value(ZarnRowTable::H(parent->firstChild)));
         EXPECT_EQ(ZarnRowTable::Run(107, Request(ZarnRowTable::H(first))), Value(0));
     }},
    {108,
     [](ZarnRowTable& t) {
         CGump* parent = t.Window("parent");
         auto* first = new CGump();
         CGumpManager::AddGump(first, parent);
         auto* second = new CGump();
         CGumpManager::AddGump(second, parent);
         // The two ends of the child list must differ, or this row could not be told from row 107.
         EXPECT_NE(parent->firstChild, parent->lastChild);
         EXPECT_EQ(ZarnRowTable::Run(108, Request(ZarnRowTable::H(parent))), Value(ZarnRowTable::H(parent->lastChild)));
     }},
    {109,
     [](ZarnRowTable& t) {
         // A window with no gump number answers -1 and not 0.
         EXPECT_EQ(ZarnRowTable::Run(109, Request(ZarnRowTable::H(t.Window()))), Value(-1));
         CContainerGump* window = t.OpenBag(t.Bag(0x551));
         EXPECT_EQ(ZarnRowTable::Run(109, Request(ZarnRowTable::H(window))), Value(datakit::GameWindowGumpIds::BAG));
     }},
    {110,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x552);
         EXPECT_EQ(ZarnRowTable::Run(110, Request(ZarnRowTable::H(t.OpenBag(bag)))), Value(ZarnRowTable::H(bag)));
         EXPECT_EQ(ZarnRowTable::Run(110, Request(ZarnRowTable::H(t.Window()))), Value(0));
         // A vendor window keeps its vendor apart from the owner field; the vendor is its owner.
         CMobile* vendor = t.Mobile(0x2101);
         CGump* shop = CShopGump::OpenSell(vendor, {});
         // The shop is opened with an empty list of goods. The assert makes sure that a shop
         // window really came back before its handle is asked for.
         ASSERT_TRUE(shop && shop->IsShopGump());
         EXPECT_EQ(ZarnRowTable::Run(110, Request(ZarnRowTable::H(shop))), Value(ZarnRowTable::H(vendor)));
     }},
    {111,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x553);
         EXPECT_EQ(ZarnRowTable::Run(111, Request(ZarnRowTable::H(t.OpenBag(bag)))), Value(int32_t(bag->serial)));
         CMobile* vendor = t.Mobile(0x2102);
         CGump* shop = CShopGump::OpenSell(vendor, {});
         ASSERT_TRUE(shop && shop->IsShopGump());
         // Like row 110, the vendor counts as the owner of a shop window. The difference is that
         // the server's serial is returned here and not a handle.
         EXPECT_EQ(ZarnRowTable::Run(111, Request(ZarnRowTable::H(shop))), Value(int32_t(vendor->serial)));
     }},

    // Messages, login screens and the window manager.
    {116,
     [](ZarnRowTable&) {
         // Row 13 makes the 64-byte buffer that this row writes into, and its reply carries the
         // buffer's handle in the fifth word.
         const Reply made = ZarnRowTable::Run(13, Request().Int(64));
         ASSERT_EQ(made.size(), 5u);
         EXPECT_EQ(ZarnRowTable::Run(116, Request().Int(made[4]).Int(0x1234).Int(17).Int(TYPED_INTEGER).Int(99)), DONE);
         PacketBuffer expected;
         // The arguments after the buffer handle are the object, the command number and then pairs
         // of type and value. The same command built directly, with the integer 99, gives the
         // bytes to expect.
         BuildTypedCommandArgs(expected, 0x1234, 17, {TypedCommandArg::Integer(99)});
         const std::vector<uint8_t>* held = ZarnHandles::Buffer(uint32_t(made[4]));
         ASSERT_NE(held, nullptr);
         // The buffer is longer than the message, so only the first expected.Length() bytes are
         // compared; the rest of the 64 are not part of it.
         EXPECT_EQ(ZarnRowTable::Bytes(held->begin(), held->begin() + expected.Length()), ZarnRowTable::Built(expected));
     }},
    {119,
     [](ZarnRowTable& t) {
         auto* field = new CInputControlGump(0, 0, 0, 100, 20, 0, 30, 1, 0, true, false, false);
         CGumpManager::AddGump(field, nullptr);
         EXPECT_EQ(ZarnRowTable::Run(119, Request(ZarnRowTable::H(field)).Text("Alda")), DONE);
         EXPECT_EQ(field->GetText(), "Alda");
         EXPECT_EQ(ZarnRowTable::Run(119, Request(ZarnRowTable::H(t.Window())).Text("x")), NO) << "not an input field";
     }},
    {121,
     [](ZarnRowTable& t) {
         t.Window("upper");
         EXPECT_EQ(ZarnRowTable::Run(121, Request()), Value(ZarnRowTable::H(CGumpManager::Tail())));
         // The last window of the list has no next one, so this handle is the bottom of the stack
         // and a good start for climbing with row 106.
         EXPECT_EQ(CGumpManager::Tail()->next, nullptr);
     }},
    {124, [](ZarnRowTable&) { EXPECT_EQ(ZarnRowTable::Run(124, Request()), Value(0)) << "no profession window"; }},
    {125,
     [](ZarnRowTable& t) {
         CContainerObj* bag = t.Bag(0x554);
         // The request is stored by value, which copies it out of the temporary that the chained
         // calls return. It is run twice, and Run() leaves it unchanged.
         const Request open = Request().Int(ZarnRowTable::H(bag)).Int(datakit::GameWindowGumpIds::BAG).Int(0).Int(1).Int(0);
         const Reply r = ZarnRowTable::Run(125, open);
         ASSERT_EQ(r.size(), 5u);
         CGump* window = ZarnHandles::Window(uint32_t(r[4]));
         ASSERT_NE(window, nullptr);
         EXPECT_TRUE(window->IsContainerGump());
         EXPECT_EQ(window->owner, static_cast<CObj*>(bag));
         // The second reply must equal the first, handle included, so no second window is made for
         // the same container.
         EXPECT_EQ(ZarnRowTable::Run(125, open), r) << "the open window comes forward";
     }},
    {126,
     [](ZarnRowTable& t) {
         CGump* w = t.Window("findme");
         EXPECT_EQ(ZarnRowTable::Run(126, Request().Text("findme")), Value(ZarnRowTable::H(w)));
     }},
    {127,
     [](ZarnRowTable& t) {
         CGump* w = t.Window();
         // The handle is taken before the windows are closed, because the window pointer is no use
         // after that.
         const int32_t handle = ZarnRowTable::H(w);
         EXPECT_EQ(ZarnRowTable::Run(127, Request()), DONE);
         // The call only marks windows for deletion; this step carries it out. Afterwards the old
         // handle resolves to null and not to a freed window.
         CGumpManager::DeletePending();
         EXPECT_EQ(ZarnHandles::Window(uint32_t(handle)), nullptr);
     }},
    {129,
     [](ZarnRowTable&) { EXPECT_EQ(ZarnRowTable::Run(129, Request()), Value(render::GraphicManager::GetScreenWidth())); }},
    {130,
     [](ZarnRowTable&) { EXPECT_EQ(ZarnRowTable::Run(130, Request()), Value(render::GraphicManager::GetScreenHeight())); }},
    {131,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(131, Request().Int(0x40000042).Int(17).Text("abcd").Int(3)), DONE);
         PacketBuffer expected;
         const uint8_t bytes[] = {'a', 'b', 'c'};
         BuildTypedCommand(expected, 0x40000042, 17, bytes, 3);
         // The text has four bytes but the count is 3, so the message carries "abc". The argument
         // order is object, command, bytes, count.
         EXPECT_EQ(t.Sent(0xD7), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::Built(expected)});
         EXPECT_EQ(ZarnRowTable::Run(131, Request().Int(1).Int(17).Text("ab").Int(3)), NO) << "more bytes than given";
         // Typed arguments hold zero bytes (an integer's type byte is 0): they go out by the count.
         const std::string integer("\x00\x00\x00\x00\x05", 5);
         // The five bytes are the type byte 0 and the integer 5 high byte first. Text() would have
         // stopped at the first zero byte and sent none of them, which is why Bytes() is used.
         EXPECT_EQ(ZarnRowTable::Run(131, Request().Int(0x40000042).Int(17).Bytes(integer).Int(5)), DONE);
         PacketBuffer typed;
         BuildTypedCommand(typed, 0x40000042, 17, reinterpret_cast<const uint8_t*>(integer.data()), 5);
         // Holds a single message, which also shows that the refused call with too large a count
         // sent nothing.
         EXPECT_EQ(t.Sent(0xD7), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::Built(typed)});
     }},

    // Macro records, walking and the rest.
    {132,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(132, Request(int32_t(ZarnHandles::ForMacroActions(0)))), Value(1));
     }},
    {133,
     [](ZarnRowTable& t) {
         t.Macros();
         // Handles of a macro's actions are consecutive: adding 1 to the handle of the first
         // action gives the second. Here that is the Walk action, with its argument 3.
         EXPECT_EQ(ZarnRowTable::Run(133, Request(int32_t(ZarnHandles::ForMacroActions(0) + 1))), Value(3));
     }},
    {134,
     [](ZarnRowTable& t) {
         t.Macros();
         const int32_t say = int32_t(ZarnHandles::ForMacroActions(0));
         // The text's wide units as they lie in memory, then the 16-bit zero that ends it.
         const uint8_t wide[] = {'h', 0, 0xE9, 0, 'l', 0, 'l', 0, 'o', 0, 0, 0};
         // Twelve bytes are the five letters and the closing zero at two bytes each. Four bytes
         // cut the text after its second unit, so the count is taken as bytes and not as letters.
         for (const uint32_t count : {12u, 4u}) {
             XdrBuffer expected;
             expected.PutInt(1).PutInt(1).PutInt(0).PutInt(2);
             expected.PutOpaque(wide, count);
             EXPECT_EQ(ZarnRowTable::Run(134, Request(say, 2, int32_t(count))), Words(expected)) << count << " bytes";
         }
         // Read as 8-bit text it ends at the first zero byte, the high half of its first unit.
         EXPECT_EQ(ZarnRowTable::Run(134, Request(say, 1)), TextReply("h"));
     }},
    {135,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(135, Request(int32_t(ZarnHandles::ForMacroActions(0) + 1))), Value(7));
     }},
    {136,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(136, Request(int32_t(ZarnHandles::ForMacroActions(0) + 1))), Value(9));
     }},
    {137,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(137, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(0x71));
     }},
    {138,
     [](ZarnRowTable& t) {
         t.Macros();
         // The key code is returned as it is stored, still shifted into the high half: 0x3B << 16
         // is 3866624. Row 137 gives the virtual key, which is a separate field.
         EXPECT_EQ(ZarnRowTable::Run(138, Request(int32_t(ZarnHandles::ForMacro(0)))), Value(0x3B << 16));
     }},
    {139,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(139, Request(int32_t(ZarnHandles::ForMacro(0)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(139, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(0));
     }},
    {140,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(140, Request(int32_t(ZarnHandles::ForMacro(0)))), Value(0));
         EXPECT_EQ(ZarnRowTable::Run(140, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(1));
     }},
    {141,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(141, Request(int32_t(ZarnHandles::ForMacro(0)))), Value(1));
         EXPECT_EQ(ZarnRowTable::Run(141, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(0));
     }},
    {142,
     [](ZarnRowTable& t) {
         t.Macros();
         EXPECT_EQ(ZarnRowTable::Run(142, Request(int32_t(ZarnHandles::ForMacro(0)))), Value(2));
         EXPECT_EQ(ZarnRowTable::Run(142, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(0));
     }},
    {143,
     [](ZarnRowTable& t) {
         t.Macros();
         const Reply r = ZarnRowTable::Run(143, Request(int32_t(ZarnHandles::ForMacro(0))));
         ASSERT_EQ(r.size(), 5u);
         // The first action; the next one follows it.
         EXPECT_EQ(ZarnRowTable::Run(132, Request(r[4])), Value(1));
         // The returned handle can be used directly with the action rows, and adding 1 reaches the
         // Walk action, whose kind is 5.
         EXPECT_EQ(ZarnRowTable::Run(132, Request(r[4] + 1)), Value(5));
     }},
    {144,
     [](ZarnRowTable& t) {
         t.Macros();
         // Leads from one macro to the next in list order and ends with 0, so a caller can visit
         // the macros without knowing their number.
         EXPECT_EQ(ZarnRowTable::Run(144, Request(int32_t(ZarnHandles::ForMacro(0)))),
                   Value(int32_t(ZarnHandles::ForMacro(1))));
         EXPECT_EQ(ZarnRowTable::Run(144, Request(int32_t(ZarnHandles::ForMacro(1)))), Value(0)) << "the last";
     }},
    {145,
     [](ZarnRowTable& t) {
         t.Macros();
         RecordingHost host;
         AppMacroServices macros;
         MacroPlayer::SetServices(&macros);
         EXPECT_EQ(ZarnRowTable::Run(145, Request()), DONE);
         // The macro services are a local object, so they are taken out straight after the call
         // and before the first assert, which could leave the lambda early.
         MacroPlayer::SetServices(nullptr);
         // alt, ctrl, shift, key, virtual key, count; per action kind, first, second, third, text.
         XdrBuffer record;
         record.PutInt(0).PutInt(1).PutInt(1).PutInt(0x3B << 16).PutInt(0x70).PutInt(2);
         // The Say text is sent in UTF-8, so its accented letter takes two bytes here. The Walk
         // action has no text and is written with an empty string, not with the null text.
         record.PutInt(1).PutInt(0).PutInt(0).PutInt(0).PutString("h\xC3\xA9llo");
         record.PutInt(5).PutInt(3).PutInt(7).PutInt(9).PutString("");
         // The F2 macro follows directly after the actions of the first: alt is 1, ctrl and shift
         // are 0, and the action count 0 ends the record.
         record.PutInt(1).PutInt(0).PutInt(0).PutInt(0).PutInt(0x71).PutInt(0);
         ASSERT_EQ(RecordingHost::Server().events.size(), 1u);
         const RecordedEvent& e = RecordingHost::Server().events[0];
         EXPECT_EQ(e.code, 12);
         ASSERT_EQ(e.listBytes.size(), 1u);
         // The string is built with an explicit size, because the record is full of zero bytes and
         // would otherwise be cut at the first.
         EXPECT_EQ(e.listBytes[0], std::string(reinterpret_cast<const char*>(record.Data()), record.Size()));
     }},
    {146,
     [](ZarnRowTable& t) {
         struct Steps : NullWalkServices {
             // Reports an open game connection, so the walk code has somewhere to send its step,
             // and the method below notes the direction byte instead of sending it. The remaining
             // services keep what NullWalkServices gives them.
             bool hasGameSocket() override { return true; }
             void sendWalkRequest(uint8_t direction, uint8_t, uint32_t) override { sent.push_back(direction); }
             std::vector<int> sent;
         } steps;
         WalkQueue::Clear();
         WalkQueue::SetServices(&steps);
         // Facing north: the step east turns the player that way.
         t.Player()->direction = 0;
         t.Player()->stamina = 50;
         // Screen direction 3 is walk direction 2; the second value 1 runs.
         EXPECT_EQ(ZarnRowTable::Run(146, Request().Int(3).Int(1)), DONE);
         // The services object is local to this case, so its pointer is removed before the case
         // ends. The queue is then cleared, since no server will answer the step in it.
         WalkQueue::SetServices(nullptr);
         WalkQueue::Clear();
         // One request is expected, with the running bit 0x80 added to direction 2: 0x80 | 2 is
         // 0x82.
         EXPECT_EQ(steps.sent, std::vector<int>{0x82});
     }},
    {149,
     [](ZarnRowTable&) {
         auto* list = new CListBoxControlGump(0, 0, 2436, 0, 0, 1, 902, 2);
         CGumpManager::AddGump(list, nullptr);
         for (int i = 0; i < 5; ++i)
             list->AddItem(i, "row");
         EXPECT_EQ(ZarnRowTable::Run(149, Request(ZarnRowTable::H(list)).Int(1)), DONE);
         // The list was filled with five rows first, and after the call its first visible row is
         // the one at index 1.
         EXPECT_EQ(list->firstVisible, 1);
     }},
    {150,
     [](ZarnRowTable& t) {
         EXPECT_EQ(ZarnRowTable::Run(150, Request(ZarnRowTable::H(t.ServerGump("{text 0 0 0 0}", {u"a"})))), Value(1));
         // The {nodispose} command in the layout is what turns the answer to 0; the gump is
         // otherwise opened in the same way.
         EXPECT_EQ(ZarnRowTable::Run(150, Request(ZarnRowTable::H(t.ServerGump("{nodispose}", {})))), Value(0));
     }},
    {151,
     [](ZarnRowTable& t) {
         // Read before the call, so that the last check can show that casting this way leaves the
         // remembered spell alone.
         const int32_t last = SpellTable::state().lastSpell;
         EXPECT_EQ(ZarnRowTable::Run(151, Request().Int(4).Int(0)), DONE);
         PacketBuffer expected;
         // The spell number travels as text and not as a binary number: spell 4 is sent as the
         // character "4" in a text command.
         BuildTextCommand(expected, 0x56, std::string("4"));
         EXPECT_EQ(t.Sent(0x12), std::vector<ZarnRowTable::Bytes>{ZarnRowTable::Built(expected)});
         EXPECT_EQ(SpellTable::state().lastSpell, last) << "not remembered";
     }},
    {152,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump("{htmlgump 0 0 100 30 0 0 0}", {u"caf\u00e9"});
         // The text is kept as 16-bit units and returned in UTF-8, where the accented letter
         // becomes the two bytes C3 A9.
         EXPECT_EQ(ZarnRowTable::Run(152, Request(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Html)), 1)),
                   TextReply("caf\xC3\xA9"));
         // A server line may be far longer than the reply's 2047 bytes: the text is cut there.
         GenericGump* big = t.ServerGump("{htmlgump 0 0 100 30 0 0 0}", {std::u16string(3000, u'a')});
         EXPECT_EQ(ZarnRowTable::Run(152, Request(ZarnRowTable::H(big, ElementOfKind(big, GumpElementKind::Html)), 1)),
                   TextReply(std::string(2047, 'a')));
     }},
    {153,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump("{htmlgump 0 0 100 30 0 0 0}", {u"text"});
         // The cast relies on the element's kind being Html. It is needed to reach the box, which
         // is a window of its own, so the expected value is a window handle and not an element
         // handle.
         auto* html = static_cast<HtmlGumpElement*>(ElementOfKind(g, GumpElementKind::Html));
         EXPECT_EQ(ZarnRowTable::Run(153, Request(ZarnRowTable::H(g, html))), Value(ZarnRowTable::H(html->box.get())));
     }},
    {154,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(154, Request(ZarnRowTable::H(g))),
                   Value(ZarnRowTable::H(g, ElementOfKind(g, GumpElementKind::Group))));
     }},
    {155,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(155, Request(ZarnRowTable::H(g))), Value(0));
         // The pressed element is set directly in the gump, without a mouse call. With nothing
         // pressed the answer is 0.
         g->pressed = ElementOfKind(g, GumpElementKind::CheckBox);
         EXPECT_EQ(ZarnRowTable::Run(155, Request(ZarnRowTable::H(g))), Value(ZarnRowTable::H(g, g->pressed)));
     }},
    {156,
     [](ZarnRowTable& t) {
         GenericGump* g = t.ServerGump(ELEMENT_LAYOUT, {u"body", u"entry"});
         EXPECT_EQ(ZarnRowTable::Run(156, Request(ZarnRowTable::H(g))), Value(0));
         // Works as in row 155, but with the focused element, which the gump keeps apart from the
         // pressed one.
         g->focused = ElementOfKind(g, GumpElementKind::TextEntry);
         EXPECT_EQ(ZarnRowTable::Run(156, Request(ZarnRowTable::H(g))), Value(ZarnRowTable::H(g, g->focused)));
     }},
};

// Rows with cases of their own elsewhere: 5-12, 13, 14, 20, 45, 56, 59, 62, 92, 94, 99, 104, 113, 114,
// 115 and 148 in ZarnStubTableTest.cpp (framing, options, handles and buffers); 43, 44, 55, 112 and
// 147 in ZarnShellRowsTest.cpp; 0, 2, 21, 117, 118, 120, 122, 123 and 128 in ZarnSessionTest.cpp (a
// driver logging in over the socket).

INSTANTIATE_TEST_SUITE_P(Rows, ZarnRowTable, testing::ValuesIn(ROWS),
                         [](const testing::TestParamInfo<RowCase>& info) {
                             // GoogleTest requires parameter names that are unique and made of
                             // letters, digits or underscores, so the table can hold one entry for
                             // a position. Row 134 runs as
                             // Rows/ZarnRowTable.DoesWhatItsRowSays/Row134 and can be picked by
                             // that name.
                             return "Row" + std::to_string(info.param.position);
                         });

} // namespace zarn_rows_test
