/*
 * Checks when ZarnHost puts a real server in place and when it stays with the inert one. Load
 * looks at the environment switch first, then asks the factory, and accepts a server only if the
 * factory both stored one and returned true. TestFactory takes its orders from the shared
 * FactoryState, which the test fills before Load and reads afterwards.
 */
#include "RecordingServer.h"

#include "testhook/ZarnHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

platform::EnvLookup Switch(const char* value)
{
    // The lookup keeps the pointer and not the text, so value must outlive it, as the literals in
    // the case table do. A null value acts as an unset variable.
    return [value](const char* name) -> const char* {
        return std::string(name) == "VT_AUTOMATION" ? value : nullptr;
    };
}

// What the factory does this time, and whether it was asked.
struct FactoryCase {
    const char* name;
    const char* switchValue;
    bool stores;
    bool returns;
    bool factoryCalled;
    bool serverInUse;
    // True also when the switch is off, since leaving the hook out is not a failure; false only
    // when the factory was asked and gave no usable server.
    bool loadResult;
};

struct FactoryState {
    static FactoryState& get()
    {
        // The state outlives a single test, so the test has to reset all of it before calling
        // Load.
        static FactoryState s;
        return s;
    }
    bool stores = false, returns = false;
    int calls = 0;
    RecordingServer server;
};

bool TestFactory(ZarnHost& host)
{
    FactoryState& f = FactoryState::get();
    ++f.calls;
    // In the FalseAfterStoring case the host already holds this server when the factory fails, and
    // Load must not keep it.
    if (f.stores)
        host.server = &f.server;
    return f.returns;
}

class ZarnHostLoad : public testing::TestWithParam<FactoryCase> {
protected:
    void TearDown() override
    {
        ZarnHost::Unload();
        ZarnHost::SetFactory(nullptr);
        ZarnHost::SetEnvironment(nullptr);
    }
};

TEST_P(ZarnHostLoad, InstallsTheServerOnlyWhenTheFactoryStoredOneAndSucceeded)
{
    const FactoryCase& c = GetParam();
    FactoryState& f = FactoryState::get();
    f.stores = c.stores;
    f.returns = c.returns;
    f.calls = 0;
    // Sets the registered and polls counters back to 0, as they are compared with exact counts
    // below.
    f.server = RecordingServer();
    ZarnHost::SetEnvironment(Switch(c.switchValue));
    ZarnHost::SetFactory(TestFactory);

    EXPECT_EQ(ZarnHost::Load(), c.loadResult);
    EXPECT_EQ(f.calls, c.factoryCalled ? 1 : 0);
    ZarnServer* server = ZarnHost::GetServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server == &f.server, c.serverInUse);
    EXPECT_EQ(f.server.registered, c.serverInUse ? 1 : 0);
    EXPECT_EQ(dynamic_cast<NullZarnServer*>(server) != nullptr, !c.serverInUse);
    // The poll of every pass goes to whichever server is in place.
    ZarnHost::Poll();
    EXPECT_EQ(f.server.polls, c.serverInUse ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZarnHostLoad,
    testing::Values(FactoryCase{"NoSwitch", nullptr, true, true, false, false, true},
                    FactoryCase{"SwitchOff", "0", true, true, false, false, true},
                    FactoryCase{"SwitchOtherText", "yes", true, true, false, false, true},
                    FactoryCase{"Started", "1", true, true, true, true, true},
                    FactoryCase{"TrueWithoutServer", "1", false, true, true, false, false},
                    FactoryCase{"FalseAfterStoring", "1", true, false, true, false, false},
                    FactoryCase{"FalseWithoutServer", "1", false, false, true, false, false}),
    [](const testing::TestParamInfo<FactoryCase>& info) { return std::string(info.param.name); });

TEST(ZarnHost, AnswersWithTheInertServerBeforeLoadAndAfterUnload)
{
    ZarnHost::Unload();
    EXPECT_NE(dynamic_cast<NullZarnServer*>(ZarnHost::GetServer()), nullptr);
    ZarnHost::Poll();
}

TEST(NullZarnServer, RefusesEveryInterfaceAndCountsItsReferences)
{
    auto* server = new NullZarnServer;
    // Starts out non-null, so the null found afterwards must have been written by QueryInterface.
    void* out = server;
    EXPECT_EQ(server->QueryInterface("any", &out), ZarnServer::E_NOINTERFACE_CODE);
    EXPECT_EQ(out, nullptr);
    // A new server already counts one reference for its creator, so the first AddRef gives 2.
    EXPECT_EQ(server->AddRef(), 2u);
    EXPECT_EQ(server->Release(), 1u);
    // The last release destroys it (the sanitizer build sees a leak otherwise).
    EXPECT_EQ(server->Release(), 0u);
}

} // namespace
