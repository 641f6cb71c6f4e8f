// The credits file "credits.dat", read from the installation as the credits button reads it: any
// bytes are text lines and directive lines (colours, fonts, songs). What loads is then shown: the
// first frames, and the last ones up to the end of the showing.
#include "app/CreditsScreen.h"
#include "datakit/CreationData.h"
#include "fuzz/FuzzSupport.h"

#include <cstdlib>
#include <string>

namespace fuzz_credits {

namespace {

// A showing that nothing interrupts: no events, no waiting, no music, and frames that go nowhere.
class QuietHost : public CreditsHost {
public:
    bool takeEvent(platform::Event&) override { return false; }
    void sleep(int) override {}
    void stopSong() override {}
    void playSong(int) override {}
    void present(const render::Bitmap16&) override {}
    void restoreMainMenuPicture() override {}
    void exitProgram(int) override { std::abort(); }
};

// Frames shown at the start and at the end of a showing: a whole one scrolls hundreds of frames.
constexpr int FRAMES = 4;

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    // Directives of one input must not colour the next.
    CreditsScreen::defaults() = CreditsScreen::Defaults();
    fuzz::WriteFile(fuzz::InstallFolder() + CreditsScreen::FILE_NAME, data, size);
    QuietHost host;
    CreditsScreen screen(host);
    if (!screen.Load())
        return 0;
    if (screen.lines.empty() || screen.songs.GetCount() > SongCycle::MAX_SONGS)
        std::abort();
    for (int i = 0; i < FRAMES && !screen.done; ++i)
        screen.Step();
    // The last line, a few pixels before it has left the top edge.
    screen.firstLine = int(screen.lines.size()) - 1;
    screen.offset = screen.lines.back().height + CreditsScreen::HEIGHT - 2;
    for (int i = 0; i < FRAMES && !screen.done; ++i)
        screen.Step();
    if (!screen.done)
        std::abort();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("demo", datakit::CreditsText());
    seeds.add("empty", "");
    seeds.add("no_line_end", "! color #8080FF\nThe last line");
    seeds.add("odd_directives",
              "!color #FF0000\n! color\n! font -3 defaultfont 99999999999 song\n\t  leading blanks\n"
              "! bogus 1 defaultcolor #00FF00 song 48 song -1\r\n\r\n! = song 2\n");
    std::string songs = "!";
    for (int i = 0; i < 40; ++i)
        songs += " song " + std::to_string(i);
    seeds.add("many_songs", songs + "\nSung\n");
    seeds.add("long_line", std::string(600, 'W') + "\n" + std::string(300, ' ') + "\n");
}

const fuzz::Target target("credits", TestOneInput, WriteSeeds, fuzz::StartDemoGumps);

} // namespace fuzz_credits
