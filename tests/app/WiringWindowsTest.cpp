// The wiring rows of the windows and the keys: the windows the macros, the main window's commands
// and the server open, hot keys beside a focused field, the desktop save and the orderly quit.
#include "WiringHarness.h"

#include "DrivenClient.h"

#include "app/AppPlatform.h"
#include "app/MainWindow.h"
#include "config/ConfigOptions.h"
#include "core/SafeFile.h"
#include "frontend/MacroPlayer.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopFile.h"
#include "gumps/DesktopLayout.h"
#include "gumps/Gump.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/UnicodeYesNoGump.h"
#include "gumps/YesNoGump.h"
#include "messenger/ChatGump.h"
#include "net/SystemSurvey.h"
#include "platform/VirtualKeys.h"
#include "platform/Window.h"
#include "render/GraphicManager.h"
#include "testshard/ChatFixtures.h"
#include "testshard/GameWindowFixtures.h"
#include "testshard/GameWindowScenario.h"
#include "testshard/LoginScenario.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "testshard/WorldScenario.h"
#include "windows/BookGump.h"
#include "windows/FightingGump.h"
#include "windows/IconGump.h"
#include "windows/PartyChatGump.h"
#include "windows/PartyRoster.h"
#include "windows/RadarGump.h"
#include "windows/ResizeGump.h"
#include "windows/SkillTable.h"
#include "windows/StringQueryGump.h"
#include "windows/TipsGump.h"
#include "windows/WeaponAbilities.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace wiring_windows_test {

using namespace wiring;

// The macro action kinds of the rows: open, minimise and quit.
constexpr int OPEN = 8, MINIMISE = 10, QUIT_GAME = 20;
// F9: no key of the client's own.
constexpr uint32_t HOT_KEY = 0x78;

// A macro of one action on a key without modifiers, as the only macro of the player.
Action MacroOnKey(uint32_t vk, int kind, int argument, std::u16string text = {})
{
    return OnClient([=] { MacroPlayer::ReplaceMacros({MacroOf(vk, {{kind, argument, text}})}); });
}

// Closes every window the predicate picks.
Action CloseWhere(std::function<bool(CGump*)> pick)
{
    return OnClient([pick] {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (pick(g))
                CGumpManager::DeleteLater(g);
    });
}

CGump* FindWindow(const std::function<bool(CGump*)>& pick)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->visible && !g->closing && pick(g))
            return g;
    return nullptr;
}

Expect WindowWhere(std::string what, std::function<bool(CGump*)> pick)
{
    return Holds(std::move(what), [pick](const Since&) { return FindWindow(pick) != nullptr; });
}

// 0x24: a window by gump id for an object.
Bytes OpenWindowMessage(uint32_t serial, uint16_t gumpId)
{
    Bytes m{0x24};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, gumpId);
    return m;
}

bool IsQuestion(CGump* g)
{
    return dynamic_cast<CStringQueryGump*>(g) != nullptr;
}

bool IsNotice(CGump* g)
{
    return dynamic_cast<CUnicodeYesNoGump*>(g) != nullptr;
}

bool IsPartyChat(CGump* g)
{
    return g == PartyChatGump::Current();
}

// The player in a party with the mobile.
Action JoinParty()
{
    return PushUntil({testshard::PartyListMessage({PLAYER, MOBILE})},
                     [] { return PartyRoster::PlayerInParty(); });
}

Action OpenPartyChat()
{
    return Then(OnClient([] { OpenPartyChatGump(); }),
                [](World& w) { EXPECT_TRUE(w.Until([] { return FindWindow(IsPartyChat) != nullptr; })); });
}

// The party chat closed and the party left.
Action LeaveParty()
{
    return Then(CloseWhere(IsPartyChat),
                PushUntil({testshard::PartyListMessage({})}, [] { return !PartyRoster::PlayerInParty(); }));
}

std::string DesktopFile()
{
    std::string path = DesktopLayout::CharacterDesktopPath();
    return path.empty() ? path : UserPath(path);
}

bool FileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

bool IsTips(CGump* g)
{
    return dynamic_cast<CTipsGump*>(g) != nullptr;
}

