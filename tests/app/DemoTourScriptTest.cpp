// The headless demo's tour (scripts/demo-tour.txt) played through the whole client's main loop against
// the shard's demo world, step by step: each step waits until what it clicks is drawn and within
// reach (the window open and not covered, the mobile on the screen), makes its clicks from where
// that is now, and must then send its request, get the world's answer, leave the windows it is
// about open (or closed) and present a picture other than the one it started from before the next
// step starts. A step whose answer never comes stalls the road, and the test names it. The test plays the
// tour's steps in the tour's order, so the two cannot drift apart; the tour file's fixed points serve only
// the headless demo.
#include "ScriptedRoad.h"

#include "TestSourceDir.h"

#include "app/CApp.h"
#include "gumps/ButtonGump.h"
#include "gumps/GenericGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/TextManager.h"
#include "mahjong/MahjongBoardGump.h"
#include "messenger/ChatGump.h"
#include "messenger/HTMLMessageBox.h"
#include "messenger/MailWindows.h"
#include "messenger/MailboxStore.h"
#include "messenger/MessageListBox.h"
#include "testshard/DemoMessenger.h"
#include "testshard/DemoQuest.h"
#include "testshard/DemoScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/MahjongScenario.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/ShopScenario.h"
#include "windows/BookGump.h"
#include "windows/GameWindowUtil.h"
#include "windows/PaperdollGump.h"
#include "windows/ShopGump.h"
#include "windows/SpellbookGump.h"
#include "world/ContainerObj.h"
#include "world/Mobile.h"
#include "world/PathFind.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

