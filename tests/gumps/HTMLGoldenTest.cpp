// Rich text on the desktop: an HTML sheet (headings, alignment, links, a selection, a caret, an
// outlined line and a cut line), a framed HTML box with its scroll bar, a tooltip, and the Unicode
// notice box, each compared with its golden image.
#include "GumpFixture.h"
#include "render/GoldenImage.h"

#include "core/Random.h"
#include "gumps/HTMLBox.h"
#include "gumps/HTMLDocument.h"
#include "gumps/TooltipGump.h"
#include "gumps/UnicodeYesNoGump.h"

namespace {

// A window whose picture is drawn by HTML documents, each into its own band.
class SheetGump : public CGump {
public:
    SheetGump(int x, int y, int w, int h) : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        bitmap = MakeFrame(0, w, h);
    }
    void Band(const char16_t* text, uint32_t flags, int top, int bottom, int anchor, int end)
    {
        HTMLDocument doc(text, flags, 0x7FFF);
        const render::Rect clip{0, top, width, bottom};
        doc.Render(bitmap->pixels.data(), width, height, &clip, 0, anchor, end, true);
    }
    bool IsTransparent() override { return false; }
    render::Bitmap16* bitmap = nullptr;
};

class HTMLGolden : public GumpFixture {
protected:
    void fillWorld()
    {
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shell.at(x, y) = render::MakePixel(4 + (x / 32) % 4, 6, 8 + (y / 24) % 4);
    }
    ::testing::AssertionResult matches(const std::string& name)
    {
        return rendertest::PresentedFrameMatches(
            shell, [&] { drawFrame(); }, name, "gumps/golden");
    }
};

TEST_F(HTMLGolden, ASheetABoxAndATooltip)
{
    SeedRandom(4242);
    fillWorld();
    auto* sheet = new SheetGump(10, 10, 300, 240);
    CGumpManager::AddGump(sheet, nullptr);
    sheet->Band(
        u"<BODY BGCOLOR=NAVY LEFTMARGIN=4 RIGHTMARGIN=4><H1>Heading one</H1><H3>A third heading</H3>"
        u"<CENTER>a centred line</CENTER><P ALIGN=RIGHT>on the right</P><P ALIGN=LEFT>plain <B>bold</B> "
        u"<I>italic</I> <U>under</U> <A HREF=\"http://example.test\">a link</A> and "
        u"<BASEFONT COLOR=YELLOW>yellow words that wrap at the edge of the sheet</BASEFONT>",
        0, 0, 160, 20, 40);
    sheet->Band(u"<BODY BGCOLOR=TEAL>an outlined line", 0x8000, 160, 180, -1, -1);
    sheet->Band(u"<BODY BGCOLOR=PURPLE>a line far too long to fit, cut with three dots at its end", 0x10, 180,
                200, -1, -1);
    sheet->Band(u"<BODY BGCOLOR=GRAY>caret after the fourth: abcd", 0, 200, 240, 27, 27);

    auto* owner = new CGump(330, 20, nullptr, nullptr, 1, 290, 170);
    CGumpManager::AddGump(owner, nullptr);
    auto* box = new HTMLBox(owner, 1, 0, 0, true);
    box->SetRect(0, 0, 280, 150);
    std::u16string text = u"<H2>Framed box</H2>";
    for (int i = 1; i <= 12; ++i)
        text += u"line " + std::u16string(1, char16_t('0' + i % 10)) + u" of a text longer than the box<BR>";
    // Dark, as the client's framed boxes write: the frame's ground is light.
    box->SetText(text, 1);
    box->ScrollStep(1, nullptr);

    auto* tip = new TooltipGump(340, 250, u"A tooltip that names what lies under the pointer");
    (void)tip;
    EXPECT_TRUE(matches("html_sheet_555"));
}

TEST_F(HTMLGolden, TheUnicodeNoticeBoxOpensCentred)
{
    SeedRandom(77);
    fillWorld();
    auto* notice =
        new CUnicodeYesNoGump(u"<CENTER><B>Notice</B></CENTER><BR>The realm restarts at noon. Every "
                              u"house stays as it is.<BR><BR><A HREF=\"http://example.test\">more</A>",
                              CloseGumpCallback, nullptr);
    CGumpManager::AddGump(notice, nullptr);
    EXPECT_EQ(notice->x, 120);
    EXPECT_EQ(notice->y, 90);
    EXPECT_TRUE(matches("unicode_yesno_555"));
}

} // namespace
