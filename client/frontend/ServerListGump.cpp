/*
 * Builds the server list window, keeps its rows in step with the login state's server table and
 * turns a press or key into a server id for the front end. The constructor has the choice list
 * sorted first, because FillServerRows takes its rows from the sort order and shows none without
 * one. Draw picks up the pinger's refresh mark, Refill rebuilds the rows, and a repaint follows if
 * a shown value changed. Choices made here go through SelectServer, which also tells the
 * destructor that the screen was not cancelled. The button actions ignore their argument and find
 * the screen through the front end's state.
 */
#include "frontend/ServerListGump.h"

#include "config/ConfigOptions.h"
#include "core/MemoryManager.h"
#include "frontend/FrontEnd.h"
#include "frontend/ScrollChoiceGump.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "gumps/LanguageManager.h"
#include "net/ConnectionManager.h"
#include "net/LoginState.h"
#include "net/ShardPinger.h"

#include <cstdio>
#include <vector>

bool ServerPingRecord(size_t server, ShardPinger::Server& out)
{
    const auto& servers = LoginState::state().servers;
    if (server >= servers.size() || servers[server].name.empty() || !ShardPinger::Running())
        return false;
    // With the names A, empty, C, server 2 has one named server before it and so asks the pinger
    // for index 1.
    int index = 0;
    for (size_t i = 0; i < server; ++i)
        if (!servers[i].name.empty())
            ++index;
    return ShardPinger::GetServer(index, out);
}

namespace {

// Looks up by the id the server carries, not by its place in the table, and passes over unnamed
// entries. The pointer leads into the table itself, so it holds only until the table changes.
const LoginState::Server* FirstWithId(int id)
{
    for (const LoginState::Server& s : LoginState::state().servers)
        if (!s.name.empty() && s.index == id)
            return &s;
    return nullptr;
}

void AddHeader(CGump* window, int x, int y, int font, int hue, uint32_t textId)
{
    auto* label = new CUnicodeInputControlGump(x, y, 0, 300, 30, 2, 30, font, hue, false, false, false);
    // White in either pixel format: all sixteen bits for 565, fifteen for 555.
    label->colour = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    UnicodeString text;
    LanguageManager::getString(text, textId);
    label->SetText(std::u16string(text.GetBuffer() ? text.GetBuffer() : u"", (size_t)text.GetLength()));
    CGumpManager::AddGump(label, window);
    label->Redraw();
}

// What a row of the choice list shows.
struct ShownRow {
    int id;
    uint16_t hue;
    std::string first, second, third;
    bool operator==(const ShownRow&) const = default;
};

// Copies the texts, since the refill overwrites the list's own strings before the comparison.
std::vector<ShownRow> ShownRows(const CScrollChoiceGump& list)
{
    std::vector<ShownRow> shown;
    for (int r = 0; r < list.rows.count; ++r)
        shown.push_back(
            {list.rows.ids[r], list.rows.hues[r], list.rows.first[r], list.second[r], list.third[r]});
    return shown;
}

} // namespace

bool FillServerRows(CScrollChoiceGump& list)
{
    const auto& servers = LoginState::state().servers;
    const std::vector<ShownRow> before = ShownRows(list);
    list.rows.count = 0;
    list.ClearRowTexts();
    // The last entry of the order gets no row: six entries for five servers give five rows. The
    // empty order is tested first because 0 - 1 would wrap to a huge size_t.
    const size_t count = std::min(servers.size(), list.sortOrder.empty() ? 0 : list.sortOrder.size() - 1);
    for (size_t p = 0; p < count; ++p) {
        const size_t s = list.sortOrder[p];
        // An order made from a longer table can name places that are gone.
        if (s >= servers.size())
            continue;
        char ping[16] = "-", loss[16] = "-";
        ShardPinger::Server record;
        if (ServerPingRecord(s, record)) {
            if (record.replies > 0)
                std::snprintf(ping, sizeof ping, "%3.1dms", (int)record.mean);
            if (record.probesSent > 0) {
                // Ten probes with nine replies give 100 - 90, shown as " 10%". A probe still
                // waiting for its reply counts as lost. Without any reply the result is 100 and
                // the dash stays.
                const double lost = 100.0 - (double)record.replies / record.probesSent * 100.0;
                if (lost < 100.0)
                    std::snprintf(loss, sizeof loss, "%3.0f%%", lost);
            }
        }
        list.AddRow(servers[s].index, servers[s].name.c_str(), 0, ping, loss);
    }
    return ShownRows(list) != before;
}

