/*
 * Connects the client to the Zarn automation hooks in both directions. Outward, most of the
 * service overrides turn a client happening, such as a window opening or a line of speech, into a
 * ZarnEvents post, while a few do plain client work such as sending a packet or storing player
 * state. Inward, AppZarnClientServices answers queries and carries out commands against the macro
 * player, the front end, the open windows and the world objects. Its bool results say whether a
 * request could be handled, and a value comes back through an out-parameter. Install registers
 * four service objects held in one static State, and Uninstall withdraws them.
 */
#include "app/AppAutomation.h"

#include "app/AppItemProps.h"
#include "app/AppMacros.h"
#include "app/AppOptions.h"
#include "app/AppPlatform.h"
#include "app/CApp.h"
#include "app/LoginControl.h"
#include "app/PlayerServices.h"
#include "app/WorldShell.h"
#include "audio/MusicManager.h"
#include "config/ConfigFile.h"
#include "frontend/AverMapGump.h"
#include "frontend/CharacterCreation.h"
#include "frontend/CharacterSelection.h"
#include "frontend/FrontEnd.h"
#include "frontend/MacroPlayer.h"
#include "frontend/MainMenuGump.h"
#include "frontend/OptionsGump.h"
#include "frontend/ProfessionWindow.h"
#include "frontend/ServerListGump.h"
#include "gumps/GenericGump.h"
#include "gumps/GumpManager.h"
#include "messenger/ChatGump.h"
#include "messenger/ContextHelp.h"
#include "messenger/ContextHelpManager.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "testhook/ZarnEvents.h"
#include "testhook/ZarnHost.h"
#include "windows/MenuBarGump.h"
#include "windows/SpellTable.h"
#include "world/Mobile.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <iterator>
#include <string>
#include <vector>

namespace appautomation {

// Holds the service objects that Install registers by address, so they must outlive every use made
// through those pointers.
struct State {
    AppGameWindowServices gameWindows;
    AppGumpEventServices gumpEvents;
    AppServerGumpServices serverGumps;
    AppZarnClientServices client;
};

State& state()
{
    // Built on the first call and kept until the process ends, so the addresses handed out by
    // Install stay valid after Uninstall and a second Install registers the same objects.
    static State s;
    return s;
}

} // namespace appautomation

void AppGameWindowServices::openContextHelp()
{
    ContextHelp::Open();
}

void AppGameWindowServices::showHelpTopic(int topic)
{
    ContextHelpManager::ShowTopic(static_cast<uint32_t>(topic), true);
}

void AppGameWindowServices::pickerOpened(CGump* window, const std::string& title, uint32_t serial,
                                         const std::vector<std::string>& texts)
{
    ZarnEvents::PostPicker(window, title, serial, texts);
}

void AppGameWindowServices::spellbookOpened(CGump* window, CObj* book, int indexPages, int kind)
{
    ZarnEvents::PostSpellbook(window, book, indexPages, kind);
}

void AppGameWindowServices::containerOpened(CObj* container, CGump* window)
{
    ZarnEvents::PostContainer(container, window);
}

void AppGameWindowServices::storePlayerState()
{
    LoginControl::StorePlayerState();
}

void AppGumpEventServices::listBoxCreated(CGump* list)
{
    ZarnEvents::PostWindow(ZarnEvents::LIST_BOX, list);
}

void AppGumpEventServices::labelCreated(CGump* label, const std::string& journalLine, CGump* follow,
                                        CObj* owner)
{
    ZarnEvents::PostLabel(label, journalLine, follow, owner);
}

void AppGumpEventServices::yesNoCreated(CGump* box, const std::string& text)
{
    ZarnEvents::PostYesNo(box, text);
}

void AppGumpEventServices::asciiSpeech(const SpeechEventFields& fields, const std::string& name,
                                       const std::string& text)
{
    ZarnEvents::PostSpeech(ZarnEvents::SPEECH, fields, name, text);
}

// Received and shown Unicode speech are two separate events. This one fills the two string places
// of SPEECH with language and name, where asciiSpeech puts name and text; the words themselves
// travel with SPEECH_SHOWN below.
void AppGumpEventServices::unicodeSpeechReceived(const SpeechEventFields& fields, const std::string& language,
                                                 const std::string& name)
{
    ZarnEvents::PostSpeech(ZarnEvents::SPEECH, fields, language, name);
}

void AppGumpEventServices::unicodeSpeechShown(const SpeechEventFields& fields, const std::string& name,
                                              const std::string& utf8)
{
    ZarnEvents::PostSpeech(ZarnEvents::SPEECH_SHOWN, fields, name, utf8);
}

void AppServerGumpServices::Send(const PacketBuffer& message)
{
    SendPacket(message);
}

void AppServerGumpServices::GumpOpened(GenericGump* gump, const std::string& layout)
{
    ZarnEvents::PostServerGump(gump, layout);
}

