// The version overlay "verdata.ksd": its entry table indexed, the animated-art, hue and font
// blocks parsed and applied to the loaded tables through the shell's own services, as the running
// client applies them, and every entry it keeps checked to lie inside the file.
#include "app/ShellOverlayServices.h"
#include "datafiles/DataFileTable.h"
#include "datafiles/VersionOverlay.h"
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz_version_overlay {

int TestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = fuzz::ScratchFolder() + "/verdata.ksd";
    fuzz::WriteFile(path, data, size);
    static ShellOverlayServices tables;
    VersionOverlay::SetServices(&tables);
    VersionOverlay overlay;
    const bool loaded = overlay.load(path);
    VersionOverlay::SetServices(nullptr);
    if (!loaded)
        return 0;
    // Every entry the table names: what find returns must lie inside the mapped file.
    for (size_t at = 4; at + 20 <= size; at += 20) {
        const OverlayEntry* e = overlay.find(ReadLE32(data + at), ReadLE32(data + at + 4));
        if (!e)
            continue;
        if (e->offset < 0 || e->length < 0 ||
            static_cast<size_t>(e->offset) + static_cast<size_t>(e->length) > size) {
            std::fprintf(stderr, "overlay entry %d+%d outside a file of %zu bytes\n", e->offset, e->length,
                         size);
            std::abort();
        }
    }
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("demo", datakit::DemoInstallationFiles().overlayBytes());
}

const fuzz::Target target("version_overlay", TestOneInput, WriteSeeds);

} // namespace fuzz_version_overlay
