// datakit [--no-movies] [--full-size [--seed N]] OUTDIR: writes the default demo installation, with
// its movies, into OUTDIR; with --no-movies, the installation the tests start from (the build
// writes it once per build folder for them); with --full-size, facet 0 at its real size and the
// indexes at their full counts as well (some hundred megabytes, generated from the seed in
// seconds: never committed).
#include "datakit/DemoInstallation.h"
#include "datakit/FullSizeFacet.h"
#include "datakit/MovieWriter.h"
#include "datakit/TypeFonts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: datakit [--no-movies] [--full-size [--seed N]] OUTDIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool fullSize = false;
    bool movies = true;
    uint32_t seed = datakit::FULL_SIZE_SEED;
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-movies") == 0) {
            movies = false;
        } else if (std::strcmp(argv[i], "--full-size") == 0) {
            fullSize = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long value = std::strtoul(argv[++i], &end, 0);
            if (!*argv[i] || *end || value > 0xFFFFFFFFul)
                return usage();
            seed = static_cast<uint32_t>(value);
        } else if (argv[i][0] == '-' || out) {
            return usage();
        } else {
            out = argv[i];
        }
    }
    if (!out)
        return usage();
    std::string error;
    // The start-up movies come with the demo; the tests' installations leave them out, so that a
    // started client reaches its main menu at once.
    datakit::Installation kit;
    try {
        kit = datakit::BuildDemoInstallation();
    } catch (const datakit::MissingTypeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (movies)
        datakit::AddMovieDemoData(kit);
    if (fullSize)
        datakit::AddFullSizeData(kit, seed);
    if (!kit.write(out, &error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