CServerListGump::CServerListGump()
{
    name = "ServerList gump";
    CGumpManager::SetFocus(this);

    const auto& servers = LoginState::state().servers;
    Options::State& o = Options::state();
    const LoginState::Server* last = FirstWithId(o.LastServerID);
    // The remembered server counts only while it is still listed under a name; otherwise the first
    // table entry is the default, and 0 when the table is empty.
    defaultServerId = last ? last->index : servers.empty() ? 0 : servers.front().index;
    // Looked up again because the fallback may be an unnamed entry or no entry at all; the label
    // then stays empty.
    const LoginState::Server* def = FirstWithId(defaultServerId);
    defaultServerName = def ? def->name.substr(0, 15) : std::string();
    okServerId = defaultServerId;

    width = 640;
    height = 480;
    pitch = 640;
    MakeFrame(0, 640, 480);

    choiceList = new CScrollChoiceGump(this, 3500, 150, 90, 400, 316, nullptr, true, false);
    CScrollChoiceGump::SortByTimeZone(choiceList);
    // The marker keeps the server's id, not its row, so it must be read after the sort has put the
    // best server on top. An empty list gives -1.
    choiceList->rows.timeZoneMarker = choiceList->rows.count > 0 ? choiceList->rows.ids[0] : -1;
    choiceList->PaintRows();
    CGumpManager::AddGump(choiceList, this);
    choiceList->closeOnRightClick = false;

    FrontEnd::AddScreenButton(this, 150, 390, 1417, 1417, 1417, nullptr, GUMP_NO_TOOLTIP);
    lastServerButton =
        FrontEnd::AddScreenButton(this, 160, 400, 5608, 5609, 5610, ServerListLastServer, 100015);
    auto* label = new CInputControlGump(240, 418, 0, 160, 30, 2, 16, 9, 1153, false, false, false);
    label->SetText(defaultServerName);
    CGumpManager::AddGump(label, this);
    label->Redraw();
    okArrow = FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, ServerListAccept, 100019);
    backArrow = FrontEnd::AddScreenButton(this, 586, 445, 5537, 5538, 5539, ServerListBack, 100018);

    AddHeader(this, 155, 70, 1, 88, 1044579);
    AddHeader(this, 400, 70, 1, 14, 1044577);
    AddHeader(this, 470, 70, 9, 995, 1044578);
}

CServerListGump::~CServerListGump()
{
    ShardPinger::Stop();
    // Without a choice the screen closes for a reason of its own (the back arrow, a rebuilt front
    // end): the connection stays as that reason leaves it.
    if (VALIDATE_RAW_POINTER(choiceList) && choiceList->rows.cancelled)
        choiceList->silentClose = true;
    FrontEnd::State& s = FrontEnd::state();
    // The back arrow has already cleared this pointer, and another screen may have taken its
    // place, so only a pointer to this screen is reset.
    if (s.serverList == this)
        s.serverList = nullptr;
    if (CGumpManager::GetFocus() == this)
        CGumpManager::SetFocus(nullptr);
}

// Unlike FirstWithId, this also answers for servers without a name.
int CServerListGump::GetServerId(int index) const
{
    const auto& servers = LoginState::state().servers;
    return index >= 0 && (size_t)index < servers.size() ? servers[(size_t)index].index : -1;
}

void CServerListGump::SelectServer(int serverId)
{
    // Cleared before the front end hears of the choice: if that closes the screen, the destructor
    // must not take it for a cancel.
    if (VALIDATE_RAW_POINTER(choiceList))
        choiceList->rows.cancelled = false;
    FrontEnd::SelectServer(serverId);
}

void CServerListGump::Refill()
{
    // Without a sort order the refill would empty the list, so the rows stay as they are.
    if (!VALIDATE_RAW_POINTER(choiceList) || choiceList->sortOrder.empty())
        return;
    // The refill runs at every draw once the figures move, and the frame's ornaments are placed
    // anew at each repaint: repainted unchanged rows would make them jump on every frame.
    if (FillServerRows(*choiceList))
        choiceList->PaintRows();
}

void CServerListGump::Draw(const render::Rect& dirty)
{
    if (ShardPinger::TakeRefresh())
        refill = true;
    if (refill)
        Refill();
    DrawBitmapBlit(this, dirty);
}

bool CServerListGump::HitTest(int hx, int hy)
{
    // The window also takes hits up to 200 pixels right of its picture and 150 below it, so the
    // last column is 839 and the last row 629.
    return hx >= 0 && hx < width + 200 && hy >= 0 && hy < height + 150;
}

void CServerListGump::OnKey(int key)
{
    if (key == 13)
        OnEnter();
}

// Enter takes the default server, whichever row the mouse is over.
void CServerListGump::OnEnter()
{
    SelectServer(defaultServerId);
}

void ServerListAccept(CGump*)
{
    CServerListGump* list = FrontEnd::state().serverList;
    if (!list)
        return;
    list->visible = false;
    list->SelectServer(list->okServerId);
}

void ServerListLastServer(CGump*)
{
    CServerListGump* list = FrontEnd::state().serverList;
    if (!list)
        return;
    list->visible = false;
    if (FirstWithId(list->defaultServerId))
        list->SelectServer(list->defaultServerId);
}

void ServerListBack(CGump*)
{
    FrontEnd::State& s = FrontEnd::state();
    CServerListGump* list = s.serverList;
    if (!list)
        return;
    list->visible = false;
    s.serverList = nullptr;
    // The running action belongs to a button of this very screen, so the screen may not be
    // destroyed until the call has returned. Its state pointer is cleared first, so the menu
    // rebuild no longer finds the old screen there.
    CGumpManager::DeleteLater(list);
    FrontEnd::RebuildMainMenu();
    // The login server's connection stays for the next submit, but back at the main menu its
    // loss is no longer news: a drop must not put "Connection lost" over the fresh menu.
    ConnectionManager::state().watchFlag = false;
    LoginState::state().gameServerFlag = false;
}