namespace demotour {

using Bytes = std::vector<uint8_t>;
using scripted::Found;
using scripted::ScreenPoint;
using scripted::Step;
namespace demo = testshard::demo;
using gamewin::Player;

// A message kind: its id and, for the extended command, its sub-command (-1: any); where `holds`
// is given, only a message that carries those bytes.
struct Kind {
    int id = -1;
    int sub = -1;
    Bytes holds = {};
    bool Matches(const Bytes& m) const
    {
        if (id < 0 || m.empty() || m[0] != id)
            return false;
        if (!holds.empty() && std::search(m.begin(), m.end(), holds.begin(), holds.end()) == m.end())
            return false;
        return sub < 0 || (m.size() >= 5 && (m[3] << 8 | m[4]) == sub);
    }
};

Bytes Ascii(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes WideBigEndian(const std::u16string& text)
{
    Bytes out;
    for (char16_t u : text) {
        out.push_back(uint8_t(u >> 8));
        out.push_back(uint8_t(u & 0xFF));
    }
    return out;
}

// What the player writes in the book and says on the chat channel.
const std::string WRITTEN_LINE = "Rain again today.";
const std::string CHAT_SAID = "Good evening, all!";

CGump* Window(const std::string& name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (scripted::Shown(g) && name == g->GetName())
            return g;
    return nullptr;
}

bool WindowOpen(const std::string& name)
{
    return Window(name) != nullptr;
}

// The player's own paperdoll, open and not minimised.
CPaperdollGump* Paperdoll()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (scripted::Shown(g) && g->IsPaperdoll() && static_cast<CPaperdollGump*>(g)->ownPaperdoll &&
            !g->IsMinimized())
            return static_cast<CPaperdollGump*>(g);
    return nullptr;
}

CGump* ChildWithArt(CGump* parent, int art)
{
    for (CGump* c = parent ? parent->firstChild : nullptr; c; c = c->next)
        if (c->artId == art)
            return c;
    return nullptr;
}

// The middle of the server window's first reply button (its elements are drawn into its own
// picture rather than made windows of their own).
ScreenPoint ServerWindowReplyButton()
{
    auto* window = dynamic_cast<GenericGump*>(Window("generic gump"));
    if (!window)
        return {-1, -1};
    for (const auto& e : window->elements)
        if (e->kind == GumpElementKind::Button && e->buttonFlags == GUMP_BUTTON_REPLY) {
            int left = e->x + e->width / 2, top = e->y + e->height / 2;
            window->GumpToScreenCoords(left, top);
            return {left, top};
        }
    return {-1, -1};
}

// A paperdoll button within reach (the status button's art is 2027, the skills button's 2015).
ScreenPoint PaperdollButton(int art)
{
    return scripted::GumpOnScreen(ChildWithArt(Paperdoll(), art));
}

ScreenPoint WarButton()
{
    CPaperdollGump* doll = Paperdoll();
    return scripted::GumpOnScreen(doll ? doll->warButton : nullptr);
}

// A spell of the open spellbook within reach: an index line or a spell's icon.
ScreenPoint SpellInBook()
{
    auto* book = static_cast<CSpellbookGump*>(Window("spellbook gump"));
    if (!book || book->IsMinimized())
        return {-1, -1};
    // The middle of the first spell's rows: an index line reaches a little above its name.
    for (int y = 0; y < book->height; ++y)
        for (int x = 0; x < book->width; ++x)
            if (const int spell = book->SpellAt(x, y, false); spell > 0) {
                int last = y;
                while (last + 1 < book->height && book->SpellAt(x, last + 1, false) == spell)
                    ++last;
                const ScreenPoint p = scripted::On(book, x, (y + last) / 2);
                if (CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == book)
                    return p;
            }
    return {-1, -1};
}

// The first point of a window within reach where `pick` says yes (window coordinates).
ScreenPoint PointOf(CGump* g, const std::function<bool(int, int)>& pick)
{
    if (!g)
        return {-1, -1};
    for (int y = 0; y < g->height; ++y)
        for (int x = 0; x < g->width; ++x)
            if (pick(x, y)) {
                const ScreenPoint p = scripted::On(g, x, y);
                if (CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == g)
                    return p;
            }
    return {-1, -1};
}

// The vendor's context menu row that asks for the buy window.
ScreenPoint BuyRow()
{
    auto* menu = static_cast<CPopupMenuMgr*>(Window("popup menu"));
    return PointOf(menu, [menu](int x, int y) {
        const int row = menu->RowAt(x, y);
        return row >= 0 && row < int(menu->tags.size()) && menu->tags[size_t(row)] == demo::MENU_BUY;
    });
}

// A row of wares in the open buy window.
ScreenPoint WaresRow()
{
    auto* shop = static_cast<CShopGump*>(Window("shop gump"));
    return PointOf(shop, [shop](int x, int y) { return shop->RowAt(x, y) >= 0; });
}

// The bill's signing button (a bare square of the bill's art).
ScreenPoint SignButton()
{
    CGump* bill = Window("bill gump");
    for (CGump* c = bill ? bill->firstChild : nullptr; c; c = c->next)
        if (dynamic_cast<CButtonGump*>(c) && c->artId == 0 && c->x == 34 && c->y == 196)
            return scripted::GumpOnScreen(c);
    return {-1, -1};
}

// An open container window of the backpack that shows the item.
bool BackpackShows(uint32_t serial)
{
    CDynamicObj* item = CObjectManager::GetObjBySerial(serial);
    auto* pack = dynamic_cast<CContainerObj*>(CObjectManager::GetObjBySerial(demo::BACKPACK));
    return item && pack && WindowOpen("container gump") && item->IsInside(pack);
}

// A subject line of the open board within reach.
ScreenPoint BoardLine()
{
    CGump* board = Window("bulletinboard gump");
    for (CGump* c = board ? board->firstChild : nullptr; c; c = c->next)
        if (std::string("bbline gump") == c->GetName())
            if (const ScreenPoint p = scripted::GumpOnScreen(c); Found(p))
                return p;
    return {-1, -1};
}

ScreenPoint MenuBarButton(const std::u16string& label)
{
    CGump* bar = CGumpManager::FindGumpByName("menubar");
    for (CGump* c = bar ? bar->firstChild : nullptr; c; c = c->next)
        if (auto* b = dynamic_cast<CTextButtonGump*>(c); b && b->label == label)
            return scripted::GumpOnScreen(b);
    return {-1, -1};
}

// The open chat window is on the channel and shows the line among its texts.
bool ChatShows(const std::u16string& channel, const std::u16string& line)
{
    const ChatGump* chat = ChatGump::Current();
    const auto holds = [](const ChatTextBox* box, const std::u16string& text) {
        for (const ChatLine& l : box->Lines())
            if (l.text.find(text) != std::u16string::npos)
                return true;
        return false;
    };
    return chat && holds(chat->conferenceHeader, channel) && holds(chat->chatText, line);
}

// The open book of the demo, as its window holds it.
CBookGump* DemoBook()
{
    auto* book = dynamic_cast<CBookGump*>(Window("book gump"));
    return book && book->item && book->item->serial == demo::BOOK ? book : nullptr;
}

// The open book shows the line on its first page.
bool BookShows(const std::string& line)
{
    CBookGump* book = DemoBook();
    const CBookGump::PageRecord* page = book && book->leftPage == 0 ? book->Record(1) : nullptr;
    return page && std::find(page->lines.begin(), page->lines.end(),
                             std::u16string(line.begin(), line.end())) != page->lines.end();
}

// The first page of the open book, on the line below its text, where typing adds a line.
ScreenPoint BelowFirstPage()
{
    CBookGump* book = DemoBook();
    const CBookGump::PageRecord* page = book && book->leftPage == 0 ? book->Record(1) : nullptr;
    if (!page)
        return {-1, -1};
    const int y = CBookGump::TEXT_TOP + int(page->lines.size()) * CBookGump::TEXT_LINE_HEIGHT +
                  CBookGump::TEXT_LINE_HEIGHT / 2;
    const ScreenPoint p = scripted::On(book, CBookGump::RIGHT_TEXT_X + 8, y);
    return CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == book ? p : ScreenPoint{-1, -1};
}

// The mailbox window is open and lists the letter.
bool MailboxShows(const std::u16string& subject)
{
    MailboxLock lock;
    for (int i = 0; i < MailboxStore::MessageCount(); ++i)
        if (MailboxStore::Message(i)->subject == subject)
            return mailwindows::Mailbox() != nullptr;
    return false;
}

// The table's board (its command panel goes by the same window name).
CMahjongBoardGump* MahjongBoard()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (auto* board = dynamic_cast<CMahjongBoardGump*>(g); board && scripted::Shown(board))
            return board;
    return nullptr;
}

