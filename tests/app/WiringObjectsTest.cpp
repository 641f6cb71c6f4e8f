// The wiring rows of world objects coming, going and being used: scrolls, following a mobile, the
// name of a static, labels of a deleted object, a mobile hiding or leaving with its windows open,
// footsteps, war-mode facing, a skill use, the staff's page customer and the pointer's popup help.
#include "WiringHarness.h"

#include "app/CApp.h"
#include "app/MouseManager.h"
#include "core/KeptPtr.h"
#include "datakit/WorldDemo.h"
#include "gumps/BarkGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/MapGump.h"
#include "gumps/PopupMenu.h"
#include "gumps/WorldInput.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/WorldHandlerUtil.h"
#include "render/DrawManager.h"
#include "testshard/DemoScenario.h"
#include "testshard/HouseScenario.h"
#include "testshard/PeripheryFixtures.h"
#include "testshard/PeripheryScenario.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "testshard/TradeScenario.h"
#include "testshard/WindowFixtures.h"
#include "windows/PartyRoster.h"
#include "windows/StaffQueue.h"
#include "windows/StatusGump.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace wiring_objects_test {

using namespace wiring;
namespace periphery = testshard::periphery;
using W = datakit::DemoWorld;

// A mobile of the rows' own, so the world entry's mobile stays as other rows expect it.
constexpr uint32_t VISITOR = 0x00000700;
// Items of one row's own each: the labels another row's item leaves behind when it is deleted
// come back with that serial for a few seconds.
constexpr uint32_t SIGN = 0x40000702;
constexpr uint32_t SPEAKING_SIGN = 0x40000703;
constexpr uint32_t SCROLL = 0x40000700;
constexpr uint32_t DROPPED = 0x40000701;
constexpr int X = W::CENTRE_X, Y = W::CENTRE_Y;

// 0x78: a mobile of body 400 wearing nothing.
Bytes Arrives(uint32_t serial, int x, int y, int z = 0, uint8_t flags = 0)
{
    Bytes m;
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, 400);
    testshard::AppendBe16(m, uint16_t(x));
    testshard::AppendBe16(m, uint16_t(y));
    m.push_back(uint8_t(z));
    m.push_back(4);
    testshard::AppendBe16(m, 0);
    m.push_back(flags);
    m.push_back(1);
    testshard::AppendBe32(m, 0);
    return testshard::VariableMessage(0x78, m);
}

// 0x77: a known mobile moves (or changes its flags).
Bytes Moves(uint32_t serial, int x, int y, int z = 0, uint8_t direction = 4, uint8_t flags = 0)
{
    Bytes m{0x77};
    testshard::AppendBe32(m, serial);
    testshard::AppendBe16(m, 400);
    testshard::AppendBe16(m, uint16_t(x));
    testshard::AppendBe16(m, uint16_t(y));
    m.push_back(uint8_t(z));
    m.push_back(direction);
    testshard::AppendBe16(m, 0);
    m.push_back(flags);
    m.push_back(1);
    return m;
}

// The text command 0x12 the client writes.
bool Known(uint32_t serial)
{
    return CObjectManager::GetObjBySerial(serial) != nullptr;
}

bool WindowOpen(const std::string& name)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (!g->closing && name == g->GetName())
            return true;
    return false;
}

// Has the shard send messages, waits until `ready` holds, then plays the script made then.
Action PushThenPlay(std::vector<Bytes> messages, std::function<bool()> ready,
                    std::function<std::string()> script)
{
    return Then(PushUntil(std::move(messages), std::move(ready)), Plays(std::move(script)));
}

std::string DoubleClickOn(uint32_t serial)
{
    const scripted::ScreenPoint p = ObjectOnScreen(serial);
    return DoubleClick(p.x, p.y);
}

std::string ClickOn(uint32_t serial)
{
    const scripted::ScreenPoint p = ObjectOnScreen(serial);
    return Click(p.x, p.y);
}

using worldmsg::Player;

const CGump* LabelOfVisitor()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsBark() && !g->closing) {
            const CObj* owner = static_cast<CBarkGump*>(g)->BarkOwner();
            if (owner && owner->IsDynamic() && static_cast<const CDynamicObj*>(owner)->serial == VISITOR)
                return g;
        }
    return nullptr;
}

// The texts of an object's labels, newest first, as the object holds them.
std::vector<std::string> LabelTexts(uint32_t serial)
{
    std::vector<std::string> texts;
    CDynamicObj* obj = CObjectManager::GetObjBySerial(serial);
    for (auto* l = obj ? static_cast<CBarkGump*>(obj->barks.get()) : nullptr; l; l = l->Older())
        texts.push_back(l->Text());
    return texts;
}

