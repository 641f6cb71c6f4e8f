/*
 * Shows a staff member one customer call at a time and turns the page's menu into server commands.
 * showCall writes the call into the page window and keeps it in state().current; a right click on
 * the page opens the menu, and OnCommand passes the choice to RunCommand, which acts on that
 * stored call. Player commands go out as speech, while resolutions go out as text commands and
 * close the page. An escalation passes through its own note window, which ends in SendEscalation.
 * The marked customer and the page window also live in the shared state.
 */
#include "windows/StaffQueue.h"

#include "config/ConfigFile.h"
#include "core/Random.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/TextManager.h"
#include "gumps/WorldInput.h"
#include "net/LoginBuilders.h"
#include "net/LoginState.h"
#include "net/MessageBuilders.h"
#include "net/PacketBuffer.h"
#include "windows/EscalateGump.h"
#include "windows/GameWindowServices.h"
#include "windows/GameWindowUtil.h"
#include "world/Facets.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <cctype>
#include <cstdio>

void SendWarModeState(uint8_t a, uint8_t b, uint8_t c)
{
    PacketBuffer buffer(8);
    BuildWarMode(buffer, worldinput::Services().warMode() ? 1 : 0, a, b, c);
    SendPacket(buffer);
}

namespace staffqueue_detail {

constexpr int MESSAGE_HUE = 33, MESSAGE_FONT = 3;
constexpr int VISLIST_TYPE = 0x6B, RESOLVE_TYPE = 0xDB;

// Widens unit by unit without decoding, so plain ASCII comes out unchanged.
std::u16string Widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

// Output is cut at 255 characters. The arguments must match the format's conversions, as with any
// printf call.
template <class... Args> std::string Format(const char* format, Args... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

const char* TypeName(uint32_t type)
{
    switch (type) {
    case 0:
        return "STUCK";
    case 1:
        return "OTHER";
    case 2:
        return "HARASSMENT";
    case 3:
        return "ADVICE";
    case 4:
        return "TRANSFER";
    case 8:
        return "HELPME";
    default:
        return "UNKNOWN";
    }
}

// 0 when there is no player.
uint32_t OwnSerial()
{
    CPlayerMobile* player = gamewin::Player();
    return player ? player->serial : 0;
}

void SendTextCommand(int type, const std::string& text)
{
    PacketBuffer buffer(64);
    BuildTextCommand(buffer, uint8_t(type), text);
    SendPacket(buffer);
}

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Closes the page and drops the pointer at once, so the next call gets a new window instead of
// writing into one that is going away.
void ForgetPageWindow()
{
    StaffQueue::State& s = StaffQueue::state();
    if (s.pageWindow)
        CGumpManager::DeleteLater(s.pageWindow);
    s.pageWindow = nullptr;
}

} // namespace staffqueue_detail

CPageCallBox::CPageCallBox() : HTMLBox(nullptr, 0, HTMLBOX_READ_ONLY | HTMLBOX_NO_LINK_CLICKS, 0, false)
{
    name = "page call";
    // The staff member moves the page with a drag and sizes it with Shift and a drag; each new
    // call's page opens where the last one was left.
    movable = true;
    resizable = true;
    int px = 0, py = 0, w = 0, h = 0;
    HTMLBoxLastPosition(px, py);
    HTMLBoxLastSize(w, h);
    SetRect(px, py, w, h);
}

void CPageCallBox::OnRButtonDown(int, int)
{
    // Capture is let go before the menu opens, so the page does not hold on to the pointer while
    // the menu is up.
    CGumpManager::ReleaseCaptureOf(this);
    int px = 0, py = 0;
    Shell().GetPointerPos(px, py);
    CPopupListGump::Open(StaffQueue::MenuItems(), px, py, this);
}

bool CPageCallBox::OnCommand(int id, int, int)
{
    StaffQueue::RunCommand(id);
    return true;
}

namespace StaffQueue {

State& state()
{
    static State s;
    return s;
}

// Hours and minutes appear only when there are some to show: 3725 leaves 125 after 1h, then 5
// after 2m, giving "1h 2m 5s", while 3605 gives "1h 5s". Seconds are written in each case.
std::string FormatCallTime(uint32_t seconds)
{
    std::string out;
    uint32_t rest = seconds;
    if (rest > 3600) {
        out += staffqueue_detail::Format("%dh ", int(rest / 3600));
        rest %= 3600;
    }
    if (rest > 60) {
        out += staffqueue_detail::Format("%dm ", int(rest / 60));
        rest %= 60;
    }
    return out + staffqueue_detail::Format("%ds", int(rest));
}

std::vector<PopupListItem> MenuItems()
{
    using Item = PopupListItem;
    // The numbers 23 to 35 carry meaning: RunCommand sends a resolution as its distance from
    // FIRST_RESOLUTION, so renumbering or inserting an entry changes the code the server gets.
    return {
        Item::Submenu("&Player",
                      {Item::Command("&Find Player", FIND_PLAYER), Item::Command("Goto Scene", GOTO_SCENE),
                       Item::Command("&Transfer", TRANSFER), Item::Command("&Jail", JAIL),
                       Item::Command("See Skills", SEE_SKILLS), Item::Command("Follow", FOLLOW),
                       Item::Command("Stop Follow", STOP_FOLLOW)}),
        Item::Separator(),
        Item::Submenu("&Done",
                      {Item::Command("&Valid Counselor Call", 23), Item::Command("&Harassment", 24),
                       Item::Command("&Stuck In Map", 25), Item::Command("&Improper Counselor Call", 26),
                       Item::Command("&Lag", 27), Item::Command("&Repeat Caller", 28),
                       Item::Command("&Done without Response", 29), Item::Command("&Macroer - Done", 30),
                       Item::Command("Macroer - &Not Macroing", 31), Item::Command("Macroer - &Busted", 32),
                       Item::Command("Improper H&ousing", 33), Item::Command("&Treasure Chest", 34),
                       Item::Command("&Unreachable Corpse", 35), Item::Separator(),
                       Item::Command("&Escalate", ESCALATE)}),
        Item::Separator(),
        Item::Command("&Close", CLOSE),
    };
}

// Each Format call has its own 255 character limit, so a long name shortens its own line and not
// the rest. The customer's own text is already UTF-16 and is added after the widening, uncut.
std::u16string PageText(const StaffCall& call)
{
    using staffqueue_detail::Format;
    const char* facet = GetNameByFacetId(call.facet);
    std::string text =
        Format("Customer: %s %u (%u) %s<BR>", call.name.c_str(), call.customerNumber2, call.customerNumber,
               call.customerSerial == StaffCall::OFFLINE ? "Offline" : "") +
        Format("Coords: %s (%u,%u,%d) map %s<BR>", call.shard.c_str(), call.x, call.y, call.z,
               facet ? facet : "") +
        Format("ID: %u  Rank: %u  Volume: %u<BR>", call.callId, call.rank, call.volume) +
        "Type: " + staffqueue_detail::TypeName(call.type) + "<BR>" +
        "Call Time: " + FormatCallTime(call.callTime) + "<BR>" + "<BR>[" + call.tag + "] ";
    return staffqueue_detail::Widen(text) + call.text;
}

// Builds the command text without sending it. An empty result means the id is no player command,
// and RunCommand relies on that to go on to resolutions and escalation.
std::string PlayerCommand(int menuId, const StaffCall& call, uint32_t ownSerial)
{
    using staffqueue_detail::Format;
    const uint32_t customer = call.customerSerial;
    switch (menuId) {
    case FIND_PLAYER:
        return Format("=go #%u", customer);
    case GOTO_SCENE: {
        const char* facet = GetNameByFacetId(call.facet);
        // The command ends in the lowercase first letter of the facet's name, or f when the facet
        // has no name.
        const char letter =
            char(std::tolower(static_cast<unsigned char>(facet && facet[0] ? facet[0] : 'f')));
        return Format("=tp (%u %u %d) %c", call.x, call.y, call.z, letter);
    }
    case TRANSFER:
        return Format("=tr #%u", customer);
    case JAIL:
        return Format("=ip #%u", customer);
    case SEE_SKILLS:
        return Format("=ss %u", customer);
    case FOLLOW:
        // A call without a customer serial falls back to the staff member's own, which is the same
        // command as STOP_FOLLOW.
        return Format("=fl #%u", customer != 0 ? customer : ownSerial);
    case STOP_FOLLOW:
        return Format("=fl #%u", ownSerial);
    default:
        return {};
    }
}

// Takes the old and the new serial together, so the mobile losing the mark is repainted as well as
// the one gaining it. OFFLINE serves as "nobody", and a serial without a mobile in the world is
// passed over.
void MarkCustomer(uint32_t serial)
{
    // The customer is drawn in its own hue: both mobiles are drawn again.
    for (uint32_t changed : {state().markedCustomer, serial})
        if (CDynamicObj* mobile =
                changed == StaffCall::OFFLINE ? nullptr : CObjectManager::GetObjBySerial(changed);
            mobile && mobile->IsMobile())
            static_cast<CMobile*>(static_cast<CObj*>(mobile))->DirtyRect();
    state().markedCustomer = serial;
}

void RunCommand(int menuId)
{
    State& s = state();
    const uint32_t own = staffqueue_detail::OwnSerial();
    // Closing the page sends nothing: the call is not resolved and the customer keeps its mark.
    if (menuId == CLOSE) {
        staffqueue_detail::ForgetPageWindow();
        return;
    }
    const std::string command = PlayerCommand(menuId, s.current, own);
    if (!command.empty()) {
        SendSpeechAscii(command, 0);
        return;
    }
    // Ids outside the resolution range and other than ESCALATE are dropped before anything is
    // sent.
    const bool resolution = menuId >= FIRST_RESOLUTION && menuId <= LAST_RESOLUTION;
    if (!resolution && menuId != ESCALATE)
        return;
    // Both resolving and escalating first end any following, by having the staff member follow
    // their own serial.
    SendSpeechAscii(staffqueue_detail::Format("=fl #%u", own), 0);
    if (menuId == ESCALATE) {
        // The note's window sends the escalation; the page stays until it does.
        CGumpManager::AddGump(new CEscalateGump(s.pageWindow), nullptr);
        return;
    }
    staffqueue_detail::SendTextCommand(staffqueue_detail::VISLIST_TYPE, "vislist 0");
    // OFFLINE stands for no customer, so this removes the mark.
    MarkCustomer(StaffCall::OFFLINE);
    // The code counts from 0: the first resolution sends "0" and the third "2".
    staffqueue_detail::SendTextCommand(staffqueue_detail::RESOLVE_TYPE,
                                       std::to_string(menuId - FIRST_RESOLUTION));
    staffqueue_detail::ForgetPageWindow();
}

void SendEscalation(const std::u16string& note, const CGump* pageWindow)
{
    PacketBuffer buffer;
    // The note is cut to its first 255 UTF-16 units.
    BuildEscalation(buffer, ESCALATION_CODE, note.substr(0, 255));
    SendPacket(buffer);
    // A page closed while the note was written may have made way for the next call's.
    if (pageWindow && state().pageWindow.get() == pageWindow)
        staffqueue_detail::ForgetPageWindow();
}

} // namespace StaffQueue

void StaffWindowMessages::queueCount(uint32_t calls)
{
    const std::string text =
        calls == 0   ? "There are currently 0 calls in the global queue that you can answer."
        : calls == 1 ? "There is currently 1 call in the global queue that you can answer."
                     : staffqueue_detail::Format(
                           "There are currently %u calls in the global queue that you can answer.", calls);
    TextManager::SystemMessage(staffqueue_detail::MESSAGE_HUE, staffqueue_detail::MESSAGE_FONT, text.c_str());
}

void StaffWindowMessages::showCall(const StaffCall& call)
{
    using namespace staffqueue_detail;
    // An empty queue leaves an open page and the current call as they were.
    if (call.callId == StaffCall::NO_CALL) {
        TextManager::SystemMessage(MESSAGE_HUE, MESSAGE_FONT,
                                   "There is nothing in the queue available to you at this time.");
        return;
    }
    StaffQueue::State& s = StaffQueue::state();
    const std::u16string page = StaffQueue::PageText(call);
    // An open page is reused, so it stays where the staff member put it. One that is already
    // closing is replaced.
    if (s.pageWindow && !s.pageWindow->closing) {
        s.pageWindow->SetText(page, 1);
    } else {
        s.pageWindow = new CPageCallBox();
        CGumpManager::AddGump(s.pageWindow, nullptr);
        s.pageWindow->SetText(page, 1);
    }
    // Stored before the shard test, so the menu acts on this call even when it comes from
    // elsewhere.
    s.current = call;
    const LoginState::State& login = LoginState::state();
    // Either the call's flag or a matching shard name makes it a local call.
    if (!call.sameShard && !SameNameIgnoringCase(call.shard, LoginConfig::state().ShardName)) {
        GameWindows::Services().storePlayerState();
        // The server decides what the teleport does when the call comes from another shard.
        bool known = false;
        for (const LoginState::Server& server : login.servers)
            known = known || SameNameIgnoringCase(server.name, call.shard);
        if (known)
            SendSpeechAscii(Format("=tp (%u %u) f", 6000 + RandomInt(15), 2000 + RandomInt(15)), 0);
        else
            TextManager::SystemMessage(MESSAGE_HUE, MESSAGE_FONT,
                                       Format("You are not connected to %s!", call.shard.c_str()).c_str());
        return;
    }
    // Reached for local calls alone, since a serial from another shard would not name the same
    // mobile here.
    StaffQueue::MarkCustomer(call.customerSerial);
}
