// The staff's side of the players' help pages: the queue count (0xCB), the shown call (0xC3) in
// its page-call window, the commands on the calling player, the resolutions that close a call
// and the escalation note; and the war-mode message the fighting-style window sends its choice
// with.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/HTMLBox.h"
#include "net/StaffMessages.h"
#include "windows/PopupListGump.h"

#include <cstdint>
#include <string>
#include <vector>

// 0x72 at once: the player's war-mode flag, then the three bytes.
void SendWarModeState(uint8_t a, uint8_t b, uint8_t c);

// The page-call window: the call as an HTML page, at the place and size the player last gave it.
// Server text in it never acts as a link.
class CPageCallBox : public HTMLBox {
public:
    CPageCallBox();
    // The right button opens the staff's command menu at the pointer.
    void OnRButtonDown(int x, int y) override;
    // A command picked from that menu.
    bool OnCommand(int id, int, int) override;
};

class StaffWindowMessages : public StaffMessageServices {
public:
    void queueCount(uint32_t calls) override;
    void showCall(const StaffCall& call) override;
};

namespace StaffQueue {

// The command menu's ids.
enum MenuId {
    CLOSE = 1,
    JAIL = 3,
    TRANSFER = 5,
    FIND_PLAYER = 20,
    GOTO_SCENE = 21,
    FIRST_RESOLUTION = 23, // 23-35 resolve with codes 0-12
    LAST_RESOLUTION = 35,
    ESCALATE = 37, // resolution 14
    SEE_SKILLS = 38,
    FOLLOW = 39,
    STOP_FOLLOW = 40,
};
constexpr int ESCALATION_CODE = 14;

struct State {
    StaffCall current;
    // The customer the staff member acts on; OFFLINE for none.
    uint32_t markedCustomer = StaffCall::OFFLINE;
    KeptPtr<CPageCallBox> pageWindow;
    StaffWindowMessages messages;
};
State& state();

// "1h 1m 1s": hours only past 3600 seconds, minutes only past 60.
std::string FormatCallTime(uint32_t seconds);
// The command menu of the page-call window: the player commands, the resolutions with the
// escalation, and Close.
std::vector<PopupListItem> MenuItems();
std::u16string PageText(const StaffCall& call);
// The "=" command of a player menu id on a call, empty for any other id.
std::string PlayerCommand(int menuId, const StaffCall& call, uint32_t ownSerial);
// The customer the staff member acts on (OFFLINE for none), drawn in the customer's hue.
void MarkCustomer(uint32_t serial);
// A menu id chosen on the page-call window: a player command leaves the window open; a
// resolution closes the call; escalation waits for the note; Close forgets the window.
void RunCommand(int menuId);
// The escalation note goes with the call, and the page-call window that opened the note goes
// with it when it is still the one shown.
void SendEscalation(const std::u16string& note, const CGump* pageWindow);

} // namespace StaffQueue
