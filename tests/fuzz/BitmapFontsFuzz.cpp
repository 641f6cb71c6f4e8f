// The bitmap fonts from the bytes of "fonts.ksd", then a text measured, wrapped and drawn with
// every font the bytes held.
#include "datakit/InstallationFiles.h"
#include "fuzz/FuzzSupport.h"
#include "render/FontManager.h"

#include <algorithm>
#include <vector>

namespace fuzz_bitmap_fonts {

int TestOneInput(const uint8_t* data, size_t size)
{
    using render::FontManager;
    static std::vector<render::Pixel> screen(64 * 48);
    fuzz::InputReader in(data, size);
    std::string text(in.take(in.byte() % 64));
    text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
    FontManager::shutdown();
    FontManager::LoadFontsFromBytes(in.rest(), in.remaining());
    const render::Rect clip{0, 0, 64, 48};
    for (int font = 0; font < FontManager::MAX_FONTS; ++font) {
        if (!FontManager::FontExists(font))
            continue;
        int w = 0, h = 0, a = 0;
        FontManager::CalcInfo(font, text.c_str(), &w, &h, &a);
        FontManager::CalcInfoWrap(font, text.c_str(), 30, &w, &h, &a, 4);
        FontManager::Drawstring(-3, 10, font, 0, text.c_str(), screen.data(), 64, clip);
        FontManager::DrawstringBuf(2, -5, font, 3, text.c_str(), 40, screen.data(), 64, clip, 2, 0, true);
        FontManager::DrawStringBufEllips(5, 40, font, 0, text.c_str(), screen.data(), 64, clip);
        FontManager::GetCharsInBox(font, text.c_str(), 30, 20, 20);
    }
    FontManager::shutdown();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const datakit::InstallationFiles& kit = datakit::DemoInstallationFiles();
    const fuzz::Bytes& file = kit.files().at("fonts.ksd");
    const std::string text = "Hello, world! A line long enough to wrap.";
    fuzz::Bytes b{static_cast<uint8_t>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    // The first font only: the whole file is large, and the rest repeats the same layout.
    b.insert(b.end(), file.begin(), file.begin() + std::min<ptrdiff_t>(file.size(), 6000));
    seeds.add("fonts", b);
}

const fuzz::Target target("bitmap_fonts", TestOneInput, WriteSeeds);

} // namespace fuzz_bitmap_fonts
