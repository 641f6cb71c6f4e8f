// An HTML text read into a document with any flags, then drawn into a small clipped buffer,
// measured, hit-tested and clicked.
#include "datakit/FontEncoders.h"
#include "fuzz/FuzzSupport.h"
#include "gumps/HTMLDocument.h"
#include "render/UnicodeFont.h"

#include <vector>

namespace fuzz_html {

// Parses arbitrary markup and runs the result through drawing, measuring, hit-testing and link
// clicks; no result is compared, so only a failure inside those calls shows. Six header bytes give
// the flags, width, scroll and two selection positions, and the rest is the text in 16-bit units.
// The font slots are shared state that outlasts a run, so they are filled before the document is
// built and emptied after its last use.
int TestOneInput(const uint8_t* data, size_t size)
{
    using namespace render;
    // Static, so the glyphs are encoded once and the bytes given to the font slots outlive each
    // run.
    static const std::vector<uint8_t> font = datakit::EncodeUnicodeFont(datakit::SyntheticUnicodeGlyphs(3));
    static std::vector<Pixel> screen(64 * 48);
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, font.data(), font.size());
    fuzz::InputReader in(data, size);
    const uint32_t flags = in.u16();
    const int width = 1 + in.byte() % 80;
    const int scroll = in.byte() % 40;
    // Both range from -2 to 253, so negative positions and ones past the end of a short text are
    // tried too.
    const int anchor = static_cast<int>(in.byte()) - 2, selEnd = static_cast<int>(in.byte()) - 2;
    std::u16string text;
    // An odd last byte is left unread.
    while (in.remaining() >= 2)
        text.push_back(in.u16());
    HTMLDocument doc(text, flags, 0x7FFF);
    const Rect clip{3, 2, 60, 40};
    doc.Render(screen.data(), 64, 48, &clip, scroll, anchor, selEnd, (flags & 0x200) != 0);
    int w = 0, h = 0;
    doc.Measure(width, &w, &h, 0, 0, false);
    doc.Measure(width, &w, &h, 5, 3, true);
    const Rect box{2, 2, 2 + width, 48};
    doc.CharIndexAt(width / 2, 20, &box, scroll);
    int x = 0, y = 0;
    doc.CaretPos(anchor, &x, &y, &box, scroll);
    std::u16string address;
    for (int py = 0; py < 48; py += 6)
        doc.ActivateLink(10, py, address);
    for (int i = 0; i < UNICODE_FONTS; ++i)
        UnicodeSetFontData(i, nullptr, 0);
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const char* texts[] = {
        ("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY TEXT=red LEFTMARGIN=4>a <B>b</B> <A "
         "HREF=\"#x\">c</A></BODY>"),
        "<CENTER>c</CENTER><P ALIGN=RIGHT>r</P><BQ>q</BQ><BR>x",
        "<BASEFONT SIZE=2 COLOR=#FF0000>s<H1>h</H1></BASEFONT>",
        "<A NAME=\"x\">n</A><A HREF=\"?Topic3\" INT>t</A> a\\<b",
        "long words wrap at blanks and the line ends in dots",
    };
    // Paired with texts by index, so the two arrays must keep the same length.
    const uint16_t flags[] = {0x0000, 0x0000, 0x0100, 0x8000, 0x0010};
    for (size_t i = 0; i < sizeof(texts) / sizeof(texts[0]); ++i) {
        fuzz::Bytes b;
        fuzz::PutLE16(b, flags[i]);
        // Read back as width 41 (1 + 40 % 80), scroll 0, anchor 1 and selection end 6.
        b.insert(b.end(), {40, 0, 3, 8});
        for (const char* c = texts[i]; *c; ++c)
            fuzz::PutLE16(b, static_cast<uint8_t>(*c));
        seeds.add("html" + std::to_string(i), b);
    }
}

const fuzz::Target target("html", TestOneInput, WriteSeeds);

} // namespace fuzz_html
