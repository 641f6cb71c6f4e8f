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
    virtual size_t macroCount() = 0;
    virtual const void* macroAt(size_t /*index*/) = 0;
    virtual size_t macroActionCount(size_t /*index*/) = 0;

    // The rows whose targets live above the hook. Each answers false when its target is missing
    // or the window is not of the kind it needs; the call is then refused.
    virtual bool inWorld(int32_t& /*out*/) = 0;
    // Ends the process at once with the code, without the exit handlers, through the platform
    // (recorded headless).
    virtual bool exitProcess(int /*code*/) = 0;
    virtual bool requestOwnPaperdoll() = 0;
    virtual bool setWarMode(int /*mode*/) = 0;
    virtual bool endTargeting() = 0;
    virtual bool playerName(std::string& /*out*/) = 0;
    virtual bool mobileAttribute(CObj* /*mobile*/, int /*index*/, int32_t& /*out*/) = 0;
    virtual bool sendDoubleClick(CObj* /*object*/) = 0;
    virtual bool createCharacter(CGump* /*startingCity*/) = 0;
    virtual bool scrollChat(CGump* /*chat*/, int /*a*/, int /*b*/) = 0;
    virtual bool selectServer(CGump* /*serverList*/, int /*serverId*/) = 0;
    virtual bool serverId(CGump* /*serverList*/, int /*row*/, int32_t& /*out*/) = 0;
    virtual bool setCredentials(CGump* /*accountLogin*/, const std::string& /*account*/,
                                const std::string& /*password*/) = 0;
    // 0 the server list, 1 the account login, 2 the profession window; null when not open.
    virtual CGump* frontEndWindow(int /*which*/) = 0;
    // A macro's field: 0 virtual key, 1 key in key-message form, 2 ctrl, 3 alt, 4 shift, 5 number
    // of actions; an action's: 0 kind, 1 first number, 2 second, 3 third; its text as it is kept.
    virtual bool macroField(size_t /*macro*/, int /*field*/, int32_t& /*out*/) = 0;
    virtual bool actionField(size_t /*macro*/, size_t /*action*/, int /*field*/, int32_t& /*out*/) = 0;
    virtual bool actionText(size_t /*macro*/, size_t /*action*/, std::u16string& /*text*/) = 0;
    virtual bool serializeMacros() = 0;
    virtual bool selectOptionsTab(CGump* /*options*/, int /*tab*/) = 0;
    virtual bool currentSong(int& /*song*/) = 0;
    virtual bool castSpell(int /*spell*/, uint32_t /*bookSerial*/) = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullZarnClientServices : public ZarnClientServices {
public:
    size_t macroCount() override { return 0; }
    const void* macroAt(size_t /*index*/) override { return nullptr; }
    size_t macroActionCount(size_t /*index*/) override { return 0; }
    bool inWorld(int32_t& /*out*/) override { return false; }
    bool exitProcess(int /*code*/) override { return false; }
    bool requestOwnPaperdoll() override { return false; }
    bool setWarMode(int /*mode*/) override { return false; }
    bool endTargeting() override { return false; }
    bool playerName(std::string& /*out*/) override { return false; }
    bool mobileAttribute(CObj* /*mobile*/, int /*index*/, int32_t& /*out*/) override { return false; }
    bool sendDoubleClick(CObj* /*object*/) override { return false; }
    bool createCharacter(CGump* /*startingCity*/) override { return false; }
    bool scrollChat(CGump* /*chat*/, int /*a*/, int /*b*/) override { return false; }
    bool selectServer(CGump* /*serverList*/, int /*serverId*/) override { return false; }
    bool serverId(CGump* /*serverList*/, int /*row*/, int32_t& /*out*/) override { return false; }
    bool setCredentials(CGump* /*accountLogin*/, const std::string& /*account*/,
                        const std::string& /*password*/) override
    {
        return false;
    }
    CGump* frontEndWindow(int /*which*/) override { return nullptr; }
    bool macroField(size_t /*macro*/, int /*field*/, int32_t& /*out*/) override { return false; }
    bool actionField(size_t /*macro*/, size_t /*action*/, int /*field*/, int32_t& /*out*/) override
    {
        return false;
    }
    bool actionText(size_t /*macro*/, size_t /*action*/, std::u16string& /*text*/) override { return false; }
    bool serializeMacros() override { return false; }
    bool selectOptionsTab(CGump* /*options*/, int /*tab*/) override { return false; }
    bool currentSong(int& /*song*/) override { return false; }
    bool castSpell(int /*spell*/, uint32_t /*bookSerial*/) override { return false; }
};

namespace ZarnClient {

struct State {
    ServiceSlot<ZarnClientServices, NullZarnClientServices> services;
};
State& state();

// Null restores the base.
void SetServices(ZarnClientServices* services);
ZarnClientServices& Services();

} // namespace ZarnClient
