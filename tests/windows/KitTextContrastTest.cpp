// The demo installation's texts stand out from what they are written on: for each text that the
// client writes in a fixed font and hue onto a fixed piece of art, the colour of its strokes and
// every ground the art's rows show differ at least three to one. The grounds are the commonest
// colour of each row of the art, so a band across a frame's centre counts as a ground of its own.
#include "WindowFixture.h"

#include "datakit/ScrollWindowArt.h"
#include "frontend/OptionItem.h"
#include "gumps/GumpDraw.h"
#include "render/Contrast.h"
#include "render/FontManager.h"
#include "windows/AbilityBookGump.h"
#include "windows/JournalLayout.h"
#include "windows/SkillGump.h"
#include "windows/SpellbookGump.h"
#include "windows/TextGump.h"

#include <set>
#include <string>
#include <vector>

namespace {

// The hue the demo shard speaks in, as its speech messages carry it.
constexpr int DEMO_SPEECH_HUE = 0x22;

// An 8-bit text in a bitmap font and hue, or (font -1) a Unicode text in one colour: the colour
// the journal gives a hue's lines, or `colour` when the hue is -1.
struct InkCase {
    const char* name;
    int font;
    int hue;
    const char* text;
    std::vector<int> grounds;
    uint16_t colour = 0;
};

std::ostream& operator<<(std::ostream& out, const InkCase& c)
{
    return out << c.name;
}

class KitTextContrast : public WindowFixture, public ::testing::WithParamInterface<InkCase> {};

render::Bitmap16 Drawn(const InkCase& c, int hue)
{
    render::Bitmap16 drawn(300, 40);
    render::FontManager::Drawstring(2, 30, c.font, hue, c.text, drawn.pixels.data(), drawn.width,
                                    render::Rect{0, 0, drawn.width, drawn.height});
    return drawn;
}

// The strokes' colour: the commonest colour of the pixels the hue colours. Soft edges are fewer,
// and the drop shadows and outlines some fonts carry keep their own colour in every hue.
uint16_t StrokeOf(const InkCase& c)
{
    if (c.font < 0)
        return c.hue < 0 ? c.colour : uint16_t(GumpHueColour(c.hue, 0) & 0x7FFF);
    const render::Bitmap16 hued = Drawn(c, c.hue), own = Drawn(c, 0);
    std::vector<uint16_t> body;
    for (size_t i = 0; i < hued.pixels.size(); ++i)
        if (hued.pixels[i] && hued.pixels[i] != own.pixels[i])
            body.push_back(hued.pixels[i]);
    const std::vector<uint16_t> colours = rendertest::CommonestColours(body, 1);
    return colours.empty() ? uint16_t(0) : colours[0];
}

// The commonest colour of each row of an art piece, but for the rows of its edges, which no text
// stands on: three rows, or on the scroll the rows of its rolls, above and below every text.
std::set<uint16_t> GroundsOf(int art)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    std::set<uint16_t> grounds;
    if (w * h == 0)
        return grounds;
    render::Bitmap16 picture(static_cast<uint16_t>(w), static_cast<uint16_t>(h));
    ArtToBitmap(art, 0, 0, picture);
    using Scroll = datakit::ScrollArtIds;
    const int edge = art >= Scroll::SCROLL && art <= Scroll::SCROLL + 2 ? Scroll::ROLL_ROWS : 3;
    for (int y = h > 2 * edge ? edge : 0; y < (h > 2 * edge ? h - edge : h); ++y) {
        const auto row = picture.pixels.begin() + y * picture.width;
        const std::vector<uint16_t> commonest = rendertest::CommonestColours({row, row + w}, 1, true);
        if (!commonest.empty())
            grounds.insert(commonest[0]);
    }
    return grounds;
}

TEST_P(KitTextContrast, StrokesStandOutFromEveryGround)
{
    const InkCase& c = GetParam();
    const uint16_t ink = StrokeOf(c);
    ASSERT_NE(ink, 0) << "the text drew nothing in its hue";
    for (int art : c.grounds) {
        const std::set<uint16_t> grounds = GroundsOf(art);
        ASSERT_FALSE(grounds.empty()) << "art " << art;
        for (uint16_t ground : grounds)
            EXPECT_GE(rendertest::Contrast(ink, ground), 3.0)
                << std::hex << ink << " on " << ground << std::dec << " of art " << art << ": "
                << rendertest::Contrast(ink, ground);
    }
}

// The centre of the frame of the character selection, its dialogs, the profession window and the
// options; the centre of the fields that hold the character names; the journal's and the tips'
// scroll.
constexpr int FRAME_CENTRE = 2604, FIELD_CENTRE = 3004;
const std::vector<int> SCROLL{CTextGump::BACKGROUND_ART, CTextGump::BACKGROUND_ART + 1,
                              CTextGump::BACKGROUND_ART + 2};
const std::vector<int> SPELLBOOKS{CSpellbookGump::OpenArt(1), CSpellbookGump::OpenArt(2),
                                  CSpellbookGump::OpenArt(3)};
const std::vector<int> SKILLS{CSkillGump::BACKGROUND_ART, CSkillGump::BACKGROUND_ART + 1,
                              CSkillGump::BACKGROUND_ART + 2};

// The ability book and the tips' "Don't show again" write in the spellbook's list font and hue.
INSTANTIATE_TEST_SUITE_P(
    Texts, KitTextContrast,
    ::testing::Values(
        InkCase{"spell_names", CSpellbookGump::LIST_FONT, CSpellbookGump::LIST_HUE, "Magic Arrow",
                SPELLBOOKS},
        InkCase{"ability_names",
                CSpellbookGump::LIST_FONT,
                CSpellbookGump::LIST_HUE,
                "Armor Ignore",
                {CAbilityBookGump::OPEN_ART}},
        InkCase{"skill_names", CSkillGump::SKILL_FONT, CSkillGump::SKILL_HUE, "Animal Lore", SKILLS},
        InkCase{"tips_toggle", CSpellbookGump::LIST_FONT, CSpellbookGump::LIST_HUE, "Don't show again",
                SCROLL},
        InkCase{"journal_look", JournalLayout::FONT, DEMO_SPEECH_HUE, "You see: the town board", SCROLL},
        InkCase{"journal_speech", -1, DEMO_SPEECH_HUE, "", SCROLL},
        InkCase{"character_name", 5, 902, "Alda", {FIELD_CENTRE}},
        InkCase{"chosen_character", 5, 35, "Alda", {FIELD_CENTRE}},
        InkCase{"hovered_character", 5, 696, "Alda", {FIELD_CENTRE}},
        InkCase{"selection_title", 2, 847, "Character Selection", {FRAME_CENTRE}},
        InkCase{"delete_question", 2, 902, "Permanently delete Alda?", {FRAME_CENTRE}},
        InkCase{"profession_statistics", 1, 1, "Strength", {FRAME_CENTRE}},
        InkCase{"options_text", -1, -1, "", {FRAME_CENTRE}, OptionItem::TEXT_COLOUR}),
    [](const ::testing::TestParamInfo<InkCase>& info) { return std::string(info.param.name); });

} // namespace