// The mailbox's row of the letter (alone in its group, or the group of its sender).
ScreenPoint LetterRow()
{
    MailboxGump* box = mailwindows::Mailbox();
    std::function<ScreenPoint(CGump*)> find = [&find](CGump* g) {
        for (CGump* c = g ? g->firstChild : nullptr; c; c = c->next) {
            const std::string name = c->GetName();
            if (name == "MessageRowGump" || name == "MessageGroupRowGump")
                if (const ScreenPoint p = scripted::GumpOnScreen(c); Found(p))
                    return p;
            if (const ScreenPoint p = find(c); Found(p))
                return p;
        }
        return ScreenPoint{-1, -1};
    };
    return find(box);
}

// What one step of the tour must do: its clicks or keys, made when what they reach is in reach;
// the client's request, the world's answers, a window it leaves open and one it leaves closed.
struct Expected {
    std::function<ScreenPoint()> target; // null: the step needs no point
    std::function<std::string(ScreenPoint)> events;
    Kind request;
    std::vector<Kind> answers;
    const char* open = nullptr;
    const char* closed = nullptr;
    // What the client must have made of the answers before the next step counts on it.
    std::function<bool()> state = nullptr;
};

// A line of the journal that holds the text (a party line comes with its speaker's name before it).
bool InJournal(const std::u16string& text)
{
    for (const JournalEntry& e : TextManager::Journal())
        if (e.unicodeText.find(text) != std::u16string::npos ||
            (!e.unicode && std::u16string(e.text.begin(), e.text.end()).find(text) != std::u16string::npos))
            return true;
    return false;
}

std::string Typed(const std::string& text)
{
    return scripted::Type(text) + scripted::Enter() + "wait 2\n";
}

std::string SingleClickInWorld(ScreenPoint p)
{
    // Taken once no second click can follow.
    return scripted::Click(p) + "wait 20\n";
}

// The player's cell when the walk began, and whether it stands there now.
struct Cell {
    int x, y;
};
Cell walkStart{-1, -1};
bool PlayerAt(Cell cell)
{
    const CPlayerMobile* p = Player();
    return p && p->locX == cell.x && p->locY == cell.y;
}

// Two presses of the right button beside the player: the first turns the player that way, the
// second takes a step (a press is a step toward the pointer, walking within the walk range). A
// second press within the double-click time would be a double click, which finds a path instead.
// The first step of the walk also takes the cell it starts from.
std::string TwoSteps(ScreenPoint p)
{
    if (walkStart.x < 0 && Player())
        walkStart = {Player()->locX, Player()->locY};
    const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
    const std::string press = "button right down " + at + "\nbutton right up " + at + "\nwait 20\n";
    return "move " + at + "\nwait 2\n" + press + press;
}

