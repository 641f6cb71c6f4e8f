// datakit OUTDIR: writes the default demo installation into OUTDIR.
#include "datakit/DemoInstallation.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: datakit OUTDIR\n");
        return 2;
    }
    std::string error;
    if (!datakit::BuildDemoInstallation().write(argv[1], &error)) {
        std::fprintf(stderr, "datakit: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