// A press on the tips window's button of an art (2509 next, 2508 previous). The demo kit has no
// picture for these buttons, so no pointer can find them: the press goes to the button itself.
Action PressTipsButton(int art)
{
    return OnClient([art] {
        CGump* tips = FindWindow(IsTips);
        for (CGump* c = tips ? tips->firstChild : nullptr; c; c = c->next)
            if (c->artId == art) {
                c->OnLButtonDown(0, 0);
                c->OnLButtonUp(0, 0);
                return;
            }
        ADD_FAILURE() << "no button of art " << art;
    });
}

// A tip of a number, once its window is open.
Action TipArrives(uint32_t number)
{
    return Then(Push({testshard::TipMessage(0, number, "Walk with the right button.")}), [](World& w) {
        EXPECT_TRUE(w.Until([] { return FindWindow(IsTips) != nullptr; })) << "no tips window";
    });
}

// The tips window closed, and the last tip seen as it was before.
Action TipsGone()
{
    return Then(CloseWhere(IsTips), PutOptionsBack());
}

// The window at a size (in the world the game area follows it), with or without a layout read from
// the desktop; RestoreScreenAndLayout puts both back.
Action ScreenAndLayout(int width, int height, bool layoutLoaded)
{
    return OnClient([=] {
        DesktopLayout::state().layoutLoaded = layoutLoaded;
        platform::Window* window = AppPlatform::GetWindow();
        const platform::Point at = window->position();
        window->setClientRect(at.x, at.y, width, height);
    });
}

Action RestoreScreenAndLayout()
{
    return Then(OnClient([] { DesktopLayout::state().layoutLoaded = false; }), PutMainWindowBack());
}

// A tip arriving with the pointer at (x, y), once the screen took its size.
Action TipArrivesWithPointerAt(int x, int y)
{
    char script[64];
    std::snprintf(script, sizeof script, "wait 2\nmove %d %d\nwait 2\n", x, y);
    return Then(Plays(script), TipArrives(5));
}

Expect TipsAt(int x, int y)
{
    char what[64];
    std::snprintf(what, sizeof what, "the tips window at (%d, %d)", x, y);
    return WindowWhere(what, [x, y](CGump* g) { return IsTips(g) && g->x == x && g->y == y; });
}

Expect TipsClosed()
{
    return Holds("the tips window closed", [](const Since&) { return FindWindow(IsTips) == nullptr; });
}

Bytes ChatCommand(uint16_t number, const std::u16string& first, const std::u16string& second = u"")
{
    return testshard::ChatCommandMessage(number, "ENU", first, second);
}

bool IsChat(CGump* g)
{
    return g == ChatGump::Current();
}

// The resize outline open over the chat window with a size and limits.
Expect OutlineOpens(std::string what, std::function<bool(const CResizeGump&, const ChatGump&)> matches)
{
    return Holds(std::move(what), [matches](const Since&) {
        ChatGump* chat = ChatGump::Current();
        for (CGump* g = CGumpManager::Head(); g && chat; g = g->next)
            if (auto* outline = dynamic_cast<CResizeGump*>(g); outline && outline->ownerWindow == chat)
                return matches(*outline, *chat);
        return false;
    });
}

// The chat window's place, size and panes as a saved layout keeps them.
Action KeptChatLayout()
{
    return OnClient([] { DesktopLayout::state().chat = {60, 40, 420, 320, 150, 90, false}; });
}

// The chat window open where the layout kept it, drawn; the row begins then.
Action OpenChat()
{
    return Then(Then(KeptChatLayout(),
                     PushUntil({ChatCommand(1005, u"Alda")}, [] { return FindWindow(IsChat) != nullptr; })),
                Then(Idle(2), BeginsHere()));
}

// A press on one of the chat window's buttons.
Action PressChatButton(KeptPtr<CButtonGump> ChatGump::*button)
{
    return OnClient([button] {
        ChatGump* chat = ChatGump::Current();
        ASSERT_TRUE(chat && chat->*button);
        (chat->*button)->OnLButtonDown(0, 0);
        (chat->*button)->OnLButtonUp(0, 0);
    });
}

Action CloseOutlines()
{
    return OnClient([] {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (dynamic_cast<CResizeGump*>(g)) {
                CGumpManager::ReleaseCaptureOf(g);
                CGumpManager::DeleteLater(g);
            }
    });
}

// The radar's picture as it is now, and whether it had changed when the light it waits for was first
// seen: the radar draws anew each half second of its own, so a change seen only later says nothing.
struct RadarWatch {
    std::vector<render::Pixel> picture;
    int light = 0, newLight = 0;
    bool seen = false, redrawnAtOnce = false;
};