// The steps of the tour the test holds the client to, each by its tour name. A name can have
// several steps (the tidy-up closes one window a step, the frontmost first).
const std::vector<std::pair<std::string, Expected>>& Table()
{
    const auto object = [](uint32_t serial) { return [serial] { return scripted::ObjectOnScreen(serial); }; };
    // The tidy-up: a right click closes the frontmost of the windows the tour opened on the way.
    const auto tidyOf = [](std::vector<std::string> names, const char* closed) {
        return Expected{[names] {
                            for (CGump* g = CGumpManager::Head(); g; g = g->next)
                                for (const std::string& n : names)
                                    if (scripted::Shown(g) && n == g->GetName())
                                        return scripted::GumpOnScreen(g);
                            return ScreenPoint{-1, -1};
                        },
                        scripted::RightClick,
                        {},
                        {},
                        nullptr,
                        closed};
    };
    const auto tidy = [tidyOf](const char* closed) {
        return tidyOf({"container gump", "skill gump", "status gump"}, closed);
    };
    const auto window = [](const char* name) {
        return [name] { return scripted::GumpOnScreen(Window(name)); };
    };
    const auto typed = [](std::string text) { return [text](ScreenPoint) { return Typed(text); }; };
    const auto click = [](ScreenPoint p) { return scripted::Click(p); };
    static const std::vector<std::pair<std::string, Expected>> table = {
        {"tip", {window("tips gump"), scripted::RightClick, {}, {{0xA6}}, nullptr, "tips gump"}},
        {"walk",
         {[] { return scripted::BesideThePlayer(100); },
          TwoSteps,
          {0x02},
          {{0x22}},
          nullptr,
          nullptr,
          [] {
              // One step, not a path found to somewhere further.
              const CPlayerMobile* p = Player();
              return p && !PlayerAt(walkStart) && std::abs(p->locX - walkStart.x) <= 1 &&
                     std::abs(p->locY - walkStart.y) <= 1 && !PathManager::WalkerActive();
          }}},
        {"walk back",
         {[] { return scripted::BesideThePlayer(-100); },
          TwoSteps,
          {0x02},
          {{0x22}},
          nullptr,
          nullptr,
          [] { return PlayerAt(walkStart); }}},
        {"paperdoll", {object(demo::PLAYER), scripted::DoubleClickAt, {0x06}, {{0x88}}, "paperdoll gump"}},
        {"status", {[] { return PaperdollButton(2027); }, click, {0x34}, {{0x11}}, "status gump"}},
        {"skills", {[] { return PaperdollButton(2015); }, click, {0x34}, {{0x3A}}, "skill gump"}},
        {"backpack", {[] { return MenuBarButton(u"Backpack"); }, click, {0x06}, {{0x24}}, "container gump"}},
        {"tidy", tidy(nullptr)},
        {"tidy", tidy(nullptr)},
        {"tidy", tidy("status gump")},
        {"speech", {nullptr, typed("hello"), {0xAD}, {{0xAE}, {0xC1}}}},
        {"vendor menu",
         {object(testshard::shop::VENDOR), SingleClickInWorld, {0xBF, 0x13}, {{0xBF, 0x14}}, "popup menu"}},
        {"buy", {BuyRow, click, {0xBF, 0x15}, {{0x24}}, "shop gump"}},
        {"choose",
         {WaresRow,
          scripted::DoubleClickAt,
          {},
          {},
          "bill gump",
          nullptr,
          [] {
              auto* shop = static_cast<CShopGump*>(Window("shop gump"));
              return shop && shop->Total() > 0;
          }}},
        {"pay", {SignButton, click, {0x3B}, {{0x3B}, {0x25}}, nullptr, "shop gump"}},
        {"bought",
         {[] { return MenuBarButton(u"Backpack"); },
          click,
          {0x06},
          {{0x24}},
          "container gump",
          nullptr,
          [] { return BackpackShows(demo::FIRST_BOUGHT); }}},
        {"spellbook",
         {[] { return scripted::GumpOnScreen(Window("input gump")); },
          [](ScreenPoint p) {
              // The context menu closes at a click outside it: a right click on the chat
              // line, which takes no right click (a window's right click closes it).
              return scripted::RightClick(p) + Typed("spellbook");
          },
          {0xAD},
          {{0xBF, 0x1B}},
          "spellbook gump",
          "popup menu"}},
        // The cursor must be up in the client, not only sent: a click before it comes is a look.
        {"cast",
         {SpellInBook, scripted::DoubleClickAt, {0x12}, {{0x6C}}, nullptr, nullptr, CApp::IsTargeting}},
        {"target", {object(demo::MONSTER), SingleClickInWorld, {0x6C}, {{0x70}, {0x54}, {0xBF, 0x22}}}},
        {"war", {WarButton, click, {0x72}, {{0x72}}, nullptr, nullptr, [] { return CApp::IsWarMode(); }}},
        {"attack",
         {object(demo::MONSTER), scripted::DoubleClickAt, {0x05}, {{0xAA}, {0x2F}, {0xBF, 0x22}, {0x2C}}}},
        {"resurrect", {object(demo::HEALER), scripted::DoubleClickAt, {0x06}, {{0x2C}}}},
        {"party",
         {nullptr,
          typed("/accept"),
          {0xBF, 0x06},
          {{0xBF, 0x06}},
          nullptr,
          nullptr,
          [] { return InJournal(demo::COMPANION_PARTY_LINE); }}},
        {"party line",
         {nullptr,
          typed("/Where to now?"),
          {0xBF, 0x06},
          {{0xBF, 0x06}},
          nullptr,
          nullptr,
          [] { return InJournal(demo::COMPANION_PARTY_ANSWER); }}},
        {"book", {object(demo::BOOK), scripted::DoubleClickAt, {0x06}, {{0xD4}, {0x66}}, "book gump"}},
        {"write",
         {BelowFirstPage,
          [](ScreenPoint p) { return scripted::Click(p) + scripted::Type(WRITTEN_LINE) + "wait 2\n"; },
          {},
          {},
          "book gump",
          nullptr,
          [] { return BookShows(WRITTEN_LINE); }}},
        // Closing the book sends the written page, which the world keeps.
        {"close the book",
         [&] {
             Expected e = tidyOf({"book gump"}, "book gump");
             e.request = {0x66, -1, Ascii(WRITTEN_LINE)};
             return e;
         }()},
        {"read again",
         {object(demo::BOOK),
          scripted::DoubleClickAt,
          {0x06},
          {{0xD4}, {0x66, -1, Ascii(WRITTEN_LINE)}},
          "book gump",
          nullptr,
          [] { return BookShows(WRITTEN_LINE); }}},
        {"put the book away", tidyOf({"book gump"}, "book gump")},
        {"board",
         {object(testshard::periphery::BOARD),
          scripted::DoubleClickAt,
          {0x06},
          {{0x71}},
          "bulletinboard gump",
          nullptr,
          [] { return Found(BoardLine()); }}},
        {"board message", {BoardLine, scripted::DoubleClickAt, {0x71}, {{0x71}}, "bbmsg gump"}},
        {"put away", tidyOf({"bbmsg gump", "bulletinboard gump"}, nullptr)},
        {"put away", tidyOf({"bbmsg gump", "bulletinboard gump"}, "bulletinboard gump")},
        {"trade", {nullptr, typed("trade"), {0xAD}, {{0x6F}}, "trade gump"}},
        {"quest", {nullptr, typed("quest"), {0xAD}, {{0xB0}}, "generic gump"}},
        {"answer",
         {ServerWindowReplyButton,
          click,
          {0xB1},
          {{0xAE, -1, WideBigEndian(testshard::demo::quest::Answer(testshard::demo::quest::YES))}},
          nullptr,
          "generic gump"}},
        {"chat",
         {[] { return PaperdollButton(2018); },
          click,
          {0xB5},
          {{0xB2}, {0xB3}},
          "ChatGump",
          nullptr,
          [] { return ChatShows(demo::CHAT_CHANNEL, demo::CHAT_LINE); }}},
        // The channel hears the player's line: it comes back from the chat server as the channel's.
        {"chat line",
         {[] {
              // The opened window leaves the keys with the world: a click in its input line takes them.
              ChatGump* chat = ChatGump::Current();
              return chat ? scripted::GumpOnScreen(chat->input) : ScreenPoint{-1, -1};
          },
          [](ScreenPoint p) { return scripted::Click(p) + Typed(CHAT_SAID); },
          {0xB3, -1, WideBigEndian(u"a" + std::u16string(CHAT_SAID.begin(), CHAT_SAID.end()))},
          {{0xB2, -1, WideBigEndian(std::u16string(CHAT_SAID.begin(), CHAT_SAID.end()))}},
          "ChatGump",
          nullptr,
          [] { return ChatShows(demo::CHAT_CHANNEL, std::u16string(CHAT_SAID.begin(), CHAT_SAID.end())); }}},
        {"close the chat",
         {[] {
              // It takes no right click: its close button, as a player would.
              ChatGump* chat = ChatGump::Current();
              return chat ? scripted::GumpOnScreen(chat->closeButton) : ScreenPoint{-1, -1};
          },
          click,
          {0xB3},
          {},
          nullptr,
          "ChatGump"}},
        {"mail",
         {nullptr,
          [](ScreenPoint) { return std::string("key down F3\nwait 1\nkey up F3\nwait 2\n"); },
          {},
          {},
          "MailboxGump",
          nullptr,
          [] { return MailboxShows(demo::LETTER_SUBJECT) && InJournal(u"You have a new message."); }}},
        {"choose the letter",
         {LetterRow,
          click,
          {},
          {},
          nullptr,
          nullptr,
          [] { return mailwindows::Mailbox() && mailwindows::Mailbox()->messageList->selFirst == 0; }}},
        {"read the letter",
         {LetterRow,
          click,
          {},
          {},
          "ReadMessageGump",
          nullptr,
          [] {
              MailboxLock lock;
              return MailboxStore::MessageCount() == 1 &&
                     MailboxStore::Message(0)->body.find(demo::LETTER_BODY) != std::u16string::npos;
          }}},
        {"put the mail away", tidyOf({"ReadMessageGump", "MailboxGump"}, nullptr)},
        {"put the mail away", tidyOf({"ReadMessageGump", "MailboxGump"}, "MailboxGump")},
        {"ability book",
         {nullptr,
          [](ScreenPoint) { return std::string("key down F4\nwait 1\nkey up F4\nwait 2\n"); },
          {},
          {},
          "combat ability book gump"}},
        {"put the ability book away", tidyOf({"combat ability book gump"}, "combat ability book gump")},
        {"mahjong",
         {object(testshard::mahjong::TABLE),
          scripted::DoubleClickAt,
          {0x06},
          {{0xDA}},
          "mahjong board gump"}},
        {"leave the table",
         {[] {
              // Near a corner: the tiles the table deals lie in the middle, and a right click on
              // one turns it.
              CMahjongBoardGump* board = MahjongBoard();
              for (int d = 8; board && d < board->height / 4; d += 4)
                  if (const ScreenPoint p = scripted::On(board, d, d);
                      CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == board)
                      return p;
              return ScreenPoint{-1, -1};
          },
          scripted::RightClick,
          {},
          {},
          nullptr,
          nullptr,
          [] { return MahjongBoard() && scripted::Shown(MahjongBoard()->notice); }}},
        {"leave",
         {[] {
              CMahjongBoardGump* board = MahjongBoard();
              auto* notice = board ? dynamic_cast<HTMLMessageBox*>(board->notice.get()) : nullptr;
              return notice ? scripted::Middle(notice->WindowButton(HTMLBUTTON_CONFIRM))
                            : ScreenPoint{-1, -1};
          },
          click,
          {0xDA},
          {},
          nullptr,
          nullptr,
          [] { return !WindowOpen("mahjong board gump"); }}},
        {"house", {nullptr, typed("design"), {0xAD}, {{0xD8}}, "house components gump"}},
    };
    return table;
}