void AppLoginServices::automationEvent(int code, const int32_t* args, int count)
{
    // The window pointers are read afresh for each event, so they show the front end as it stands
    // when the event is posted, not when the service was set up.
    ZarnEvents::LoginWindows windows;
    windows.serverList = FrontEnd::state().serverList;
    windows.selection = FrontEnd::state().selection;
    windows.profession = Creation::state().professionWindow;
    windows.startingCity = Creation::state().cityMap;
    ZarnEvents::PostIntegers(code, args, count, windows);
}

void AppWorldMessageServices::automationEvent(int code, const int32_t* args, int count)
{
    ZarnEvents::PostIntegers(code, args, count);
}

void AppOptionsServices::automationEvent(int code, CGump* window)
{
    // Only the options window's own code is forwarded; any other code is dropped without a post.
    if (code == ZarnEvents::OPTIONS)
        ZarnEvents::PostWindow(code, window);
}

void AppMacroServices::automationEvent(int id, int value)
{
    // The value is forwarded for a macro start alone; other ids end here.
    if (id == ZarnEvents::MACRO_STARTED)
        ZarnEvents::PostMacroStarted(value);
}

void AppMacroServices::automationResult(int code, const std::string& bytes)
{
    if (code == ZarnEvents::MACRO_LIST)
        ZarnEvents::PostMacroList(bytes);
}

void AppItemPropWindowServices::automationEvent(int code, const std::string& first, const std::string& second)
{
    if (code == ZarnEvents::ITEM_PROPERTIES)
        ZarnEvents::PostItemProperties(first, second);
}

size_t AppZarnClientServices::macroCount()
{
    return MacroPlayer::Macros().size();
}

const void* AppZarnClientServices::macroAt(size_t index)
{
    // Gives the address of the list's own element, not a copy, so it should not be kept across a
    // change to the macro list. An index at or past the end gives null.
    return index < MacroPlayer::Macros().size() ? &MacroPlayer::Macros()[index] : nullptr;
}

size_t AppZarnClientServices::macroActionCount(size_t index)
{
    return index < MacroPlayer::Macros().size() ? MacroPlayer::Macros()[index].actions.size() : 0;
}

bool AppZarnClientServices::inWorld(int32_t& out)
{
    // The return value says the question was answered, and the answer itself is in out: outside
    // the world the result is true with out set to 0.
    out = CApp::InWorld() ? 1 : 0;
    return true;
}

bool AppZarnClientServices::exitProcess(int code)
{
    platform::Shell* shell = AppPlatform::GetShell();
    if (!shell)
        return false;
    // The peer ends the client as a crash would: no shutdown runs and nothing is saved.
    shell->exitProcessAtOnce(code);
    // Reached only if the shell's exit call returns; without a shell the request has already been
    // refused with false.
    return true;
}

bool AppZarnClientServices::requestOwnPaperdoll()
{
    RequestOwnPaperdoll();
    return true;
}

bool AppZarnClientServices::setWarMode(int mode)
{
    CApp::SetWarMode(mode);
    return true;
}

bool AppZarnClientServices::endTargeting()
{
    PlayerServices::EndTargeting();
    return true;
}

bool AppZarnClientServices::playerName(std::string& out)
{
    // Taken from the login configuration rather than from a mobile, so no player object is needed
    // to answer.
    out = LoginConfig::state().CharacterName;
    return true;
}

// The attribute pairs in the order the status messages keep them: hits, mana, stamina, each
// current value before its maximum.
bool AppZarnClientServices::mobileAttribute(CObj* object, int index, int32_t& out)
{
    // The order matters: null is ruled out first, then IsDynamic guards the cast that IsMobile is
    // called through, and only a mobile may be read as CMobile below.
    if (!object || !object->IsDynamic() || !static_cast<CDynamicObj*>(object)->IsMobile())
        return false;
    const auto* mobile = static_cast<const CMobile*>(object);
    const int32_t values[] = {mobile->hits,    mobile->hitsMax, mobile->mana,
                              mobile->manaMax, mobile->stamina, mobile->staminaMax};
    // Valid indexes are 0 to 5. Index 3, for example, gives manaMax, while 6 or -1 returns false
    // and leaves out untouched.
    if (index < 0 || index >= static_cast<int>(std::size(values)))
        return false;
    out = values[index];
    return true;
}

bool AppZarnClientServices::sendDoubleClick(CObj* object)
{
    // The serial is read through CDynamicObj, so other kinds of object must be turned away before
    // the cast.
    if (!object->IsDynamic())
        return false;
    PacketBuffer message;
    BuildDoubleClick(message, static_cast<CDynamicObj*>(object)->serial);
    SendPacket(message);
    return true;
}

