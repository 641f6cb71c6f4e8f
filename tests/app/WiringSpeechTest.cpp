// The wiring rows of the chat line, the party and the speech labels in the running client: party
// text read and sent, the invitation accepted, a shard command, a label used by a double click or
// targeted (asking first where that may make the player a criminal), a character slot's hues, war
// mode asked for and answered, and the player's serial kept.
#include "WiringHarness.h"

#include "app/AppWorldInput.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/MouseManager.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/PlayerFiles.h"
#include "datakit/CoreFormats.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "gumps/BarkGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "gumps/MapGump.h"
#include "net/ConnectionManager.h"
#include "net/GameSock.h"
#include "net/LoginState.h"
#include "net/WorldHandlerUtil.h"
#include "net/WorldMessages.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/Bitmap16.h"
#include "render/FontManager.h"
#include "testshard/LoginScenario.h"
#include "testshard/SpeechFixtures.h"
#include "testshard/TestShard.h"
#include "testshard/WindowFixtures.h"
#include "windows/PartyRoster.h"
#include "windows/StatusGump.h"
#include "windows/TargetGump.h"
#include "world/FeatureFlags.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace wiring_speech_test {

using namespace wiring;

constexpr uint16_t COMMAND_BODY = 987;

using worldmsg::Player;

Action JoinParty()
{
    return PushUntil({testshard::PartyListMessage({wiring::PLAYER, wiring::MOBILE})},
                     [] { return PartyRoster::IsMember(wiring::MOBILE); });
}

Action LeaveParty()
{
    return OnClient([] {
        WorldMessages::ClearParty();
        WorldMessages::state().invitationPending = false;
    });
}

Bytes PartyFrame(Bytes fields)
{
    Bytes m{0xBF, 0, 0, 0x00, 0x06};
    m.insert(m.end(), fields.begin(), fields.end());
    m[1] = uint8_t(m.size() >> 8);
    m[2] = uint8_t(m.size());
    return m;
}

Bytes SerialBytes(uint32_t serial)
{
    Bytes b;
    testshard::AppendBe32(b, serial);
    return b;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The server's request for an object target (flags 0 neutral, 1 harmful, 2 beneficial).
Bytes TargetRequest(uint8_t flags)
{
    Bytes m{0x6C, 0x00, 0x00, 0x00, 0x00, 0x42, flags};
    m.resize(19, 0);
    return m;
}

CBarkGump* NewestLabelOf(uint32_t serial)
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next) {
        if (!g->IsBark() || g->closing)
            continue;
        auto* bark = static_cast<CBarkGump*>(g);
        const CObj* owner = bark->BarkOwner();
        if (owner && owner->IsDynamic() && static_cast<const CDynamicObj*>(owner)->serial == serial)
            return bark;
    }
    return nullptr;
}

// The point of a speaker's newest label nearest its middle where a click reaches it; {-1, -1}
// when the label is gone or covered.
scripted::ScreenPoint LabelOnScreen(uint32_t serial)
{
    return scripted::GumpOnScreen(NewestLabelOf(serial), false);
}

// The picture of the player's status bar as the window holds it; empty without one.
std::vector<render::Pixel> BarPixels()
{
    CStatusGump* bar = StatusWindows::FindBySerial(wiring::PLAYER);
    if (!bar || bar->currentFrame < 0 || size_t(bar->currentFrame) >= bar->frames.size() ||
        !bar->frames[size_t(bar->currentFrame)].bitmap)
        return {};
    return bar->frames[size_t(bar->currentFrame)].bitmap->pixels;
}

Expect PartyLineShows(const std::string& text)
{
    return Holds("an ownerless label \"[...]: " + text + "\" in the party message hue",
                 [text](const Since& s) {
                     const std::string tail = "]: " + text;
                     const auto labels = s.NewLabels();
                     return std::any_of(labels.begin(), labels.end(), [&](const Label& l) {
                         return l.owner == 0 && l.hue == Options::state().PartyMessageColor &&
                                l.text.size() >= tail.size() &&
                                l.text.compare(l.text.size() - tail.size(), tail.size(), tail) == 0;
                     });
                 });
}

