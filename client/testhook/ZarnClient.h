// What the automation hook asks of the layers above it (the front end, the game windows, the
// shell): the shell installs its implementation at start-up; the base answers "nothing there",
// so the hook runs alone in tests and a row whose target is missing refuses.
#pragma once

#include "core/ServiceSlot.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CGump;
class CObj;

class ZarnClientServices {
public:
    virtual ~ZarnClientServices() = default;

    // The player's macro list: its length, the identity of a macro (stable while the list is
    // not replaced) and its number of actions.
    virtual size_t macroCount() { return 0; }
    virtual const void* macroAt(size_t /*index*/) { return nullptr; }
    virtual size_t macroActionCount(size_t /*index*/) { return 0; }

    // The rows whose targets live above the hook. Each answers false when its target is missing
    // or the window is not of the kind it needs; the call is then refused.
    virtual bool inWorld(int32_t& /*out*/) { return false; }
    // Ends the process at once with the code, through the platform (recorded headless).
    virtual bool exitProcess(int /*code*/) { return false; }
    virtual bool requestOwnPaperdoll() { return false; }
    virtual bool setWarMode(int /*mode*/) { return false; }
    virtual bool endTargeting() { return false; }
    virtual bool playerName(std::string& /*out*/) { return false; }
    virtual bool mobileAttribute(CObj* /*mobile*/, int /*index*/, int32_t& /*out*/) { return false; }
    virtual bool sendDoubleClick(CObj* /*object*/) { return false; }
    virtual bool dropOnMobile(CObj* /*object*/, uint32_t /*mobileSerial*/) { return false; }
    virtual bool createCharacter(CGump* /*startingCity*/) { return false; }
    virtual bool scrollChat(CGump* /*chat*/, int /*a*/, int /*b*/) { return false; }
    virtual bool selectServer(CGump* /*serverList*/, int /*serverId*/) { return false; }
    virtual bool serverId(CGump* /*serverList*/, int /*row*/, int32_t& /*out*/) { return false; }
    virtual bool setCredentials(CGump* /*accountLogin*/, const std::string& /*account*/,
                                const std::string& /*password*/)
    {
        return false;
    }
    // 0 the server list, 1 the account login, 2 the profession window; null when not open.
    virtual CGump* frontEndWindow(int /*which*/) { return nullptr; }
    // A macro's field: 0 virtual key, 1 key in key-message form, 2 ctrl, 3 alt, 4 shift, 5 number
    // of actions; an action's: 0 kind, 1 first number, 2 second, 3 third; its text as UTF-8.
    virtual bool macroField(size_t /*macro*/, int /*field*/, int32_t& /*out*/) { return false; }
    virtual bool actionField(size_t /*macro*/, size_t /*action*/, int /*field*/, int32_t& /*out*/)
    {
        return false;
    }
    virtual bool actionText(size_t /*macro*/, size_t /*action*/, std::string& /*utf8*/) { return false; }
    virtual bool serializeMacros() { return false; }
    virtual bool selectOptionsTab(CGump* /*options*/, int /*tab*/) { return false; }
    virtual bool currentSong(int& /*song*/) { return false; }
    virtual bool castSpell(int /*spell*/, uint32_t /*bookSerial*/) { return false; }
};

namespace ZarnClient {

struct State {
    ServiceSlot<ZarnClientServices> services;
};
State& state();

// Null restores the base.
void SetServices(ZarnClientServices* services);
ZarnClientServices& Services();

} // namespace ZarnClient
