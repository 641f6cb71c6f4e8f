// The "options" section's grammar: tab headers, rows of every kind with their keys, ranges and
// choices, the rows kept only for known options, and where a broken section stops.
#include "frontend/OptionsSection.h"

#include "config/ConfigOptions.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::u16string>;

// Builds the four entries that open a tab: the "##" mark, "#TAB" with its digit, the title and a
// description. The digit is a character and picks the slot, so '3' puts the title in tabTitles[3].
Entries Header(char digit, const char16_t* title)
{
    return {u"##", std::u16string(u"#TAB") + char16_t(digit), title, u"about it"};
}

Entries Join(std::initializer_list<Entries> parts)
{
    // The restart notice takes the first place, because the parser hands that entry back as
    // restartNotice. Without it the first "##" would stand where the notice belongs.
    Entries out{u"restart needed"};
    for (const Entries& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(OptionsSection, ReadsTabsAndRowsOfEveryKind)
{
    const OptionsSectionLayout layout = ParseOptionsSection(Join({
        Header('0', u"General"),
        {u"Music", u"#CHECKBOX %Music"},
        {u"#1049000", u"#SLIDER %SoundVol [0-255]"},
        {u"Colour", u"#COLOR %ChatColorText"},
        Header('3', u"Display"),
        {u"Size", u"#RADIO %GamePlayWindowSize [640x480|800x600]"},
        {u"Font", u"#UNIFONT %ChatFontNumber"},
        {u"label", u"#DUMMY"},
        {u"#end"},
        {u"after", u"#CHECKBOX %Music"},
    }));
    EXPECT_EQ(layout.restartNotice, u"restart needed");
    EXPECT_EQ(layout.tabTitles[0], u"General");
    EXPECT_EQ(layout.tabTitles[3], u"Display");
    // Three rows come from each tab. The checkbox after "#end" would make seven, so the count also
    // proves that reading stops there.
    ASSERT_EQ(layout.rows.size(), 6u);
    EXPECT_EQ(layout.rows[0].kind, OptionRowKind::CheckBox);
    EXPECT_EQ(layout.rows[0].key, "Music");
    // A caption of '#' and digits is a text number, so "#1049000" arrives as captionTextId
    // 1049000.
    EXPECT_EQ(layout.rows[1].captionTextId, 1049000u);
    EXPECT_EQ(layout.rows[1].sliderMin, 0);
    EXPECT_EQ(layout.rows[1].sliderMax, 255);
    // The tab is the digit in the header, not the header's position: Display is the second header,
    // yet its rows belong to tab 3.
    EXPECT_EQ(layout.rows[3].tab, 3);
    EXPECT_EQ(layout.rows[3].choices, (std::vector<std::u16string>{u"640x480", u"800x600"}));
    EXPECT_EQ(layout.rows[5].kind, OptionRowKind::Dummy);
}

struct BrokenCase {
    // Becomes the last part of the test's name, so it must be unique and hold just letters, digits
    // and underscores.
    const char* name;
    Entries entries;
    // How many rows must survive, counting those read before the fault.
    size_t rows;
};

class BrokenOptionsSection : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenOptionsSection, KeepsTheRowsReadBeforeTheFault)
{
    EXPECT_EQ(ParseOptionsSection(GetParam().entries).rows.size(), GetParam().rows);
}

// A fault ends the parse but keeps earlier rows, whereas a row with an unknown key is merely
// skipped: the #DUMMY row after it still counts. The empty case bypasses Join, so even the restart
// notice is absent.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenOptionsSection,
    testing::Values(
        BrokenCase{"row_before_any_tab", Join({{u"Music", u"#CHECKBOX %Music"}}), 0},
        BrokenCase{"unknown_kind",
                   Join({Header('0', u"T"), {u"Music", u"#CHECKBOX %Music", u"X", u"#KNOB %Music"}}), 1},
        BrokenCase{"kinds_are_case_sensitive", Join({Header('0', u"T"), {u"Music", u"#checkbox %Music"}}), 0},
        BrokenCase{"tab_without_digit",
                   Join({Header('0', u"T"), {u"Music", u"#CHECKBOX %Music", u"##", u"#TABx", u"t", u"d"}}),
                   1},
        BrokenCase{"header_cut_short",
                   Join({Header('0', u"T"), {u"Music", u"#CHECKBOX %Music", u"##", u"#TAB1"}}), 1},
        BrokenCase{"caption_without_kind", Join({Header('0', u"T"), {u"Music"}}), 0},
        BrokenCase{"unknown_keys_are_left_out",
                   Join({Header('0', u"T"),
                         {u"a", u"#CHECKBOX %NoSuchKey", u"b", u"#HUE %Music", u"c", u"#DUMMY %x"}}),
                   1},
        BrokenCase{"empty_section", Entries{}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OptionsSection, RadioChoicesStopAtTwelve)
{
    std::u16string kind = u"#RADIO %GamePlayWindowSize [";
    // Gives fifteen choices, a to o, with no closing bracket, so it is the limit that cuts the
    // list.
    for (int i = 0; i < 15; ++i)
        kind += (i ? u"|" : u"") + std::u16string(1, char16_t(u'a' + i));
    const OptionsSectionLayout layout = ParseOptionsSection(Join({Header('1', u"T"), {u"r", kind}}));
    ASSERT_EQ(layout.rows.size(), 1u);
    EXPECT_EQ(layout.rows[0].choices.size(), OptionsSectionLayout::MAX_CHOICES);
}

// The bracket holds the choices; an entry without one names none, and its row shows no button.
TEST(OptionsSection, RadioChoicesComeOnlyFromTheBracket)
{
    const struct {
        const char16_t* kind;
        std::vector<std::u16string> choices;
    } cases[] = {
        {u"#RADIO %GamePlayWindowSize", {}},
        {u"#RADIO %GamePlayWindowSize [640x480", {u"640x480"}},
        {u"#RADIO %GamePlayWindowSize [640x480|800x600] tail", {u"640x480", u"800x600"}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const OptionsSectionLayout layout =
            ParseOptionsSection(Join({Header('1', u"T"), {u"r", cases[i].kind}}));
        // Stops the test before rows[0] is touched on an empty list; the case number tells which
        // entry failed.
        ASSERT_EQ(layout.rows.size(), 1u) << "case " << i;
        EXPECT_EQ(layout.rows[0].choices, cases[i].choices) << "case " << i;
    }
}

} // namespace