// Steps of the tour the test does not hold the client to yet, and why.
const std::map<std::string, std::string>& LeftOut()
{
    static const std::map<std::string, std::string> out = {};
    return out;
}

// The names of the tour's steps after the world came, in order: its "# step NAME:" comments.
std::vector<std::string> ReadTour(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> steps;
    bool inWorld = false;
    const std::string marker = "# step ";
    for (std::string line; std::getline(in, line);) {
        if (line == "await world")
            inWorld = true;
        else if (inWorld && line.rfind(marker, 0) == 0) {
            std::string name = line.substr(marker.size(), line.find(':') - marker.size());
            if (!LeftOut().count(name))
                steps.push_back(std::move(name));
        }
    }
    return steps;
}

// The pointer's lines (moves and presses) of each step of a tour, by the step's name, from the
// heading `marker` NAME (up to a colon) on. The script's steps start after its "await world".
std::map<std::string, std::string> PointerLinesByStep(std::istream& in, const std::string& marker,
                                                      bool afterWorld)
{
    std::map<std::string, std::string> out;
    std::string* step = nullptr;
    bool inWorld = !afterWorld;
    for (std::string line; std::getline(in, line);) {
        if (line == "await world")
            inWorld = true;
        else if (inWorld && line.rfind(marker, 0) == 0)
            step = &out[line.substr(marker.size(), line.find(':') - marker.size())];
        else if (step && (line.rfind("move ", 0) == 0 || line.rfind("button ", 0) == 0))
            *step += line + "\n";
    }
    return out;
}