std::vector<render::Pixel> RadarPicture()
{
    std::vector<render::Pixel> out;
    if (const CRadarGump* radar = CRadarGump::Current())
        for (int row = 0; row < radar->MapHeight(); ++row)
            for (int column = 0; column < radar->MapWidth(); ++column)
                out.push_back(radar->MapPixel(column, row));
    return out;
}

// The radar open (0x24 with the radar's gump id, serial 1) and drawn; its own next redraw half a
// second away from now.
Action RadarOpen(std::shared_ptr<RadarWatch> watch)
{
    return Then(Then(PushUntil({OpenWindowMessage(1, CRadarGump::SMALL_ART)},
                               [] { return CRadarGump::Current() != nullptr; }),
                     Idle(4)),
                OnClient([watch] {
                    watch->picture = RadarPicture();
                    watch->light = CObjectManager::GlobalLight();
                    watch->newLight = watch->light < 16 ? watch->light + 12 : watch->light - 12;
                    CRadarGump::Current()->renderTime = GetTime();
                }));
}

Bytes LightMessage(int level)
{
    return {0x4F, uint8_t(level)};
}

// A point of the open paperdoll, as the screen has it, where a click reaches it.
scripted::ScreenPoint OnPaperdoll(int x, int y)
{
    CGump* doll = FindWindow([](CGump* g) { return g->IsPaperdoll(); });
    if (!doll)
        return {-1, -1};
    const scripted::ScreenPoint p = scripted::On(doll, x, y);
    return CGumpManager::GetGumpAt(p.x, p.y, nullptr, true) == doll ? p : scripted::ScreenPoint{-1, -1};
}

std::string DoubleClickOn(scripted::ScreenPoint p)
{
    return DoubleClick(p.x, p.y);
}

// The layout file as a row found it: its bytes, or none.
struct KeptFile {
    bool existed = false;
    std::string bytes;
};

Action KeepLayoutFile(std::shared_ptr<KeptFile> kept)
{
    return OnClient([kept] { kept->existed = ReadWholeFile(DesktopFile(), kept->bytes); });
}

Action LayoutFileBack(std::shared_ptr<KeptFile> kept)
{
    return OnClient([kept] {
        if (kept->existed)
            EXPECT_TRUE(WriteFileAtomic(DesktopFile(), kept->bytes));
        else
            std::remove(DesktopFile().c_str());
    });
}

// The windows the layout row saves.
bool LaidOut(CGump* g)
{
    return g->IsSkillIcon() || g->IsSpellIcon() || g->IsAbilityIcon() || g->IsFightingGump() ||
           g->IsAbilityBook() || g->IsSkillGump();
}

// The skill list the shard sends for a skills query (0x34 type 5).
std::vector<Bytes> SkillsAnswer(const Bytes& m)
{
    if (m.size() >= 6 && m[0] == 0x34 && m[5] == 5)
        return {testshard::world::SkillListMessage(0, {{0, 500, 500, 0, 1000}})};
    return {};
}

// Icons, a minimised fighting window and the skills window beside the open ability book, turned
// to its second spread; the layout saved and every one of them closed.
Action LayoutSavedAndClosed()
{
    return [](World& w) {
        EXPECT_TRUE(w.Until([] { return FindWindow([](CGump* g) { return g->IsAbilityBook(); }); }));
        w.Run([] {
            auto* book = static_cast<CBookGump*>(FindWindow([](CGump* g) { return g->IsAbilityBook(); }));
            book->leftPage = 3;
            book->Redraw();
            CGumpManager::AddGump(new CSkillIconGump(300, 200, 3), nullptr);
            CGumpManager::AddGump(new CSpellIconGump(360, 200, 5), nullptr);
            CGumpManager::AddGump(new CAbilityIconGump(420, 200, 1), nullptr);
            auto* fighting = new CFightingGump(30, 40);
            CGumpManager::AddGump(fighting, nullptr);
            fighting->Minimize();
            SkillTable::SetOpenSkillGumpOnReply(true);
        });
        w.Push({testshard::world::SkillListMessage(0, {{0, 500, 500, 0, 1000}})});
        EXPECT_TRUE(w.Until([] { return FindWindow([](CGump* g) { return g->IsSkillGump(); }); }));
        w.Run([] { CGumpManager::SaveDesktop(); });
        CloseWhere(LaidOut)(w);
        EXPECT_TRUE(w.Until([] { return FindWindow(LaidOut) == nullptr; }));
    };
}