// The second shard's login server: it takes the connection the chat line's shard command opens.
struct SecondShard {
    testshard::TestShard server;
    uint16_t previousPort = 0;
    bool accepted = false;
    Bytes login;
};

// A second shard the chat line's ".con" connects to, served by hand so that the row decides when
// its character list (0xA9) comes: its login server names itself "Elsewhere", its game server
// holds one character, "Cara", in the second slot.
struct SwitchShard {
    testshard::TestShard login, game;
    std::thread serving;
    std::atomic<bool> inGame{false}, sendList{false}, done{false};

    ~SwitchShard() { Finish(); }

    void Start()
    {
        serving = std::thread([this] { Serve(); });
    }

    void Finish()
    {
        done = true;
        if (serving.joinable())
            serving.join();
    }

private:
    bool Next(testshard::TestShard& shard, uint8_t id, Bytes& m)
    {
        while (!done) {
            if (!shard.Readable(50))
                continue;
            if (!shard.ReceiveMessage(m))
                return false;
            if (!m.empty() && m[0] == id)
                return true;
        }
        return false;
    }

    void Serve()
    {
        testshard::LoginScenarioOptions o;
        o.servers = {{1, "Elsewhere", 0, 0, testshard::TestShard::LOOPBACK}};
        o.characters = {"", "Cara"};
        Bytes m;
        if (!login.Accept() || !Next(login, 0x80, m))
            return;
        login.SendMessages({testshard::ServerListMessage(o)});
        if (!Next(login, 0xA0, m))
            return;
        Bytes relay{0x8C};
        testshard::AppendBe32(relay, testshard::TestShard::LOOPBACK);
        testshard::AppendBe16(relay, game.Port());
        testshard::AppendBe32(relay, o.relayKey);
        login.SendMessages({relay});
        if (!game.Accept())
            return;
        game.SetGamePhase(true);
        if (!Next(game, 0x91, m))
            return;
        inGame = true;
        while (!done && !sendList)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!done)
            game.SendMessages({testshard::CharacterListMessage(o)});
        // Whatever the client sends from now on (its play request) is read and left unanswered.
        while (!done)
            if (game.Readable(50) && !game.ReceiveMessage(m))
                break;
    }
};

// Where the chat line's picture is.
Area InputLine()
{
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsInputGump() && !g->closing) {
            int x = 0, y = 0;
            g->GumpToScreenCoords(x, y);
            return {x, y, x + g->width, y + g->height};
        }
    return {0, 0, 0, 0};
}

// The shard menus the backend was asked for, and the player's walk keys while a row changes them.
struct ShardMenus {
    platform::HeadlessBackend* backend = nullptr;
    size_t before = 0;
    uint32_t keys[5] = {};
};

constexpr int SLOT_HUE = 1234;

// Plain speech (0xAD type 0) sent in a hue.
Expect SpokenInHue(int hue)
{
    return Holds("a line spoken in hue " + std::to_string(hue), [hue](const Since& s) {
        const auto sent = s.Sent(0xAD);
        return std::any_of(sent.begin(), sent.end(), [hue](const Bytes& m) {
            return m.size() > 6 && m[3] == 0 && m[4] == uint8_t(hue >> 8) && m[5] == uint8_t(hue);
        });
    });
}

// A point of the second character's name on the selection screen: its field takes clicks on its
// text only.
scripted::ScreenPoint SecondName()
{
    CGump* field = FrontEnd::state().selection->fields[1];
    return scripted::On(field, 4, field->height / 2);
}

// The login road that plays the second character ("Bren", slot 1) from the selection screen.
std::vector<scripted::Step> ChoosingTheSecondCharacter()
{
    std::vector<scripted::Step> steps = scripted::LogInSteps();
    // A double click on a name plays its character.
    steps.push_back({"selection", scripted::SelectionReady,
                     [] { return "wait 2\n" + scripted::DoubleClickAt(SecondName()); }});
    return steps;
}