// Whether two steps' pointer lines are the same presses at the same places, give or take `slack`
// pixels: a figure's middle moves a little with its animation frame, a moved window by far more.
bool SamePlaces(const std::string& a, const std::string& b, int slack)
{
    std::istringstream as(a), bs(b);
    std::string wa, wb;
    while (true) {
        const bool moreA = bool(as >> wa), moreB = bool(bs >> wb);
        if (moreA != moreB)
            return false;
        if (!moreA)
            return true;
        const bool numberA = std::isdigit(static_cast<unsigned char>(wa[0])) != 0;
        const bool numberB = std::isdigit(static_cast<unsigned char>(wb[0])) != 0;
        if (numberA != numberB || (!numberA && wa != wb) ||
            (numberA && std::abs(std::stoi(wa) - std::stoi(wb)) > slack))
            return false;
    }
}

class DemoTourScript : public scripted::ScriptedClient {
protected:
    size_t Count(const Kind& kind, bool fromClient) const
    {
        size_t n = 0;
        if (fromClient) {
            for (const auto& m : scenario->Messages())
                n += m.connection == 'G' && kind.Matches(m.message);
        } else {
            for (const Bytes& m : demo::Sent(*world))
                n += kind.Matches(m);
        }
        return n;
    }

    // The ids of the game messages either side sent, for a failure message.
    std::string Kinds(bool fromClient) const
    {
        std::string out;
        char hex[8];
        if (fromClient) {
            for (const auto& m : scenario->Messages())
                if (m.connection == 'G' && !m.message.empty()) {
                    std::snprintf(hex, sizeof hex, " %02X", m.message[0]);
                    out += hex;
                }
        } else {
            for (const Bytes& m : demo::Sent(*world))
                if (m[0] != 0x77) { // the walkers' steps would bury the rest
                    std::snprintf(hex, sizeof hex, " %02X", m[0]);
                    out += hex;
                }
        }
        return out;
    }

