// The server list screen: one row per game server of the login server's list with its name, ping
// time and packet loss, the best server marked by each sort key, the last server remembered as the
// default, and on a choice the select-server message. The ping thread only raises the pinger's
// refresh mark; the screen takes it when it draws, and from the first mark on it refills its rows
// at every draw, on the main thread.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/ShardPinger.h"

#include <string>

class CButtonGump;
class CScrollChoiceGump;

// The pinger's figures for a row of the server table; false when it has none. The pinger numbers
// only the servers with a name, in table order.
bool ServerPingRecord(size_t server, ShardPinger::Server& out);

// The rows of a three-column choice list from the server table in the list's sort order, with the
// pinger's figures: average time and loss, "-" where nothing is known. True when a row now shows
// something else than before; the caller repaints.
bool FillServerRows(CScrollChoiceGump& list);

class CServerListGump : public CGump {
public:
    CServerListGump();
    ~CServerListGump() override;

    void SelectServer(int serverId);
    // The server id stored at a row of the server table, -1 outside it.
    int GetServerId(int index) const;
    void Refill();

    void Draw(const render::Rect& dirty) override;
    bool HitTest(int x, int y) override;
    void OnKey(int key) override;
    void OnEnter() override;
    bool IsGameAreaRelative() override { return true; }

    // Set once the pinger has first marked new figures; from then on every draw refills.
    bool refill = false;
    int okServerId = 0;
    std::string defaultServerName;
    int defaultServerId = 0;
    KeptPtr<CButtonGump> okArrow;
    KeptPtr<CButtonGump> backArrow;
    KeptPtr<CButtonGump> lastServerButton;
    KeptPtr<CScrollChoiceGump> choiceList;
};

void ServerListAccept(CGump*);
void ServerListLastServer(CGump*);
void ServerListBack(CGump*);
