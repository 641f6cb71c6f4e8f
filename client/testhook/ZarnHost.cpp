/*
 * Chooses the server that polls and events reach and keeps it in one process-wide state. Load
 * drops what an earlier Load left, reads the switch and ends with a started server or the inert
 * one in place. Only a server from a factory that succeeded is remembered as owned, and Unload
 * releases just that one. The two setters take effect at the next Load.
 */
#include "testhook/ZarnHost.h"

#include "testhook/ZarnHandles.h"
#include "testhook/ZarnSocketServer.h"
#include "testhook/ZarnStubTable.h"

#include <cstring>

namespace zarnhost {

struct State {
    ZarnHost host;
    platform::EnvLookup env;
    ZarnHost::Factory factory = nullptr;
    // The server a successful factory stored, released at Unload.
    ZarnServer* owned = nullptr;
};

State& state()
{
    static State s;
    return s;
}

ZarnServer* Inert()
{
    // Lives until the process ends: a post made during teardown still finds it.
    static NullZarnServer* server = new NullZarnServer;
    return server;
}

} // namespace zarnhost

int32_t NullZarnServer::QueryInterface(const void*, void** out)
{
    if (out)
        *out = nullptr;
    return E_NOINTERFACE_CODE;
}

uint32_t NullZarnServer::AddRef()
{
    return __atomic_add_fetch(&m_count, 1, __ATOMIC_SEQ_CST);
}

uint32_t NullZarnServer::Release()
{
    const uint32_t count = __atomic_sub_fetch(&m_count, 1, __ATOMIC_SEQ_CST);
    if (count == 0)
        delete this;
    return count;
}

void ZarnHost::SetEnvironment(const platform::EnvLookup& env)
{
    zarnhost::state().env = env;
}

void ZarnHost::SetFactory(Factory factory)
{
    zarnhost::state().factory = factory;
}

bool ZarnHost::Load()
{
    zarnhost::State& s = zarnhost::state();
    // An earlier Load's server is released first, so loading twice does not leak it.
    Unload();
    s.host.library = nullptr;
    const platform::EnvLookup env = s.env ? s.env : platform::ProcessEnvironment();
    const char* wanted = env("VT_AUTOMATION");
    if (!wanted || std::strcmp(wanted, "1") != 0) {
        s.host.server = zarnhost::Inert();
        return true;
    }
    // Cleared so that a factory which returns true but stores nothing counts as failed.
    s.host.server = nullptr;
    const Factory factory = s.factory ? s.factory : CreateZarnSocketServer;
    if (factory(s.host) && s.host.server) {
        s.owned = s.host.server;
        s.host.server->RegisterStubs(ZarnStubTable());
        return true;
    }
    // Whatever a failed factory stored is dropped without a release.
    s.host.server = zarnhost::Inert();
    return false;
}

ZarnServer* ZarnHost::GetServer()
{
    ZarnServer* server = zarnhost::state().host.server;
    return server ? server : zarnhost::Inert();
}

void ZarnHost::Poll()
{
    GetServer()->Poll();
}

bool ZarnHost::Busy()
{
    const auto* server = dynamic_cast<const ZarnSocketServer*>(GetServer());
    return server && server->Busy();
}

void ZarnHost::Unload()
{
    zarnhost::State& s = zarnhost::state();
    ZarnServer* owned = s.owned;
    // Both pointers are cleared before the release, so a call to GetServer from the server's own
    // teardown gets the inert one.
    s.owned = nullptr;
    s.host.server = nullptr;
    if (owned)
        owned->Release();
    ZarnHandles::Detach();
}