    std::unique_ptr<testshard::LoginScenario> scenario;
    std::shared_ptr<demo::World> world;
};

TEST_F(DemoTourScript, EveryStepIsAnsweredAndOpensItsWindow)
{
    // The tour's steps are the test's, in the same order, but for those left out.
    std::vector<std::string> tour = ReadTour(std::string(TestSourceDir()) + "/../scripts/demo-tour.txt");
    std::vector<std::string> held;
    for (const auto& [name, e] : Table())
        if (held.empty() || held.back() != name)
            held.push_back(name);
    ASSERT_EQ(tour, held) << "the tour's steps and the ones held here differ";

    // The demo installation's starter layout, as scripts/demo.sh writes it.
    std::ofstream(install + "desktop.nwb", std::ios::binary) << demo::StarterLayout();
    testshard::LoginScenarioOptions options;
    world = demo::Configure(options);
    scenario = std::make_unique<testshard::LoginScenario>(options);
    ASSERT_TRUE(scenario->Start()) << scenario->LastError();
    PointAt(scenario->LoginPort());
    // The messenger service beside the shard, named in the configuration as the demo names it.
    testshard::MessengerPeer messenger(100);
    ASSERT_TRUE(messenger.Listening());
    std::ofstream(user + "/vt.cfg", std::ios::app)
        << "MessengerHost=127.0.0.1\nMessengerPort=" << messenger.Port() << "\n";
    std::atomic<bool> stopMessenger{false};
    std::thread mail([&] {
        demo::ServeMessenger(
            messenger, [&] { return demo::PlayingName(*world); }, [&] { return scenario->InWorld(); },
            [&] { return stopMessenger.load(); });
    });

    const auto& table = Table();
    // Where each step started counting: the requests and answers of its kinds before it.
    struct Mark {
        size_t requests = 0;
        std::vector<size_t> answers;
    };
    std::vector<Mark> marks(table.size());
    std::vector<ScreenPoint> points(table.size());
    // The picture presented last, by a hash of its pixels, taken again only after a new present.
    uint64_t hashedPresents = ~uint64_t(0);
    size_t shownHash = 0;
    const auto shown = [&] {
        if (playing && playing->framesPresented() != hashedPresents) {
            hashedPresents = playing->framesPresented();
            const std::vector<uint16_t> frame = playing->lastFrame();
            shownHash = std::hash<std::u16string_view>()(
                std::u16string_view(reinterpret_cast<const char16_t*>(frame.data()), frame.size()));
        }
        return shownHash;
    };
    // The picture each step started from, which the step must change: a step whose answer the
    // screen does not show stalls the tour.
    std::vector<size_t> startPicture(table.size());
    // A step is done when its request went out, its answers came back, its windows are as it
    // leaves them and the screen shows a new picture.
    const auto done = [&](size_t i) {
        const Expected& e = table[i].second;
        if (shown() == startPicture[i])
            return false;
        if (e.request.id >= 0 && Count(e.request, true) <= marks[i].requests)
            return false;
        for (size_t a = 0; a < e.answers.size(); ++a)
            if (Count(e.answers[a], false) <= marks[i].answers[a])
                return false;
        return (!e.open || WindowOpen(e.open)) && (!e.closed || !WindowOpen(e.closed)) &&
               (!e.state || e.state());
    };
    // What of a step's wire is missing, for a failure message (its windows are listed by the road).
    const auto why = [&](size_t i) {
        const Expected& e = table[i].second;
        std::string out;
        if (e.request.id >= 0 && Count(e.request, true) <= marks[i].requests)
            out += " no request";
        for (size_t a = 0; a < e.answers.size(); ++a)
            if (Count(e.answers[a], false) <= marks[i].answers[a])
                out += " no answer " + std::to_string(e.answers[a].id);
        if (shown() == startPicture[i])
            out += " the picture it started from";
        return out.empty() ? std::string(" the wire both ways") : out;
    };

    std::vector<Step> steps = scripted::WorldEntrySteps();
    for (size_t i = 0; i < table.size(); ++i) {
        const auto ready = [&, i] {
            if (i == 0 ? !CApp::InWorld() : !done(i - 1))
                return false;
            const Expected& e = table[i].second;
            if (!e.target)
                return true;
            points[i] = e.target();
            return Found(points[i]);
        };
        steps.push_back({table[i].first, ready, [&, i] {
                             const Expected& e = table[i].second;
                             startPicture[i] = shown();
                             marks[i].requests = Count(e.request, true);
                             marks[i].answers.clear();
                             for (const Kind& a : e.answers)
                                 marks[i].answers.push_back(Count(a, false));
                             // The tip at entry is the one answer that comes before its step.
                             if (table[i].first == "tip")
                                 marks[i].answers.assign(e.answers.size(), 0);
                             return e.events(points[i]);
                         }});
    }
    steps.push_back({"the last step answered", [&] { return done(table.size() - 1); },
                     [] { return std::string("wait 2\nclose\n"); }});

    const auto road = Play(steps);
    std::string lastWhy;
    if (!road->finished() && road->stepsStarted() > 3) {
        const size_t stalled = road->stepsStarted() - 4; // the login road's three steps come first
        if (stalled < table.size())
            lastWhy = table[stalled].first + " got" + why(stalled);
    }
    stopMessenger = true;
    mail.join();
    scenario->Stop();
    ASSERT_TRUE(road->finished()) << "stalled at " << road->stalledAt << " (" << lastWhy << ") after\n"
                                  << road->played << scenario->LastError() << "\nthe client sent "
                                  << Kinds(true) << "\nthe world sent " << Kinds(false);

    // The headless demo plays the script's fixed points: they must be where this run found the
    // windows, or the demo clicks beside them once a window moves.
    std::ifstream script(std::string(TestSourceDir()) + "/../scripts/demo-tour.txt");
    const auto scripted = PointerLinesByStep(script, "# step ", true);
    std::istringstream playedText(road->played);
    const auto found = PointerLinesByStep(playedText, "# ", false);
    for (const std::string& name : held) {
        const std::string want = scripted.count(name) ? scripted.at(name) : "";
        const std::string got = found.count(name) ? found.at(name) : "";
        EXPECT_TRUE(SamePlaces(want, got, 4)) << "the script's pointer in step \"" << name << "\":\n"
                                              << want << "where the tour found it:\n"
                                              << got;
    }
}

} // namespace demotour