std::vector<Row> WindowRows()
{
    auto radar = std::make_shared<RadarWatch>();
    auto layout = std::make_shared<KeptFile>();
    const Bytes chatRequest = [] {
        Bytes m(64, 0);
        m[0] = 0xB5;
        return m;
    }();
    return {
        {"MacroOpensTheAbilityBook",
         Then(MacroOnKey(HOT_KEY, OPEN, 14), Plays(Key(HOT_KEY))),
         {WindowWhere("the ability book open", [](CGump* g) { return g->IsAbilityBook(); })},
         Then(PutMacrosBack(), CloseWhere([](CGump* g) { return g->IsAbilityBook(); }))},
        // The layout saved keeps the spread the ability book is open at.
        {"SavedLayoutKeepsTheAbilityBooksPage",
         Then(Then(KeepLayoutFile(layout), Then(MacroOnKey(HOT_KEY, OPEN, 14), Plays(Key(HOT_KEY)))),
              [](World& w) {
                  EXPECT_TRUE(
                      w.Until([] { return FindWindow([](CGump* g) { return g->IsAbilityBook(); }); }));
                  w.Run([] {
                      auto* book =
                          static_cast<CBookGump*>(FindWindow([](CGump* g) { return g->IsAbilityBook(); }));
                      book->leftPage = 5;
                      book->Redraw();
                      CGumpManager::SaveDesktop();
                  });
              }),
         {Holds("the saved ability book record on page 5",
                [](const Since&) {
                    std::string bytes;
                    if (!ReadWholeFile(DesktopFile(), bytes))
                        return false;
                    for (const DesktopRecord& d : ParseDesktopFile(bytes).records)
                        if (d.kind == DSK_ABILITYBOOK)
                            return d.page == 5;
                    return false;
                })},
         // The layout as found: a world entry of a later row would open the book again.
         Then(Then(PutMacrosBack(), CloseWhere([](CGump* g) { return g->IsAbilityBook(); })),
              LayoutFileBack(layout))},
        // The layout saved with icons, a minimised fighting window, the skills window and the ability
        // book open at a spread comes back as it was when the next world entry reads it.
        {"SavedLayoutComesBackOnTheNextWorldEntry",
         Then(Then(KeepLayoutFile(layout), Then(MacroOnKey(HOT_KEY, OPEN, 14), Plays(Key(HOT_KEY)))),
              Then(Then(LayoutSavedAndClosed(), Then(BeginsHere(), Answers(SkillsAnswer))), Push({{0x55}}))),
         {WindowWhere("the skill icon",
                      [](CGump* g) { return g->IsSkillIcon() && g->x == 300 && g->y == 200; }),
          WindowWhere("the spell icon",
                      [](CGump* g) { return g->IsSpellIcon() && g->x == 360 && g->y == 200; }),
          WindowWhere("the ability icon",
                      [](CGump* g) { return g->IsAbilityIcon() && g->x == 420 && g->y == 200; }),
          WindowWhere("the fighting window minimised",
                      [](CGump* g) { return g->IsFightingGump() && g->IsMinimized(); }),
          WindowWhere("the skills window, opened on the shard's answer",
                      [](CGump* g) { return g->IsSkillGump(); }),
          WindowWhere(
              "the ability book at its spread",
              [](CGump* g) { return g->IsAbilityBook() && static_cast<CBookGump*>(g)->leftPage == 3; })},
         Then(Then(CloseWhere(LaidOut), Then(PutOptionsBack(), PutMacrosBack())),
              Then(PutMainWindowBack(), LayoutFileBack(layout)))},
        // A change of the light shows on the open radar in the frame it comes, not at the radar's
        // own redraw half a second later.
        {"LightChangeRedrawsTheOpenRadarAtOnce",
         Then(Then(RadarOpen(radar), BeginsHere()),
              [radar](World& w) { w.Push({LightMessage(radar->newLight)}); }),
         {Holds("the radar drawn anew as the light came",
                [radar](const Since&) {
                    if (!CRadarGump::Current() || CObjectManager::GlobalLight() != radar->newLight)
                        return false;
                    if (!radar->seen) {
                        radar->seen = true;
                        radar->redrawnAtOnce = RadarPicture() != radar->picture;
                    }
                    return radar->redrawnAtOnce;
                })},
         Then(Push({OpenWindowMessage(0, CRadarGump::SMALL_ART)}),
              [radar](World& w) {
                  w.Push({LightMessage(radar->light)});
                  EXPECT_TRUE(w.Until([radar] {
                      return !CRadarGump::Current() && CObjectManager::GlobalLight() == radar->light;
                  }));
                  *radar = RadarWatch{};
              })},
        {"MacroAsksForTheChat",
         Then(MacroOnKey(HOT_KEY, OPEN, 6), Plays(Key(HOT_KEY))),
         {Sends(chatRequest)},
         PutMacrosBack()},
        {"MacroOpensThePartyChat",
         Then(JoinParty(), Then(MacroOnKey(HOT_KEY, OPEN, 11), Plays(Key(HOT_KEY)))),
         {WindowWhere("the party chat open", IsPartyChat)},
         Then(PutMacrosBack(), LeaveParty())},
        {"MacroMinimisesThePartyChat",
         Then(Then(JoinParty(), OpenPartyChat()),
              Then(MacroOnKey(HOT_KEY, MINIMISE, 11), Plays(Key(HOT_KEY)))),
         {WindowWhere("the party chat minimised",
                      [](CGump* g) { return IsPartyChat(g) && g->IsMinimized(); })},
         Then(PutMacrosBack(), LeaveParty())},
        // A letter typed into the server's question is the answer's text, not the macro on it.
        {"HotKeyDoesNotFireWhileAFieldHasTheFocus",
         Then(Push({testshard::TextQueryMessage(0x40000001, 1, "Name?", 1, 1, 20, "")}),
              Then(
                  [](World& w) {
                      EXPECT_TRUE(w.Until([] { return FindWindow(IsQuestion) != nullptr; })) << "no question";
                  },
                  Then(MacroOnKey('A', OPEN, 3), Plays(Key('A', "a") + "wait 10\n")))),
         {WindowWhere("the question open with the focus in its field",
                      [](CGump* g) {
                          CGump* focus = CGumpManager::GetFocus();
                          return IsQuestion(g) && focus && focus->parent == g;
                      }),
          Holds(
              "no journal opened by the macro",
              [](const Since&) { return FindWindow([](CGump* g) { return g->IsTextGump(); }) == nullptr; })},
         Then(PutMacrosBack(), CloseWhere(IsQuestion))},
        // The survey found the installation partial: the question opens with its text whole.
        {"SurveyConsentOpensTheUnicodeNotice",
         Then(OnClient([] { SystemSurvey::state().record.partialInstall = 1; }), Push({{0x55}})),
         {WindowWhere("the notice box open", IsNotice)},
         // The world entry the message completes has read the options, the macros and the layout
         // again.
         Then(CloseWhere(IsNotice), Then(Then(PutOptionsBack(), PutMacrosBack()), PutMainWindowBack()))},
        {"NextTipAsksForTheTipAfterTheLast",
         Then(TipArrives(7), PressTipsButton(2509)),
         {Sends({0xA7, 0x00, 0x07, 0x01}), TipsClosed()},
         TipsGone()},
        {"PreviousTipAsksForTheTipBeforeTheLast",
         Then(TipArrives(9), PressTipsButton(2508)),
         {Sends({0xA7, 0x00, 0x09, 0x00}), TipsClosed()},
         TipsGone()},
        // Where the tips window opens: at the pointer only on a screen of at least 800 x 600 after a
        // loaded layout, else at its fixed place.
        {"TipsOpenAtThePointerOnALargeScreenAfterALoadedLayout",
         Then(ScreenAndLayout(800, 600, true), TipArrivesWithPointerAt(90, 70)),
         {TipsAt(90, 70)},
         Then(TipsGone(), RestoreScreenAndLayout())},
        {"TipsOpenInPlaceOnALargeScreenWithoutALoadedLayout",
         Then(ScreenAndLayout(800, 600, false), TipArrivesWithPointerAt(90, 70)),
         {TipsAt(200, 100)},
         Then(TipsGone(), RestoreScreenAndLayout())},
        {"TipsOpenInPlaceOnTheSmallScreenAfterALoadedLayout",
         Then(ScreenAndLayout(640, 480, true), TipArrivesWithPointerAt(90, 70)),
         {TipsAt(200, 100)},
         Then(TipsGone(), RestoreScreenAndLayout())},
        // A player without a saved layout enters the world in a window. (The demo kit's starter
        // layout opens no status or radar window to show them placed at the pointer.)
        {"NewDesktopFillsTheWorkArea",
         Then(Then(ScreenAndLayout(640, 480, false), Idle(2)),
              Then(OnClient([] { std::remove(DesktopFile().c_str()); }), Push({{0x55}}))),
         {Holds("the window at 0,0 over the work area less 30 pixels of height, the world view at its size",
                [](const Since&) {
                    platform::Window* window = AppPlatform::GetWindow();
                    const platform::Point area = window->workAreaSize();
                    const platform::Point at = window->position(), size = window->clientSize();
                    // The game area then rounds the client's height up to a multiple of 4.
                    return at.x == 0 && at.y == 0 && size.x == area.x && size.y == ((area.y - 30 + 3) & ~3) &&
                           render::GraphicManager::GetScreenWidth() == 640 &&
                           render::GraphicManager::GetScreenHeight() == 480;
                })},
         // The world entry read the macros file again, which an earlier row may have written.
         Then(RestoreScreenAndLayout(), Then(PutOptionsBack(), PutMacrosBack()))},
        {"ChatOpensWhereTheLayoutKeptIt",
         Then(KeptChatLayout(), Push({ChatCommand(1005, u"Alda")})),
         {WindowWhere("the chat window at the saved place, size and panes",
                      [](CGump* g) {
                          auto* chat = dynamic_cast<ChatGump*>(g);
                          return chat && chat->x == 60 && chat->y == 40 && chat->width == 420 &&
                                 chat->height == 320 && chat->userListWidth == 150 && chat->inputHeight == 90;
                      })},
         CloseWhere(IsChat)},
        {"ChatWindowResizeOpensTheOutline",
         Then(OpenChat(), PressChatButton(&ChatGump::windowResize)),
         {OutlineOpens("the window outline with its limits",
                       [](const CResizeGump& o, const ChatGump& chat) {
                           return o.tag == 0 && o.outlineWidth == chat.width &&
                                  o.outlineHeight == chat.height && o.minimumWidth == 93 &&
                                  o.minimumHeight == 98 &&
                                  o.maximumWidth == CGumpManager::ScreenWidth() - chat.x &&
                                  o.maximumHeight == CGumpManager::ScreenHeight() - chat.y;
                       })},
         Then(CloseOutlines(), CloseWhere(IsChat))},
        {"ChatPaneResizeOpensTheOutline",
         Then(OpenChat(), PressChatButton(&ChatGump::paneResize)),
         {OutlineOpens("the pane outline with its limits",
                       [](const CResizeGump& o, const ChatGump& chat) {
                           return o.tag == 1 && o.outlineWidth == chat.GetMainPaneWidth() + 5 &&
                                  o.outlineHeight == chat.GetMainPaneHeight() + 4 && o.minimumWidth == 39 &&
                                  o.minimumHeight == 80 && o.maximumWidth == chat.width - 60 &&
                                  o.maximumHeight == chat.height - 8;
                       })},
         Then(CloseOutlines(), CloseWhere(IsChat))},
        {"ChatLayoutSavesTheLivePanes",
         Then(OpenChat(), OnClient([] {
                  ChatGump::Current()->OnResize(300, 250, 1);
                  CGumpManager::SaveDesktop();
              })),
         {Holds("the saved chat record with the panes as they are",
                [](const Since&) {
                    std::string bytes;
                    if (!ReadWholeFile(DesktopFile(), bytes))
                        return false;
                    const ChatGump* chat = ChatGump::Current();
                    for (const DesktopRecord& d : ParseDesktopFile(bytes).records)
                        if (d.kind == DSK_CHAT)
                            return d.open == 1 && d.panel1 == chat->userListWidth &&
                                   d.panel2 == chat->inputHeight && d.panel1 == 420 - 300;
                    return false;
                })},
         CloseWhere(IsChat)},
        {"MinimisedChatIsMarkedByAMessage",
         Then(Then(OpenChat(), OnClient([] { ChatGump::Current()->Minimize(); })),
              Push({ChatCommand(39, u"0Bren", u"Anyone here?")})),
         {WindowWhere(
              "the chat window minimised and marked",
              [](CGump* g) { return IsChat(g) && g->IsMinimized() && static_cast<ChatGump*>(g)->marked; }),
          Holds("the minimised picture shows the mark over its own",
                [](const Since&) {
                    ChatGump* chat = ChatGump::Current();
                    if (!chat || chat->frames.size() < 2 || !chat->frames[1].bitmap)
                        return false;
                    const render::Bitmap16& shown = *chat->frames[1].bitmap;
                    render::Bitmap16 plain(shown.width, shown.height);
                    ArtToBitmap(ChatGump::MINIMISED_ART, 0, 0, plain);
                    return shown.pixels != plain.pixels;
                })},
         CloseWhere(IsChat)},
        // Dragged clear of the menu bar first, as a player would.
        {"DoubleClickRestoresTheMinimisedChat",
         Then(Then(OpenChat(), OnClient([] {
                       ChatGump::Current()->Minimize();
                       ChatGump::Current()->MoveTo(300, 250, true, nullptr, true);
                   })),
              Plays([] {
                  // A point of the minimised picture where no other window lies over it.
                  ChatGump* chat = ChatGump::Current();
                  if (!chat || chat->frames.size() < 2 || !chat->frames[1].bitmap)
                      return std::string("wait 1\n");
                  const render::Bitmap16& picture = *chat->frames[1].bitmap;
                  int x = 0, y = 0;
                  for (int i = 0; i < picture.width * picture.height; ++i) {
                      int sx = i % picture.width, sy = i / picture.width;
                      chat->GumpToScreenCoords(sx, sy);
                      if (CGumpManager::GetGumpAt(sx, sy, nullptr, true) == chat) {
                          x = sx;
                          y = sy;
                          break;
                      }
                  }
                  return DoubleClick(x, y);
              })),
         {WindowWhere(
             "the chat window restored and unmarked",
             [](CGump* g) { return IsChat(g) && !g->IsMinimized() && !static_cast<ChatGump*>(g)->marked; })},
         CloseWhere(IsChat)},
        {"PaperdollByGumpIdOpensIt",
         Push({OpenWindowMessage(MOBILE, 10)}),
         {WindowWhere("the mobile's paperdoll open",
                      [](CGump* g) {
                          return g->IsPaperdoll() && static_cast<CObj*>(g->PaperdollMobile()) ==
                                                         CObjectManager::GetObjBySerial(MOBILE);
                      })},
         CloseWhere([](CGump* g) { return g->IsPaperdoll(); })},
        // A double click on a paperdoll's scroll: another's asks for its profile, the player's own
        // opens the party manifest.
        {"PaperdollsProfileScrollAsksForTheProfile",
         Then(PushUntil({testshard::PaperdollMessage(MOBILE, "Bren", 0)},
                        [] { return FindWindow([](CGump* g) { return g->IsPaperdoll(); }); }),
              Then(Idle(2), Plays([] { return DoubleClickOn(OnPaperdoll(28, 215)); }))),
         {SendsKind(0xB8)},
         CloseWhere([](CGump* g) { return g->IsPaperdoll() || g->IsProfileGump(); })},
        {"OwnPaperdollsPartyScrollOpensThePartyManifest",
         Then(PushUntil({testshard::PaperdollMessage(PLAYER, "Alda", 0)},
                        [] { return FindWindow([](CGump* g) { return g->IsPaperdoll(); }); }),
              Then(Idle(2), Plays([] { return DoubleClickOn(OnPaperdoll(43, 215)); }))),
         {WindowWhere("the party manifest open", [](CGump* g) { return g->IsPartyGump(); })},
         CloseWhere([](CGump* g) { return g->IsPaperdoll() || g->IsPartyGump(); })},
        {"SpellbookCommandAsksForTheBook",
         OnClient([] { AppPlatform::GetWindow()->postCommand(CMD_SPELLBOOK); }),
         {Sends({0x12, 0x00, 0x06, 0x43, '1', 0x00})}},
        {"DesktopIsNotSavedWithTheOptionOff",
         OnClient([] {
             std::remove(DesktopFile().c_str());
             Options::state().SaveDesktop = 0;
             CGumpManager::SaveDesktop();
         }),
         {Holds("no layout file written", [](const Since&) { return !FileExists(DesktopFile()); })},
         OnClient([] { Options::state().SaveDesktop = 1; })},
    };
}