Bytes FollowNotice(uint32_t followed)
{
    Bytes m{0x15, 0, 0, 0, 0};
    testshard::AppendBe32(m, followed);
    return m;
}

// The visitor beside the player, and the server has the player follow it.
Action FollowVisitor()
{
    return Then(
        PushUntil({Arrives(VISITOR, X + 1, Y - 2), FollowNotice(VISITOR)},
                  [] { return Player() && Player()->followActive && Player()->followSerial == VISITOR; }),
        BeginsHere());
}

// The follow ends, the visitor goes and the player walks back.
Action Unfollow()
{
    return Then(Push({FollowNotice(0), Deleted(VISITOR)}), PlayerBackToStart());
}

// The address a window or the world view keeps for an object, as it was kept (never followed):
// a raw pointer's own, a kept pointer's as it took it.
const void* HeldAddress(const CObj* held)
{
    return held;
}

template <class T> const void* HeldAddress(const KeptPtr<T>& held)
{
    return held.address();
}

// Where an object lived before the server deleted it.
struct GoneObject {
    const void* address = nullptr;
};

// Whether the world view or any window still holds an object at the address of a gone one.
bool ViewHolds(const GoneObject& gone)
{
    const CMapGump* view = CMapGump::Current();
    return gone.address && view &&
           (HeldAddress(view->hoveredObject) == gone.address ||
            HeldAddress(view->highlightedMobile) == gone.address);
}

bool WindowHolds(const GoneObject& gone)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (gone.address && HeldAddress(g->owner) == gone.address)
            return true;
    return false;
}

// The server deletes an object, and a few frames go by in which whatever kept it would find out
// too late (and say so in the report log).
Action Gone(uint32_t serial)
{
    return Then(PushUntil({Deleted(serial)}, [serial] { return !Known(serial); }), Idle(4));
}

// The serial of the object the world view marks as under the pointer; 0 for none.
uint32_t HoveredSerial()
{
    const CMapGump* view = CMapGump::Current();
    const CObj* hovered = view ? static_cast<const CObj*>(view->hoveredObject) : nullptr;
    return hovered && hovered->IsDynamic() ? static_cast<const CDynamicObj*>(hovered)->serial : 0;
}

// The visitor in view, standing in its idle pose.
Action VisitorStandsStill()
{
    return Then(PushUntil({Arrives(VISITOR, X - 3, Y + 3)},
                          [] {
                              auto* v = static_cast<CMobile*>(
                                  static_cast<CObj*>(CObjectManager::GetObjBySerial(VISITOR)));
                              return v && v->idle;
                          }),
                Idle(4));
}

Area VisitorArea()
{
    const CDynamicObj* v = CObjectManager::GetObjBySerial(VISITOR);
    if (!v)
        return {0, 0, 0, 0};
    const render::Rect r = v->ScreenRect();
    return {r.left, r.top, r.right, r.bottom};
}

// 0xC4: the connection marks an object (flag 1) or lets it go (0; serial 0xFFFFFFFF: all).
Bytes ConnectionMark(uint32_t serial, uint8_t flag)
{
    Bytes m{0xC4};
    testshard::AppendBe32(m, serial);
    m.push_back(flag);
    return m;
}

bool MarkedOnConnection(uint32_t serial)
{
    const ConnectionRecord* rec = FindConnectionRecord(GetCurrentGameSocket());
    return rec && rec->markedSerials.count(serial) != 0;
}

// A staff page call from the customer; its window goes, the customer's hue stays.
Action PageCallFor(uint32_t customer)
{
    testshard::PageCallFixture call;
    call.callId = 7;
    call.customerSerial = customer;
    call.name = "Vess";
    call.shard = "";
    call.text = u"Help";
    return Then(PushUntil({testshard::PageCallMessage(call)},
                          [] { return StaffQueue::state().pageWindow != nullptr; }),
                OnClient([] { StaffQueue::RunCommand(StaffQueue::CLOSE); }));
}

// The customer no longer marked, and gone.
Action EndPageCall()
{
    return Then(OnClient([] { StaffQueue::MarkCustomer(StaffCall::OFFLINE); }), Push({Deleted(VISITOR)}));
}

// The visitor's notoriety (1, innocent) hue, in which a mobile the player fights or aims at is
// drawn; the hue of an item under the pointer.
constexpr int INNOCENT_HUE = 89, HIGHLIGHT_HUE = 54;