bool AppZarnClientServices::scrollChat(CGump* chat, int position, int range)
{
    // The cast yields null both for a null pointer and for a window of another type, so one test
    // covers both.
    auto* window = dynamic_cast<ChatGump*>(chat);
    if (!window)
        return false;
    // The two values are a scroll bar's: they move the conversation pane.
    window->ScrollTo(position, range, window->textScroll);
    return true;
}

bool AppZarnClientServices::selectOptionsTab(CGump* options, int tab)
{
    auto* window = dynamic_cast<OptionsGump*>(options);
    // The comma expression runs SelectTab only when the cast succeeded and then yields true; a
    // wrong or null window yields false with nothing called. The next methods that act on a window
    // use the same form.
    return window && (window->SelectTab(tab), true);
}

bool AppZarnClientServices::createCharacter(CGump* startingCity)
{
    auto* map = dynamic_cast<CAverMapGump*>(startingCity);
    return map && (map->CreateCharacter(), true);
}

bool AppZarnClientServices::selectServer(CGump* serverList, int serverId)
{
    auto* list = dynamic_cast<CServerListGump*>(serverList);
    return list && (list->SelectServer(serverId), true);
}

bool AppZarnClientServices::serverId(CGump* serverList, int row, int32_t& out)
{
    auto* list = dynamic_cast<CServerListGump*>(serverList);
    if (!list)
        return false;
    // The row is passed on as given, so true means only that the window was a server list.
    out = list->GetServerId(row);
    return true;
}

bool AppZarnClientServices::setCredentials(CGump* accountLogin, const std::string& account,
                                           const std::string& password)
{
    auto* login = dynamic_cast<CAcctLoginGump*>(accountLogin);
    return login && (login->SetCredentials(account, password), true);
}

CGump* AppZarnClientServices::frontEndWindow(int which)
{
    // These numbers are part of the interface to the caller, so existing ones must keep their
    // meaning. An unknown number gives null.
    switch (which) {
    case 0:
        return FrontEnd::state().serverList;
    case 1:
        return FrontEnd::state().acctLogin;
    case 2:
        return Creation::state().professionWindow;
    default:
        return nullptr;
    }
}

bool AppZarnClientServices::macroField(size_t macro, int field, int32_t& out)
{
    if (macro >= MacroPlayer::Macros().size())
        return false;
    const Macro& m = MacroPlayer::Macros()[macro];
    // The position in this array is the field number: 0 is the virtual key and 5 the action count,
    // so a macro with three actions answers 3 for field 5 and false for field 6. New fields belong
    // at the end. The casts are there because a braced list rejects narrowing conversions.
    const int32_t fields[] = {int32_t(m.virtualKey),    int32_t(m.keyCode), m.ctrl, m.alt, m.shift,
                              int32_t(m.actions.size())};
    if (field < 0 || field >= int(std::size(fields)))
        return false;
    out = fields[field];
    return true;
}

bool AppZarnClientServices::actionField(size_t macro, size_t action, int field, int32_t& out)
{
    // The macro index is tested first, since the second half already indexes the list with it.
    if (macro >= MacroPlayer::Macros().size() || action >= MacroPlayer::Macros()[macro].actions.size())
        return false;
    const MacroAction& a = MacroPlayer::Macros()[macro].actions[action];
    const int32_t fields[] = {a.kind, a.argument, a.reserved[0], a.reserved[1]};
    if (field < 0 || field >= int(std::size(fields)))
        return false;
    out = fields[field];
    return true;
}

bool AppZarnClientServices::actionText(size_t macro, size_t action, std::u16string& text)
{
    if (macro >= MacroPlayer::Macros().size() || action >= MacroPlayer::Macros()[macro].actions.size())
        return false;
    // An action without text still succeeds with an empty string; false is kept for an index out
    // of range.
    text = MacroPlayer::Macros()[macro].actions[action].text;
    return true;
}

bool AppZarnClientServices::serializeMacros()
{
    MacroPlayer::SerializeMacros();
    return true;
}

bool AppZarnClientServices::currentSong(int& song)
{
    song = MusicManager::GetCurrentSong();
    return true;
}

bool AppZarnClientServices::castSpell(int spell, uint32_t bookSerial)
{
    CastSpell(spell, bookSerial, false);
    return true;
}

void AppAutomation::Install(const platform::EnvLookup& env)
{
    // The environment is set before any service is registered, so it is already in place when the
    // first callback can arrive.
    ZarnHost::SetEnvironment(env);
    ZarnClient::SetServices(&appautomation::state().client);
    GameWindows::SetServices(&appautomation::state().gameWindows);
    GumpEvents::SetServices(&appautomation::state().gumpEvents);
    InstallServerGumpServices(&appautomation::state().serverGumps);
}

void AppAutomation::Uninstall()
{
    // Clears the same four registrations that Install made. The environment lookup given to
    // ZarnHost is left as it was.
    ZarnClient::SetServices(nullptr);
    GameWindows::SetServices(nullptr);
    GumpEvents::SetServices(nullptr);
    InstallServerGumpServices(nullptr);
}