// The weapon's abilities by macro: with the newer ability system (the shard's character list says
// so) the macro arms the ability of the weapon in hand and tells the server (0xD7, sub-command
// 0x19); on an older shard it sends the ability request (0xBF 0x09 or 0x0A).
constexpr int PRIMARY_ABILITY = 35, SECONDARY_ABILITY = 36;

std::vector<Row> AbilityRows()
{
    const Login newerShard{scripted::WorldEntrySteps, nullptr,
                           [](testshard::LoginScenarioOptions& o) { o.featureFlags |= 0x20; }};
    const auto armed = [](bool primary) {
        return Holds(std::string("the weapon's ") + (primary ? "primary" : "secondary") +
                         " ability armed and sent",
                     [primary](const Since& s) {
                         const int ability = primary ? GetPrimaryAbility() : GetSecondaryAbility();
                         const auto sent = s.Sent(0xD7);
                         return GetActiveAbility() == ability &&
                                std::any_of(sent.begin(), sent.end(), [ability](const Bytes& m) {
                                    // The serial, the sub-command, then one integer argument.
                                    return m.size() >= 14 &&
                                           testshard::ReadBe16(m, 7) == WeaponAbilities::ARM_SUB_COMMAND &&
                                           testshard::ReadBe32(m, 10) == uint32_t(ability);
                                });
                     });
    };
    return {
        {"PrimaryAbilityMacroArmsTheWeaponsAbility",
         Then(LogsInAgain(newerShard), Then(MacroOnKey(HOT_KEY, PRIMARY_ABILITY, 0), Plays(Key(HOT_KEY)))),
         {armed(true)},
         // The armed ability outlives the login; the server's disarming (0xBF 0x21) clears it.
         Then(OnClient(ClearActiveAbility), Restart())},
        {"SecondaryAbilityMacroArmsTheWeaponsAbility",
         Then(LogsInAgain(newerShard), Then(MacroOnKey(HOT_KEY, SECONDARY_ABILITY, 0), Plays(Key(HOT_KEY)))),
         {armed(false)},
         Then(OnClient(ClearActiveAbility), Restart())},
        {"PrimaryAbilityMacroAsksAnOlderShard",
         Then(MacroOnKey(HOT_KEY, PRIMARY_ABILITY, 0), Plays(Key(HOT_KEY))),
         {Sends({0xBF, 0x00, 0x05, 0x00, 0x09})},
         PutMacrosBack()},
        {"SecondaryAbilityMacroAsksAnOlderShard",
         Then(MacroOnKey(HOT_KEY, SECONDARY_ABILITY, 0), Plays(Key(HOT_KEY))),
         {Sends({0xBF, 0x00, 0x05, 0x00, 0x0A})},
         PutMacrosBack()},
    };
}

