// The demo world with the recording peer in the hook and the shell's own game-window services
// installed: what a window or handler posts is read back as the peer reads it (handles for
// references).
#pragma once

#include "testhook/RecordingServer.h"
#include "windows/WindowFixture.h"

#include "app/AppAutomation.h"
#include "testhook/ZarnHandles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace zarn_posts {

// One post as the peer reads it.
struct Post {
    int code;
    std::string format;
    std::vector<int64_t> integers;
    std::vector<std::string> texts;
    bool operator==(const Post&) const = default;
};

inline void PrintTo(const Post& p, std::ostream* os)
{
    *os << p.code << " \"" << p.format << "\" {";
    for (int64_t i : p.integers)
        *os << i << ",";
    *os << "} {";
    for (const std::string& t : p.texts)
        *os << '"' << t << "\",";
    *os << "}";
}

class PosterFixture : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        GameWindows::SetServices(&gameWindows);
    }

    // Every post since the server was last cleared, in order.
    static std::vector<Post> Posted()
    {
        std::vector<Post> out;
        for (const RecordedEvent& e : RecordingHost::Server().events)
            out.push_back({e.code, e.format, e.integers, e.texts});
        return out;
    }
    // Only the posts of one code.
    static std::vector<Post> Posted(int code)
    {
        std::vector<Post> out;
        for (const Post& p : Posted())
            if (p.code == code)
                out.push_back(p);
        return out;
    }

    static int64_t Window(const CGump* g) { return ZarnHandles::ForWindow(g); }
    static int64_t Object(const CObj* o) { return ZarnHandles::ForObject(o); }

    RecordingHost host;
    AppGameWindowServices gameWindows;
};

} // namespace zarn_posts