// The pointer resting on the visitor.
Action PointerOnVisitor()
{
    return Plays([] { return "move " + scripted::At(ObjectOnScreen(VISITOR)) + "\nwait 4\n"; });
}

// 0xAA: the server names the player's combatant (0: none).
Bytes Combatant(uint32_t serial)
{
    Bytes m{0xAA};
    testshard::AppendBe32(m, serial);
    return m;
}

// The visitor's context menu open, asked for as a press on it asks, and shown away from it (up
// right) so that the menu does not cover it; the feature flag as the row found it.
Action VisitorsMenuOpen(std::shared_ptr<uint8_t> contextMenus)
{
    Bytes menu;
    testshard::AppendBe16(menu, 0x14);
    testshard::AppendBe16(menu, 1);
    testshard::AppendBe32(menu, VISITOR);
    menu.push_back(1);
    for (uint16_t field : {testshard::demo::MENU_BUY, testshard::demo::MENU_BUY, uint16_t(0)})
        testshard::AppendBe16(menu, field);
    return Then(OnClient([contextMenus] {
                    *contextMenus = ClientFeatureFlags::state().contextMenus;
                    ClientFeatureFlags::state().contextMenus = 1;
                    CPopupMenuMgr::Request(VISITOR);
                    CPopupMenuMgr::state().pressX = CGumpManager::ScreenWidth() * 3 / 4;
                    CPopupMenuMgr::state().pressY = 20;
                }),
                PushUntil({testshard::VariableMessage(0xBF, menu)}, [] { return CPopupMenuMgr::IsOpen(); }));
}

// The pointer resting on the open context menu.
Action PointerOnMenu()
{
    return Plays([] {
        return "move " + scripted::At(scripted::GumpOnScreen(CPopupMenuMgr::state().current)) + "\nwait 4\n";
    });
}

// 0x6C: the server's object target.
Bytes TargetRequest()
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x42, 0x00};
    m.resize(19, 0);
    return m;
}

// The player's war mode, as the server sets it and its update of the player carries it.
Action WarMode(bool on)
{
    return PushUntil(
        {{0x72, uint8_t(on), 0x00, 0x32, 0x00}, Moves(wiring::PLAYER, X, Y, 0, 2, on ? 0x40 : 0)},
        [on] { return CApp::IsWarMode() == on && Player() && bool(Player()->warMode) == on; });
}

// 0x20: the player's update with a body.
Bytes PlayerBody(uint16_t body)
{
    return PlayerPlaced({.body = body});
}

// Where a walking mobile's newest label sat from the top middle of the mobile's picture, and how
// many frames of the walk kept it there.
struct LabelOverWalker {
    int dx = 0, dy = 0;
    int framesKept = 0;
    bool strayed = false;
};

CBarkGump* NewestLabelOfVisitor()
{
    CDynamicObj* visitor = CObjectManager::GetObjBySerial(VISITOR);
    return visitor ? static_cast<CBarkGump*>(visitor->barks.get()) : nullptr;
}

// The label's place from the visitor's top middle now.
std::pair<int, int> LabelFromVisitor()
{
    const CBarkGump* label = NewestLabelOfVisitor();
    const render::Rect r = CObjectManager::GetObjBySerial(VISITOR)->ScreenRect();
    return {label->PlacedX() - (r.left + r.right) / 2, label->PlacedY() - r.top};
}