// The character data the user folder keeps: the second slot speaks in `hue`, the others in the
// default.
std::function<void(const std::string&)> SecondSlotSpeaksIn(int hue)
{
    return [hue](const std::string& userFolder) {
        datakit::CharDataHues hues{};
        for (int i = 0; i < 5; ++i) {
            hues.speech[i] = int16_t(CharData::DEFAULT_SPEECH_HUE);
            hues.emote[i] = int16_t(CharData::DEFAULT_EMOTE_HUE);
        }
        hues.speech[1] = int16_t(hue);
        const Bytes bytes = datakit::CharData(hues);
        std::ofstream(userFolder + "/chardata.ksd", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
}

// The notoriety question's switches as the row found them.
struct NotorietySwitches {
    uint8_t option = 0;
    uint8_t flag = 0;
};

// The shard-switch row's shard and what it saw.
struct Switching {
    std::shared_ptr<SwitchShard> shard;
    bool redrawn = false;
};

// Notoriety questions on, the mobile of the given notoriety speaking, a target of the given flags
// (1 harmful, 2 beneficial) asked for, and a click where `where` says (found when the row runs),
// followed by `then`.
Action TargetOn(std::shared_ptr<NotorietySwitches> notoriety, uint8_t mobileNotoriety, uint8_t targetFlags,
                std::function<scripted::ScreenPoint()> where, std::string then = {})
{
    return Then(
        Then(OnClient([notoriety, mobileNotoriety] {
                 notoriety->option = Options::state().NotorietyQuery;
                 notoriety->flag = ClientFeatureFlags::state().notorietyQueries;
                 Options::state().NotorietyQuery = 1;
                 ClientFeatureFlags::state().notorietyQueries = 1;
                 static_cast<CMobile*>(CObjectManager::GetObjBySerial(wiring::MOBILE))->notoriety =
                     mobileNotoriety;
             }),
             PushUntil({testshard::AsciiSpeechMessage(wiring::MOBILE, 0, "Bren", "Not me"),
                        TargetRequest(targetFlags)},
                       [] { return NewestLabelOf(wiring::MOBILE) && WorldMessages::state().target.active; })),
        Plays([where, then] {
            const scripted::ScreenPoint p = where();
            return Click(p.x, p.y) + then;
        }));
}

Action TargetOnTheLabel(std::shared_ptr<NotorietySwitches> notoriety, uint8_t mobileNotoriety,
                        uint8_t targetFlags)
{
    return TargetOn(notoriety, mobileNotoriety, targetFlags, [] { return LabelOnScreen(wiring::MOBILE); });
}

// The question and the last-target bar closed, the target put away, the switches and the mobile's
// notoriety (the world entry's innocent) as found.
Action NotorietyAsFound(std::shared_ptr<NotorietySwitches> notoriety)
{
    return OnClient([notoriety] {
        for (CGump* g = CGumpManager::Head(); g; g = g->next)
            if (std::string(g->GetName()) == "YesNo gump")
                CGumpManager::DeleteLater(g);
        TheAppWorldInput().cancelTarget();
        // A target answered on a mobile opens its last-target bar.
        CloseTargetGumpOfKind(CTargetGump::LAST_TARGET);
        Options::state().NotorietyQuery = notoriety->option;
        ClientFeatureFlags::state().notorietyQueries = notoriety->flag;
        static_cast<CMobile*>(CObjectManager::GetObjBySerial(wiring::MOBILE))->notoriety = 1;
    });
}

std::vector<Row> SpeechRows()
{
    auto switching = std::make_shared<Switching>();
    auto notoriety = std::make_shared<NotorietySwitches>();
    const std::vector<Expect> targetsAtOnce{
        Holds("a target reply naming the mobile",
              [](const Since& s) {
                  const auto sent = s.Sent(0x6C);
                  return std::any_of(sent.begin(), sent.end(), [](const Bytes& m) {
                      return m.size() == 19 && testshard::ReadBe32(m, 7) == wiring::MOBILE;
                  });
              }),
        Holds("no question", [](const Since&) { return !WindowShown("YesNo gump"); })};
    auto second = std::make_shared<SecondShard>();
    auto menus = std::make_shared<ShardMenus>();
    auto barBefore = std::make_shared<std::vector<render::Pixel>>();
    const char16_t* partyLine = u"Hello all";
    Bytes partyText{0x04};
    testshard::AppendWide(partyText, partyLine);
    return {
        // A line holding one of the installation's keywords goes with the keyword's number (the
        // speech type's top bits say so), for the server's vendors and guards to hear.
        {"SpokenKeywordGoesWithTheLine",
         Plays(Type("guards please") + Enter()),
         {Holds("speech marked as carrying keywords",
                [](const Since& s) {
                    const auto sent = s.Sent(0xAD);
                    return std::any_of(sent.begin(), sent.end(),
                                       [](const Bytes& m) { return m.size() > 3 && (m[3] & 0xC0) == 0xC0; });
                })}},
        // A line said while the spam count is over its limit waits, with a notice, and goes out
        // (in the line's own UTF-16) once the count has fallen.
        {"LineOverTheSpamLimitWaitsAndIsThenSaid",
         Then(OnClient([] {
                  Options::state().UnicodeSpeech = 1;
                  // Two seconds of speech still counted.
                  CApp::AddSpeechCount(2 * Options::state().SpamLimit);
              }),
              Plays(Type("held words") + Enter())),
         {Holds("the spam notice",
                [](const Since& s) {
                    const auto labels = s.NewLabels();
                    return std::any_of(labels.begin(), labels.end(), [](const Label& l) {
                        return l.text.rfind("[Spam detected, speech queued for", 0) == 0;
                    });
                }),
          SpeaksInMode(0, u"held words")},
         PutOptionsBack()},
        {"PartyTextShowsALabel",
         Then(JoinParty(), Push({testshard::PartyTextMessage(wiring::MOBILE, u"Hail")})),
         {PartyLineShows("Hail")},
         LeaveParty()},
        {"TypedPartyLineIsSentToTheParty",
         Then(JoinParty(), Plays(Type("/Hello all") + Enter())),
         {Sends(PartyFrame(partyText))},
         LeaveParty()},
        {"SlashAcceptSendsTheAcceptance",
         Then(PushUntil({PartyFrame(Concat({0x07}, SerialBytes(wiring::MOBILE)))},
                        [] { return WorldMessages::state().invitationPending; }),
              Plays(Type("/accept") + Enter())),
         {Sends(PartyFrame(Concat({0x08}, SerialBytes(wiring::MOBILE)))), Sends(PartyFrame({0x06, 0x01}))},
         LeaveParty()},
        {"SlashRemoveAsksTheServerForATarget",
         Then(JoinParty(), Plays(Type("/rem") + Enter())),
         {Sends(PartyFrame(Concat({0x02}, SerialBytes(0))))},
         LeaveParty()},
        {"SlashAddAsksTheServerForATarget",
         Plays(Type("/add") + Enter()),
         {Sends(PartyFrame(Concat({0x01}, SerialBytes(0))))}},
        {"SlashQuitTakesThePlayerOutOfTheParty",
         Then(JoinParty(), Plays(Type("/quit") + Enter())),
         {Sends(PartyFrame(Concat({0x02}, SerialBytes(wiring::PLAYER))))},
         LeaveParty()},
        {"SlashDeclineDeclinesTheInvitation",
         Then(PushUntil({PartyFrame(Concat({0x07}, SerialBytes(wiring::MOBILE)))},
                        [] { return WorldMessages::state().invitationPending; }),
              Plays(Type("/decline") + Enter())),
         {Sends(PartyFrame(Concat({0x09}, SerialBytes(wiring::MOBILE)))),
          Holds("the invitation forgotten",
                [](const Since&) { return !WorldMessages::state().invitationPending; })},
         LeaveParty()},
        // The chat line takes commands while the player has the command body.
        {"ShardCommandOpensASecondConnection",
         Then(OnClient([second] {
                  Player()->SetGraphic(COMMAND_BODY);
                  second->previousPort = LoginControl::state().chosenPort;
                  LoginControl::state().chosenPort = second->server.Port();
              }),
              Plays(Type(".con Elsewhere") + Enter())),
         {Holds("a connection record for the shard",
                [](const Since&) { return LoginControl::FindRecordByName("Elsewhere") != nullptr; }),
          Holds("the account login on the second shard's connection",
                [second](const Since&) {
                    if (!second->accepted)
                        second->accepted = second->server.Accept();
                    if (second->accepted && second->login.empty())
                        second->server.ReceiveMessage(second->login);
                    return !second->login.empty() && second->login[0] == 0x80;
                })},
         [second](World& w) {
             w.Run([second] {
                 LoginControl::state().chosenPort = second->previousPort;
                 Player()->SetGraphic(0x190);
                 if (ConnectionRecord* rec = LoginControl::FindRecordByName("Elsewhere"))
                     rec->closeRequest = true;
             });
             w.Until([] { return LoginControl::FindRecordByName("Elsewhere") == nullptr; });
         }},
        {"ShardCommandForTheCurrentShardSaysSo",
         Then(OnClient([] { Player()->SetGraphic(COMMAND_BODY); }),
              Plays([] { return Type(".con " + LoginConfig::state().ShardName) + Enter(); })),
         {LabelShows("You are already connected to that shard!")},
         OnClient([] { Player()->SetGraphic(0x190); })},
        // The menu is dismissed; asking stored the player's state on its connection first.
        {"SwitchCommandOpensTheShardMenu",
         Then(
             [menus](World& w) {
                 menus->backend = &w.Backend();
                 menus->before = w.Backend().menus().size();
                 w.Run([menus] {
                     Player()->SetGraphic(COMMAND_BODY);
                     std::copy(std::begin(Player()->walkKeys), std::end(Player()->walkKeys), menus->keys);
                     const uint32_t keys[5] = {11, 12, 13, 14, 15};
                     std::copy(std::begin(keys), std::end(keys), Player()->walkKeys);
                 });
             },
             Plays(Type(".sw") + Enter())),
         {Holds("the shard menu naming the current shard",
                [menus](const Since&) {
                    const auto shown = menus->backend->menus();
                    if (shown.size() <= menus->before)
                        return false;
                    const auto& entries = shown.back();
                    return std::any_of(entries.begin(), entries.end(), [](const platform::MenuEntry& e) {
                        return e.text == LoginConfig::state().ShardName;
                    });
                }),
          Holds("the walk keys stored with the connection",
                [](const Since&) {
                    const ConnectionRecord* rec = FindConnectionRecord(GetCurrentGameSocket());
                    return rec && rec->walkKeys[0] == 11 && rec->walkKeys[4] == 15;
                })},
         OnClient([menus] {
             Player()->SetGraphic(0x190);
             std::copy(std::begin(menus->keys), std::end(menus->keys), Player()->walkKeys);
         })},
        // The preferred shard is asked for without storing the player's state on its connection.
        {"DisconnectCommandOpensTheShardMenu",
         Then(
             [menus](World& w) {
                 menus->backend = &w.Backend();
                 menus->before = w.Backend().menus().size();
                 w.Run([menus] {
                     Player()->SetGraphic(COMMAND_BODY);
                     std::copy(std::begin(Player()->walkKeys), std::end(Player()->walkKeys), menus->keys);
                     const uint32_t keys[5] = {21, 22, 23, 24, 25};
                     std::copy(std::begin(keys), std::end(keys), Player()->walkKeys);
                 });
             },
             Plays(Type(".dis") + Enter())),
         {Holds("the shard menu naming the current shard",
                [menus](const Since&) {
                    const auto shown = menus->backend->menus();
                    if (shown.size() <= menus->before)
                        return false;
                    const auto& entries = shown.back();
                    return std::any_of(entries.begin(), entries.end(), [](const platform::MenuEntry& e) {
                        return e.text == LoginConfig::state().ShardName;
                    });
                }),
          Holds("the walk keys not stored with the connection",
                [](const Since&) {
                    const ConnectionRecord* rec = FindConnectionRecord(GetCurrentGameSocket());
                    return rec && rec->walkKeys[0] != 21;
                })},
         OnClient([menus] {
             Player()->SetGraphic(0x190);
             std::copy(std::begin(menus->keys), std::end(menus->keys), Player()->walkKeys);
         })},
        {"DoubleClickOnASpeechLabelUsesTheSpeaker",
         Then(PushUntil({testshard::AsciiSpeechMessage(wiring::MOBILE, 0, "Bren", "Over here")},
                        [] { return NewestLabelOf(wiring::MOBILE) != nullptr; }),
              Plays([] {
                  const scripted::ScreenPoint p = LabelOnScreen(wiring::MOBILE);
                  return DoubleClick(p.x, p.y);
              })),
         {Sends({0x06, 0x00, 0x00, 0x02, 0x00})}},
        {"ClickOnASpeechLabelAnswersTheTarget",
         Then(PushUntil(
                  {testshard::AsciiSpeechMessage(wiring::MOBILE, 0, "Bren", "Pick me"), TargetRequest(0)},
                  [] { return NewestLabelOf(wiring::MOBILE) && WorldMessages::state().target.active; }),
              Plays([] {
                  const scripted::ScreenPoint p = LabelOnScreen(wiring::MOBILE);
                  return Click(p.x, p.y);
              })),
         {Holds("the target reply naming the speaker",
                [](const Since& s) {
                    const auto sent = s.Sent(0x6C);
                    return std::any_of(sent.begin(), sent.end(), [](const Bytes& m) {
                        return m.size() >= 11 &&
                               Bytes(m.begin() + 7, m.begin() + 11) == SerialBytes(wiring::MOBILE);
                    });
                })},
         // The target chosen has its last-target bar.
         OnClient([] { CloseTargetGumpOfKind(CTargetGump::LAST_TARGET); })},
        // A harmful target on an innocent asks first where the facet asks notoriety questions; on a
        // criminal it goes at once, and so does a beneficial one on an innocent.
        {"HarmfulClickOnAnInnocentsLabelAsksFirst",
         TargetOnTheLabel(notoriety, 1, 1),
         {WindowOpens("YesNo gump"),
          Holds("no target reply yet", [](const Since& s) { return s.Sent(0x6C).empty(); })},
         NotorietyAsFound(notoriety)},
        {"HarmfulClickOnACriminalsLabelTargetsAtOnce", TargetOnTheLabel(notoriety, 4, 1), targetsAtOnce,
         NotorietyAsFound(notoriety)},
        {"BeneficialClickOnAnInnocentsLabelTargetsAtOnce", TargetOnTheLabel(notoriety, 1, 2), targetsAtOnce,
         NotorietyAsFound(notoriety)},
        // The same on the mobile itself: while the question is open the pointer over the world is
        // no target cursor.
        {"HarmfulClickOnAnInnocentPutsTheTargetCursorAwayWhileAsking",
         TargetOn(
             notoriety, 1, 1, [] { return ObjectOnScreen(wiring::MOBILE); },
             "move 20 470\nwait 2\nmove 24 466\nwait 2\n"),
         {WindowOpens("YesNo gump"), Holds("no target cursor over the world while asked",
                                           [](const Since&) {
                                               return WindowShown("YesNo gump") &&
                                                      MouseManager::GetCursor() != MouseManager::KIND_TARGET;
                                           })},
         NotorietyAsFound(notoriety)},
        // Escape while the server's target cursor is up tells the server the target was cancelled
        // and puts the cursor away; a click afterwards answers nothing.
        {"EscapeCancelsTheServersTarget",
         Then(PushUntil({TargetRequest(0)}, [] { return WorldMessages::state().target.active; }),
              Plays(Key(0x1B, "U+001B"))),
         {Holds("a cancelling target reply",
                [](const Since& s) {
                    const auto sent = s.Sent(0x6C);
                    return std::any_of(sent.begin(), sent.end(), [](const Bytes& m) {
                        return m.size() == 19 && m[11] == 0xFF && m[12] == 0xFF && m[13] == 0xFF &&
                               m[14] == 0xFF;
                    });
                }),
          Holds("the target cursor put away",
                [](const Since&) {
                    return !WorldMessages::state().target.active && !CApp::IsTargeting() &&
                           MouseManager::GetCursor() == MouseManager::KIND_NORMAL;
                })}},
        // The character chosen on the selection screen speaks in the hue its character data keeps
        // for its slot (the second slot's 1234, the first's the default).
        {"CharacterChosenOnTheSelectionSpeaksInItsHue",
         Then(LogsInAgain({ChoosingTheSecondCharacter, SecondSlotSpeaksIn(SLOT_HUE),
                           // A shard that offers every slot, not one character alone.
                           [](testshard::LoginScenarioOptions& o) { o.featureFlags &= ~0x10u; }}),
              Plays(Type("Slot two") + Enter())),
         {SpokenInHue(SLOT_HUE)},
         Restart()},
        // The second shard's character list chooses its first character, in the second slot: the
        // line being typed is drawn again in that slot's hue, and spoken in it.
        {"ShardSwitchCharacterListTakesTheSlotsHue",
         [switching](World& w) {
             auto shard = std::make_shared<SwitchShard>();
             switching->shard = shard;
             w.Run([shard] {
                 CharData::state().SpeechHue[1] = SLOT_HUE;
                 Player()->SetGraphic(COMMAND_BODY);
                 LoginControl::state().chosenPort = shard->login.Port();
             });
             shard->Start();
             EXPECT_TRUE(w.Play(Type(".con Elsewhere") + Enter()));
             EXPECT_TRUE(w.Until([shard] { return shard->inGame.load(); }))
                 << "the second shard was not logged into";
             EXPECT_TRUE(w.Play(Type("Hello")));
             EXPECT_TRUE(w.Ticks(2));
             const Since typed = w.Mark();
             shard->sendList = true;
             EXPECT_TRUE(w.Until([] { return LoginConfig::state().CurrentCharSlot == 1; }))
                 << "the character list chose no slot";
             EXPECT_TRUE(w.Ticks(2));
             w.Run([&] {
                 const Area line = InputLine();
                 switching->redrawn = typed.PixelsChangedToHue(line, SLOT_HUE) >= 20 &&
                                      typed.PixelsChangedToHue(line, CharData::DEFAULT_SPEECH_HUE) < 20;
             });
             EXPECT_TRUE(w.Play(Enter()));
         },
         {Holds("the typed line drawn again in the slot's hue as the list came",
                [switching](const Since&) { return switching->redrawn; }),
          SpokenInHue(SLOT_HUE)},
         // The login state now names the second shard's character: the next row logs in afresh.
         [switching](World& w) {
             if (switching->shard)
                 switching->shard->Finish();
             switching->shard.reset();
             World::Restart();
             (void)w;
         }},
        {"WarModeRequestDropsTheHighlight",
         Then(OnClient([] {
                  if (CMapGump* view = CMapGump::Current())
                      view->SetHighlightedMobile(CObjectManager::GetObjBySerial(wiring::MOBILE));
                  Player()->highlightSerial = wiring::MOBILE;
              }),
              OnClient([] { CApp::SetWarMode(1); })),
         {SendsKind(0x72), Holds("no highlighted object",
                                 [](const Since&) {
                                     CMapGump* view = CMapGump::Current();
                                     return Player()->highlightSerial == 0 &&
                                            (!view || view->HighlightedMobile() == nullptr);
                                 })},
         OnClient([] {
             CApp::ApplyWarMode(1);
             CApp::ApplyWarMode(0);
         })},
        // The player's small bar shows the war art once the server's answer came.
        {"WarModeAnswerTurnsThePlayerAndItsBar",
         Then(OnClient([barBefore] {
                  StatusWindows::Open(Player(), true);
                  *barBefore = BarPixels();
              }),
              Push({{0x72, 0x01, 0x00, 0x00, 0x04}})),
         {Holds("the player in war mode", [](const Since&) { return Player()->warMode != 0; }),
          Holds("the player's bar repainted",
                [barBefore](const Since&) { return !barBefore->empty() && BarPixels() != *barBefore; })},
         OnClient([] {
             CApp::ApplyWarMode(0);
             StatusWindows::CloseAll(wiring::PLAYER);
         })},
        // The main loop puts the serial of the current connection back on the player.
        {"PlayerSerialComesBackToTheStoredOne",
         OnClient([] { Player()->serial = 0x00000999; }),
         {Holds("the player's serial the login's again",
                [](const Since&) { return Player()->serial == wiring::PLAYER; })}},
    };
}

// A party of ten with the player fifth: "/tN" tells member N, and the player's own number is a
// note to self.
constexpr int SELF_NUMBER = 5;

uint32_t TellMember(int n)
{
    return n == SELF_NUMBER ? wiring::PLAYER : n == 1 ? wiring::MOBILE : 0x00000300u + uint32_t(n);
}

std::vector<Row> TellRows()
{
    std::vector<uint32_t> party;
    for (int n = 1; n <= 10; ++n)
        party.push_back(TellMember(n));
    const Action join = PushUntil({testshard::PartyListMessage(party)},
                                  [] { return PartyRoster::Serial(9) == TellMember(10); });
    static const char* const NUMBERS[] = {"",      "First",   "Second", "Third", "Fourth", "Fifth",
                                          "Sixth", "Seventh", "Eighth", "Ninth", "Tenth"};
    std::vector<Row> rows;
    for (int n = 1; n <= 10; ++n) {
        const std::string command = "/t" + std::to_string(n) + " hi";
        // The text keeps the blank after the number.
        Bytes tell{0x03};
        testshard::AppendBe32(tell, TellMember(n));
        testshard::AppendWide(tell, u" hi");
        rows.push_back({std::string("SlashT") + std::to_string(n) +
                            (n == SELF_NUMBER ? "ToThePlayerIsANoteToSelf"
                                              : std::string("TellsThe") + NUMBERS[n] + "Member"),
                        Then(join, Plays(Type(command) + Enter())),
                        {n == SELF_NUMBER ? LabelShows("Note to self:  hi") : Sends(PartyFrame(tell))},
                        LeaveParty()});
    }
    // While the tell is typed the line names the member it goes to (a member out of sight is
    // "<Not Online>" until the server names it).
    rows.push_back({"TellBeingTypedNamesTheMemberOnTheLine",
                    Then(join, Plays(Type("/t2"))),
                    {Holds("the chat line as wide as the member's name makes it",
                           [](const Since&) {
                               const Area line = InputLine();
                               int width = 0, height = 0;
                               render::FontManager::CalcInfo(CInputWindow::LINE_FONT,
                                                             "Tell [<Not Online>]: ", &width, &height,
                                                             nullptr);
                               return width > 0 && line.right - line.left >= width;
                           })},
                    Then(OnClient([] {
                             CInputWindow* line = CInputWindow::Current();
                             line->SetText(u"");
                             line->SetMode(CInputWindow::SAY);
                         }),
                         LeaveParty())});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Speech, WiringRows, testing::ValuesIn(SpeechRows()), RowName);
INSTANTIATE_TEST_SUITE_P(Tells, WiringRows, testing::ValuesIn(TellRows()), RowName);

} // namespace wiring_speech_test