INSTANTIATE_TEST_SUITE_P(Windows, WiringRows, testing::ValuesIn(WindowRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Abilities, WiringRows, testing::ValuesIn(AbilityRows()), RowName);

// The macro "QuitGame" answered yes ends the client, so it is no row: nothing can be asked of the
// client afterwards. The next row logs in afresh.
TEST(WiringQuit, QuitGameSavesTheLayoutAndEndsWithZero)
{
    World* w = World::Get();
    ASSERT_NE(w, nullptr) << "the client did not reach the world";
    std::string file;
    w->Run([&] {
        file = DesktopFile();
        std::remove(file.c_str());
    });
    ASSERT_FALSE(file.empty());
    Then(MacroOnKey(HOT_KEY, QUIT_GAME, 0), Plays(Key(HOT_KEY)))(*w);
    ASSERT_TRUE(w->Until([] { return CYesNoGump::Current() != nullptr; })) << "no quit box";
    std::string yes;
    w->Run([&] {
        CYesNoGump* box = CYesNoGump::Current();
        int x = box->yesButton->width / 2, y = box->yesButton->height / 2;
        box->yesButton->GumpToScreenCoords(x, y);
        yes = Click(x, y);
    });
    // The script ends with the client, before its last wait.
    w->Play(yes);
    // Returns once the client has ended (or the wait ran out).
    w->Until([] { return false; });
    auto& client = static_cast<scripted::DrivenClient&>(w->Backend());
    ASSERT_TRUE(client.HasEnded()) << "the client is still running";
    EXPECT_EQ(client.ExitCode(), 0);
    EXPECT_TRUE(FileExists(file)) << "the layout was not saved to " << file;
    World::Restart();
}

} // namespace wiring_windows_test