std::vector<Row> ObjectRows()
{
    auto walker = std::make_shared<LabelOverWalker>();
    auto gone = std::make_shared<GoneObject>();
    auto opened = std::make_shared<bool>(false);
    auto contextMenus = std::make_shared<uint8_t>(0);
    const std::string scrollNumber = std::to_string(SCROLL);
    return {
        // Named actions of scrolls.
        {"DoubleClickOnAPlainScrollSendsItsCommand",
         PushThenPlay(
             {testshard::house::ItemMessage(SCROLL, W::SCROLL_PLAIN, X + 1, Y - 1, 0)},
             [] { return Known(SCROLL); }, [] { return DoubleClickOn(SCROLL); }),
         {Sends(periphery::ExpectedTextCommand(47, scrollNumber))},
         [](World& w) { w.Push({Deleted(SCROLL)}); }},
        {"ScrollForAMobileTargetsThenSendsWithTheMobile",
         PushThenPlay(
             {testshard::house::ItemMessage(SCROLL, W::SCROLL_MOBILE, X + 1, Y - 1, 0)},
             [] { return Known(SCROLL); },
             [] { return DoubleClickOn(SCROLL) + "wait 4\n" + ClickOn(wiring::MOBILE); }),
         {Sends(periphery::ExpectedTextCommand(47, scrollNumber + " " + std::to_string(wiring::MOBILE))),
          Holds("targeting ended", [](const Since&) { return !CApp::IsTargeting(); })},
         [](World& w) { w.Push({Deleted(SCROLL)}); }},
        {"ScrollForAPlaceTargetsThenSendsThePlace",
         PushThenPlay(
             {testshard::house::ItemMessage(SCROLL, W::SCROLL_PLACE, X + 1, Y - 1, 0)},
             [] { return Known(SCROLL); },
             [] {
                 const scripted::ScreenPoint cell = scripted::CellOnScreen(X + 2, Y - 2);
                 return DoubleClickOn(SCROLL) + "wait 4\n" + Click(cell.x, cell.y);
             }),
         {Sends(periphery::ExpectedTextCommand(47, scrollNumber + " " + std::to_string(X + 2) + " " +
                                                       std::to_string(Y - 2) + " 0"))},
         [](World& w) { w.Push({Deleted(SCROLL)}); }},
        {"ScrollTargetCursorIsUpUntilTheTargetIsChosen",
         PushThenPlay(
             {testshard::house::ItemMessage(SCROLL, W::SCROLL_MOBILE, X + 1, Y - 1, 0)},
             [] { return Known(SCROLL); }, [] { return DoubleClickOn(SCROLL); }),
         {Holds("the target cursor is up",
                [](const Since&) { return CApp::IsTargeting() && MouseManager::GetCursor() == 19; })},
         [](World& w) {
             w.Run([] { worldinput::Services().cancelTarget(); });
             w.Push({Deleted(SCROLL)});
         }},

        // A click on a static shows its name.
        {"ClickOnAStaticShowsItsName",
         Plays([] {
             const scripted::ScreenPoint p = scripted::StaticOnScreen(W::BARREL);
             return Click(p.x, p.y);
         }),
         {Holds("the static's name in hue 995, font 3",
                [](const Since& s) {
                    const auto labels = s.NewLabels();
                    return std::any_of(labels.begin(), labels.end(), [](const Label& l) {
                        return l.text == "barrel" && l.hue == 995 && l.font == 3;
                    });
                })}},

        // Labels of a deleted item come back with it, made anew.
        {"LabelsOfADeletedItemComeBackWithIt",
         Then(Then(PushUntil({testshard::house::ItemMessage(SIGN, W::ALE, X + 2, Y - 2, 0),
                              testshard::AsciiSpeechMessage(SIGN, 0, "sign", "Back soon")},
                             [] { return LabelTexts(SIGN).size() == 1; }),
                   Then(Idle(2), BeginsHere())),
              Push({Deleted(SIGN), testshard::house::ItemMessage(SIGN, W::ALE, X + 2, Y - 2, 0)})),
         {LabelOver(SIGN, "Back soon")},
         [](World& w) { w.Push({Deleted(SIGN)}); }},

        // They come back in the order they were made: the newest line is still the newest, the
        // one a further line would keep.
        {"LabelsOfADeletedItemComeBackInTheirOrder",
         Then(Then(PushUntil({testshard::house::ItemMessage(SPEAKING_SIGN, W::ALE, X + 2, Y - 2, 0),
                              testshard::AsciiSpeechMessage(SPEAKING_SIGN, 0, "sign", "First"),
                              testshard::AsciiSpeechMessage(SPEAKING_SIGN, 0, "sign", "Second")},
                             [] { return LabelTexts(SPEAKING_SIGN).size() == 2; }),
                   Then(Idle(2), BeginsHere())),
              Push({Deleted(SPEAKING_SIGN), testshard::house::ItemMessage(SPEAKING_SIGN, W::ALE, X + 2, Y - 2, 0)})),
         {Holds("the lines made anew, the newest first",
                [](const Since& since) {
                    const auto fresh = since.NewLabels();
                    const auto made = std::count_if(fresh.begin(), fresh.end(),
                                                    [](const Label& l) { return l.owner == SPEAKING_SIGN; });
                    return made == 2 &&
                           LabelTexts(SPEAKING_SIGN) == std::vector<std::string>{"Second", "First"};
                })},
         [](World& w) { w.Push({Deleted(SPEAKING_SIGN)}); }},

        // A mobile sent again after its deletion does not: only an item gets its labels back.
        {"LabelsOfADeletedMobileStayGone",
         Then(Then(PushUntil({Arrives(VISITOR, X + 2, Y - 2),
                              testshard::AsciiSpeechMessage(VISITOR, 0, "Vess", "Gone for good")},
                             [] { return LabelOfVisitor() != nullptr; }),
                   PushUntil({Deleted(VISITOR)}, [] { return !Known(VISITOR); })),
              Then(BeginsHere(), PushUntil({Arrives(VISITOR, X + 2, Y - 2)}, [] { return Known(VISITOR); }))),
         {Holds("the mobile back, its labels still kept aside and none made over it",
                [](const Since& since) {
                    const auto fresh = since.NewLabels();
                    const auto& kept = CObjectManager::OrphanBarks();
                    return Known(VISITOR) &&
                           std::any_of(kept.begin(), kept.end(),
                                       [](const OrphanBark& b) { return b.serial == VISITOR; }) &&
                           std::none_of(fresh.begin(), fresh.end(),
                                        [](const Label& l) { return l.owner == VISITOR; });
                })},
         [](World& w) { w.Push({Deleted(VISITOR)}); }},

        // A mobile that hides closes its windows.
        {"HiddenMobileClosesItsPaperdoll",
         [](World& w) {
             w.Push({Arrives(VISITOR, X + 2, Y - 2)});
             w.Until([] { return Known(VISITOR); });
             Bytes doll{0x88};
             testshard::AppendBe32(doll, VISITOR);
             testshard::AppendText(doll, "Vess", 60);
             doll.push_back(0);
             w.Push({doll});
             w.Until([] { return WindowOpen("paperdoll gump"); });
             w.Push({Moves(VISITOR, X + 2, Y - 2, 0, 4, 0x80)});
         },
         {Holds("the paperdoll closed", [](const Since&) { return !WindowOpen("paperdoll gump"); }),
          Holds("the visitor is hidden",
                [](const Since&) {
                    CDynamicObj* v = CObjectManager::GetObjBySerial(VISITOR);
                    return v && (v->statusFlags & 0x80);
                })},
         [](World& w) { w.Push({Deleted(VISITOR)}); }},

        // A mobile that leaves closes its status bar and ends its trade.
        {"LeavingMobileClosesItsStatusBar",
         [opened](World& w) {
             w.Push({Arrives(VISITOR, X + 2, Y - 2)});
             w.Until([] { return Known(VISITOR) && ObjectOnScreen(VISITOR).x >= 0; });
             // The button goes up only once the bar has come out. The view learns the pointer's
             // place from the cursor timer or a presented frame, not from the move itself, so a
             // release played a fixed number of ticks after the move may come before the view has
             // seen the pointer leave, and the press then counts as a click on the visitor.
             std::string press;
             w.Run([&] {
                 const std::string at = scripted::At(ObjectOnScreen(VISITOR));
                 press =
                     "move " + at + "\nwait 2\nbutton left down " + at + "\nwait 2\nmove 120 120\nwait 2\n";
             });
             w.Play(press);
             *opened = w.Until([] { return WindowOpen("status gump"); });
             w.Play("button left up 120 120\nwait 2\n");
             w.Push({Deleted(VISITOR)});
         },
         {Holds("the visitor is gone", [](const Since&) { return !Known(VISITOR); }),
          Holds("its status bar, pulled out, closed",
                [opened](const Since&) { return *opened && !WindowOpen("status gump"); })}},
        {"LeavingMobileCancelsTheTrade",
         [](World& w) {
             std::vector<Bytes> setUp = testshard::trade::SetUpMessages(wiring::PLAYER, X, Y, 0);
             setUp.push_back(testshard::trade::OpenMessage());
             w.Push(setUp);
             w.Until([] { return WindowOpen("trade gump"); });
             w.Push({Deleted(testshard::trade::PARTNER)});
         },
         {Sends(testshard::trade::ExpectedCancel()),
          Holds("the trade window closed", [](const Since&) { return !WindowOpen("trade gump"); })},
         [](World& w) {
             using namespace testshard::trade;
             w.Push({Deleted(IGNORED_PARTNER), Deleted(OWN_CONTAINER), Deleted(OTHER_CONTAINER),
                     Deleted(IGNORED_OWN_CONTAINER), Deleted(IGNORED_OTHER_CONTAINER),
                     Deleted(OFFERED_ITEM)});
         }},

        // Footsteps of another mobile, heard where it walks.
        {"FootstepsOfAWalkingMobileAreHeard",
         [](World& w) {
             w.Push({Arrives(VISITOR, X - 2, Y - 3)});
             w.Until([] { return Known(VISITOR); });
             w.Push({Moves(VISITOR, X - 3, Y - 3, 0, 6), Moves(VISITOR, X - 4, Y - 3, 0, 6),
                     Moves(VISITOR, X - 5, Y - 3, 0, 6), Moves(VISITOR, X - 6, Y - 3, 0, 6)});
         },
         {Holds("a footstep",
                [](const Since& s) {
                    const auto sounds = s.Sounds();
                    return std::find(sounds.begin(), sounds.end(), 299) != sounds.end() ||
                           std::find(sounds.begin(), sounds.end(), 300) != sounds.end();
                })},
         [](World& w) { w.Push({Deleted(VISITOR)}); }},

        // A walking mobile's label goes with it frame by frame, not a frame behind. (The first
        // frame of a walk moves the mobile before its label is placed again, so it is not counted.)
        {"LabelOfAWalkingMobileKeepsItsPlaceOverIt",
         Then(Then(PushUntil({Arrives(VISITOR, X - 2, Y - 3),
                              testshard::AsciiSpeechMessage(VISITOR, 0, "Visitor", "On my way")},
                             [] { return NewestLabelOfVisitor() != nullptr; }),
                   OnClient([walker] {
                       *walker = {};
                       std::tie(walker->dx, walker->dy) = LabelFromVisitor();
                   })),
              Push({Moves(VISITOR, X - 3, Y - 3, 0, 6), Moves(VISITOR, X - 4, Y - 3, 0, 6),
                    Moves(VISITOR, X - 5, Y - 3, 0, 6)})),
         {Holds("the label over the walking mobile on every frame of the walk",
                [walker](const Since&) {
                    auto* visitor = static_cast<CMobile*>(CObjectManager::GetObjBySerial(VISITOR));
                    if (!visitor || !NewestLabelOfVisitor())
                        return false;
                    if (visitor->stepFramesLeft > 0 &&
                        visitor->stepFramesLeft < visitor->GetFramesPerTile() - 1) {
                        ++walker->framesKept;
                        walker->strayed |= LabelFromVisitor() != std::make_pair(walker->dx, walker->dy);
                    }
                    return !walker->strayed && walker->framesKept >= 3 && visitor->locX == X - 5 &&
                           visitor->stepCount == 0 && visitor->stepFramesLeft == 0;
                })},
         [](World& w) { w.Push({Deleted(VISITOR)}); }},

        // A deleted object is let go of at once by the world view the pointer rested on it in,
        // not found gone when the pointer next moves.
        {"DeletedItemUnderThePointerIsLetGo",
         Then(PushThenPlay(
                  {testshard::house::ItemMessage(DROPPED, W::BARREL, X + 1, Y + 1, 0)},
                  [] { return Known(DROPPED) && ObjectOnScreen(DROPPED).x >= 0; },
                  [] {
                      const scripted::ScreenPoint p = ObjectOnScreen(DROPPED);
                      return "move " + std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 2\n";
                  }),
              Then(
                  [gone](World& w) {
                      EXPECT_TRUE(w.Until([] { return HoveredSerial() == DROPPED; }))
                          << "the pointer did not rest on the item";
                      w.Run([gone] {
                          gone->address = static_cast<const CObj*>(CObjectManager::GetObjBySerial(DROPPED));
                      });
                  },
                  Then(Gone(DROPPED), Plays([] {
                           // The pointer moves on: the view looks at what it hovered.
                           int x = 0, y = 0;
                           MouseManager::GetPointerPos(x, y);
                           return "move " + std::to_string(x + 3) + " " + std::to_string(y) + "\nwait 2\n";
                       })))),
         {Holds("the world view holding no hovered object of it",
                [gone](const Since&) { return !ViewHolds(*gone); }),
          NotReported("'onObj' is not valid")}},
        // A party member's status bar stays open when the member goes out of sight, without it.
        {"DeletedPartyMemberKeepsItsStatusBar",
         Then(PushUntil(
                  {testshard::PartyListMessage({wiring::PLAYER, VISITOR}), Arrives(VISITOR, X + 2, Y - 2)},
                  [] { return Known(VISITOR) && PartyRoster::IsMember(VISITOR); }),
              Then(OnClient([gone] {
                       auto* visitor =
                           static_cast<CMobile*>(static_cast<CObj*>(CObjectManager::GetObjBySerial(VISITOR)));
                       gone->address = static_cast<const CObj*>(visitor);
                       StatusWindows::Open(visitor, true);
                   }),
                   Gone(VISITOR))),
         {Holds("its status bar open",
                [](const Since&) { return StatusWindows::FindBySerial(VISITOR) != nullptr; }),
          Holds("no window holding it", [gone](const Since&) { return !WindowHolds(*gone); }),
          NotReported("is not valid")},
         Then(OnClient([] { StatusWindows::CloseAll(VISITOR); }),
              PushUntil({testshard::PartyListMessage({})}, [] { return !PartyRoster::PlayerInParty(); }))},

        // The automation's skill use goes out as its text command.
        {"SkillUseSendsItsCommand",
         OnClient([] { mobiles::UseSkill(21); }),
         {Sends(periphery::ExpectedTextCommand(0x24, "21 0"))}},

        // The staff's page customer is drawn in its own hue.
        // The staff's page customer is drawn in hue 53, or 368 where the connection marks it (hue 8).
        {"PageCustomerIsDrawnInHue53",
         Then(Then(VisitorStandsStill(), BeginsHere()), PageCallFor(VISITOR)),
         {DrawnInHue("the customer", VisitorArea, 53, 368, 50)},
         EndPageCall()},
        {"MarkedPageCustomerIsDrawnInHue368",
         Then(Then(Then(VisitorStandsStill(),
                        PushUntil({ConnectionMark(VISITOR, 1)}, [] { return MarkedOnConnection(VISITOR); })),
                   Then(Idle(4), BeginsHere())),
              PageCallFor(VISITOR)),
         {DrawnInHue("the customer", VisitorArea, 368, 53, 50)},
         Then(Push({ConnectionMark(0xFFFFFFFFu, 0)}), EndPageCall())},

        // The pointer resting on an object asks for its popup help.
        // The help is asked for once as the pointer comes to an object: the pointer rests on the
        // mobile first, so that the object is new to it whatever an earlier row pointed at.
        {"PointerRestingOnAnObjectAsksForItsHelp",
         Plays([] {
             const scripted::ScreenPoint first = ObjectOnScreen(wiring::MOBILE),
                                         p = ObjectOnScreen(0x40000002);
             return "move " + std::to_string(first.x) + " " + std::to_string(first.y) + "\nwait 40\nmove " +
                    std::to_string(p.x) + " " + std::to_string(p.y) + "\nwait 40\n";
         }),
         {Sends({0xB6, 0x40, 0x00, 0x00, 0x02, 0x00, 'e', 'n', 'u'})}},

        // The mobile the player could hit is drawn in its notoriety's hue: under the pointer in
        // war mode or while a target is asked for, and the server's named combatant.
        {"WarModeMarksTheMobileUnderThePointer",
         Then(Then(VisitorStandsStill(), WarMode(true)), Then(BeginsHere(), PointerOnVisitor())),
         {DrawnInHue("the visitor", VisitorArea, INNOCENT_HUE, 0, 50)},
         Then(WarMode(false), Push({Deleted(VISITOR)}))},
        {"TargetCursorMarksTheMobileUnderThePointer",
         Then(Then(VisitorStandsStill(), PushUntil({TargetRequest()}, [] { return CApp::IsTargeting(); })),
              Then(BeginsHere(), PointerOnVisitor())),
         {DrawnInHue("the visitor", VisitorArea, INNOCENT_HUE, 0, 50)},
         Then(OnClient([] { worldinput::Services().cancelTarget(); }), Push({Deleted(VISITOR)}))},
        {"CombatantIsMarked",
         Then(Then(VisitorStandsStill(), BeginsHere()), Push({Combatant(VISITOR)})),
         {DrawnInHue("the visitor", VisitorArea, INNOCENT_HUE, 0, 50)},
         Push({Combatant(0), Deleted(VISITOR)})},
        // So is the mobile whose context menu the pointer is on.
        {"MobileOfTheMenuUnderThePointerIsMarked",
         Then(Then(VisitorStandsStill(), VisitorsMenuOpen(contextMenus)), Then(BeginsHere(), PointerOnMenu())),
         {DrawnInHue("the visitor", VisitorArea, INNOCENT_HUE, 0, 50)},
         Then(OnClient([contextMenus] {
                  CPopupMenuMgr::Close();
                  ClientFeatureFlags::state().contextMenus = *contextMenus;
              }),
              Push({Deleted(VISITOR)}))},
        // An item under the pointer is drawn in the highlight hue.
        {"ItemUnderThePointerIsHighlighted",
         Then(PushUntil({testshard::house::ItemMessage(DROPPED, W::BARREL, X + 1, Y + 1, 0)},
                        [] { return Known(DROPPED) && ObjectOnScreen(DROPPED).x >= 0; }),
              Then(Then(Idle(2), BeginsHere()),
                   Plays([] { return "move " + scripted::At(ObjectOnScreen(DROPPED)) + "\nwait 4\n"; }))),
         {DrawnInHue(
             "the item",
             [] {
                 const CDynamicObj* o = CObjectManager::GetObjBySerial(DROPPED);
                 const render::Rect r = o ? o->ScreenRect() : render::Rect{};
                 return Area{r.left, r.top, r.right, r.bottom};
             },
             HIGHLIGHT_HUE, 0, 50)},
         Push({Deleted(DROPPED)})},
        // A body the installation has no animation for: the player is told so.
        {"PlayerWithoutAnAnimationIsToldSo",
         Push({PlayerBody(999)}),
         {LabelShows("Missing animation!")},
         PushUntil({PlayerBody(0x190)}, [] { return Player() && Player()->graphic == 0x190; })},
        // War mode turns the player to the mobile the last combat message named.
        {"WarModeFacesTheCombatant",
         [](World& w) {
             w.Push({{0x72, 0x01, 0x00, 0x32, 0x00}});
             // The server's update of the player carries the war flag too.
             w.Push({Moves(wiring::PLAYER, X, Y, 0, 2, 0x40)});
             w.Until([] { return CApp::IsWarMode() && Player() && Player()->warMode; });
             Bytes combat{0x2F, 0x00};
             testshard::AppendBe32(combat, wiring::PLAYER);
             testshard::AppendBe32(combat, wiring::MOBILE);
             w.Push({combat});
         },
         {Holds("a turn toward the mobile",
                [](const Since& s) {
                    for (const Bytes& m : s.Sent(0x02))
                        if (m.size() > 1 && (m[1] & 7) == 5)
                            return true;
                    return false;
                })},
         Restart()},

        // A server may put the player into war mode with its update's status flags alone, without a
        // war-mode answer: Tab, held and let go, then asks only for peace.
        {"TabGoesByTheWarFlagOfThePlayersUpdate",
         Then(PushUntil({Moves(wiring::PLAYER, X, Y, 0, 2, 0x40)}, [] { return Player() && Player()->warMode; }),
              Plays(Key(0x09))),
         {Holds("war mode as the player's flag shows it", [](const Since&) { return CApp::IsWarMode(); }),
          Holds("one request, for peace",
                [](const Since& s) {
                    const std::vector<Bytes> sent = s.Sent(0x72);
                    return sent.size() == 1 && sent[0].size() > 1 && sent[0][1] == 0;
                })},
         WarMode(false)},

        // Following a mobile.
        {"AltClickOnAMobileFollowsIt",
         PushThenPlay(
             {Arrives(VISITOR, X + 1, Y - 2)}, [] { return Known(VISITOR); },
             [] { return "key down 0x12\n" + ClickOn(VISITOR) + "key up 0x12\nwait 1\n"; }),
         {LabelOver(wiring::PLAYER, "Now following.")},
         Unfollow()},
        {"FollowedMobileWalkingAwayIsFollowed",
         Then(FollowVisitor(), Push({Moves(VISITOR, X + 2, Y - 3, 0, 0), Moves(VISITOR, X + 3, Y - 4, 0, 0),
                                     Moves(VISITOR, X + 4, Y - 5, 0, 0)})),
         {SendsKind(0x02),
          Holds("the player walks toward it", [](const Since&) { return Player() && Player()->locY < Y; })},
         Unfollow()},
        {"FollowedMobileOutOfReachIsNotFollowed",
         Then(FollowVisitor(), Push({Moves(VISITOR, X + 6, Y - 6, 100, 0)})),
         {LabelShows("Can't get there (follow)")},
         Unfollow()},
        // The followed mobile goes: the follow ends and the world view lets go of its highlight.
        {"DestroyedFollowedMobileEndsTheFollowAndTheHighlight",
         Then(Then(FollowVisitor(), OnClient([gone] {
                       CDynamicObj* visitor = CObjectManager::GetObjBySerial(VISITOR);
                       gone->address = static_cast<const CObj*>(visitor);
                       if (CMapGump* view = CMapGump::Current())
                           view->SetHighlightedMobile(visitor);
                   })),
              Gone(VISITOR)),
         {Holds("no follow", [](const Since&) { return Player() && !Player()->followActive; }),
          Holds("the world view holding no highlight of it",
                [gone](const Since&) { return !ViewHolds(*gone); }),
          NotReported("'onMobile' is not valid")},
         Unfollow()},
        {"AltClickOnThePlayerSaysItIsNotFollowing",
         Plays([] { return "key down 0x12\n" + ClickOn(wiring::PLAYER) + "key up 0x12\nwait 1\n"; }),
         {LabelOver(wiring::PLAYER, "Not following.")}},
    };
}

INSTANTIATE_TEST_SUITE_P(Objects, WiringRows, testing::ValuesIn(ObjectRows()), RowName);

} // namespace wiring_objects_test
