// The HTML engine against the plain Unicode text drawer: Render and Measure of a styled page
// (headings, bold and italic words, a link, a centred line) beside UnicodeDrawStringWrap of the
// same visible text into the same 400 x 300 buffer. The ratio is what the markup costs.
#include "datakit/FontEncoders.h"
#include "gumps/HTMLDocument.h"
#include "render/UnicodeFont.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int W = 400, H = 300;

struct Fonts {
    Fonts() : data(datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(1)))
    {
        for (int i = 0; i < render::UNICODE_FONTS; ++i)
            render::UnicodeSetFontData(i, data.data(), data.size());
    }
    ~Fonts()
    {
        for (int i = 0; i < render::UNICODE_FONTS; ++i)
            render::UnicodeSetFontData(i, nullptr, 0);
    }
    std::vector<uint8_t> data;
};

const char16_t* SENTENCE = u"The quick traveller crossed the bridge at dawn and paid the toll in silver. ";

std::u16string Markup()
{
    std::u16string page = u"<H1>Town notice</H1><BR><CENTER>read and remember</CENTER>";
    for (int i = 0; i < 8; ++i)
        page += u"<B>Item</B> <I>" + std::u16string(SENTENCE) +
                u"</I><A HREF=\"http://example.test\">more</A><BR>";
    return page;
}

std::u16string Plain()
{
    std::u16string page = u"Town notice read and remember ";
    for (int i = 0; i < 8; ++i)
        page += u"Item " + std::u16string(SENTENCE) + u"more ";
    return page;
}

void BM_HTMLRender(benchmark::State& state)
{
    Fonts fonts;
    HTMLDocument doc(Markup(), 0, 0x7FFF);
    std::vector<uint16_t> pixels(size_t(W) * H);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.Render(pixels.data(), W, H, nullptr, 0, -1, -1, true));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HTMLRender);

void BM_HTMLMeasure(benchmark::State& state)
{
    Fonts fonts;
    HTMLDocument doc(Markup(), 0, 0x7FFF);
    int w = 0, h = 0;
    for (auto _ : state) {
        doc.Measure(W, &w, &h, 0, 0, false);
        benchmark::DoNotOptimize(h);
    }
}
BENCHMARK(BM_HTMLMeasure);

// The reference: the same words drawn plain, wrapped to the same width.
void BM_UnicodePlainDraw(benchmark::State& state)
{
    Fonts fonts;
    const std::u16string text = Plain();
    std::vector<uint16_t> pixels(size_t(W) * H);
    const render::Rect clip{0, 0, W, H};
    for (auto _ : state) {
        render::UnicodeDrawStringWrap(pixels.data(), W, W, text.c_str(), 0, 0, 0x7FFF, clip, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_UnicodePlainDraw);

} // namespace
