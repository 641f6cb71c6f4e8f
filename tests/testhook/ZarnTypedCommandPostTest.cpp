// The server's typed command as the automation peer reads it: the message taken in over the demo
// world through the shell's own event services, and the list of its arguments posted to the peer
// for the command the peer follows (17; the others are filtered where the post is made).
#include "testhook/RecordingServer.h"
#include "windows/WindowFixture.h"

#include "net/PacketBuffer.h"
#include "net/PacketManager.h"
#include "net/TypedCommand.h"
#include "testhook/ZarnEvents.h"

#include <gtest/gtest.h>

namespace zarn_typed_command_post_test {

class ZarnTypedCommandPost : public WindowFixture {
public:
    void SetUp() override
    {
        WindowFixture::SetUp();
        PacketManager::SetHandler(0xD7, HandleTypedCommand);
    }

    RecordingHost host;
};

TEST_F(ZarnTypedCommandPost, TheFollowedCommandsArgumentsArePosted)
{
    PacketBuffer message(64);
    BuildTypedCommandArgs(message, 0x40000042, 17,
                          {TypedCommandArg::Integer(99), TypedCommandArg::Integer(7)});
    deliver(Bytes(message.Data(), message.Data() + message.Length()));
    std::vector<std::vector<int32_t>> posted;
    for (const RecordedEvent& e : RecordingHost::Server().events)
        if (e.code == ZarnEvents::TYPED_COMMAND)
            posted.push_back(e.listKinds);
    EXPECT_EQ(posted, (std::vector<std::vector<int32_t>>{{TypedArg::INTEGER, TypedArg::INTEGER}}));
}

} // namespace zarn_typed_command_post_test
