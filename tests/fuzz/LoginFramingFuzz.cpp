// Login-phase input from a server: raw messages cut by the length table and dispatched.
#include "fuzz/StreamFeed.h"

namespace fuzz_login_framing {

// Feeds the input to the shared stream driver; the seeds are sample messages behind a stream
// header, singly and all in one run.
int TestOneInput(const uint8_t* data, size_t size)
{
    fuzz::FeedStream(data, size, false, nullptr);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const auto messages = fuzz::SampleMessages();
    fuzz::Bytes all = fuzz::StreamHeader(1, 3000);
    for (size_t i = 0; i < messages.size(); ++i) {
        // Only one message in sixteen becomes a seed of its own, while all go into the joint one;
        // message 16 gets header arguments 0 and 2.
        fuzz::Bytes one = fuzz::StreamHeader(static_cast<uint8_t>(i & 1), static_cast<uint16_t>(1 + i % 5));
        one.insert(one.end(), messages[i].begin(), messages[i].end());
        if (i % 16 == 0)
            seeds.add("id" + std::to_string(i), one);
        all.insert(all.end(), messages[i].begin(), messages[i].end());
    }
    seeds.add("all", all);
}

const fuzz::Target target("login_framing", TestOneInput, WriteSeeds);

} // namespace fuzz_login_framing
