// datakit OUTDIR: writes the default demo installation, with its movies, into OUTDIR.
#include "datakit/DemoInstallation.h"
#include "datakit/MovieWriter.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: datakit OUTDIR\n");
        return 2;
    }
    std::string error;
    // The start-up movies come with the demo; the tests' installations leave them out, so that a
    // started client reaches its main menu at once.
    datakit::Installation kit = datakit::BuildDemoInstallation();
    datakit::AddMovieDemoData(kit);
    if (!kit.write(argv[1], &error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
