/*
 * Reads profession blocks from a text file into records that the profession window shows and links
 * into a tree. LoadProfessions opens the file and ReadProfessions takes it line by line, handing
 * key lines to ApplyKeyLine, which splits them with LineTokens. The records are owned by one
 * program-wide state, whose list holds plain pointers to them in display order. LinkParents has to
 * run after loading, because it looks up child names in the finished list.
 */
#include "frontend/ProfessionFile.h"

#include "core/FileManager.h"
#include "core/VTReport.h"

#include <strings.h>

namespace ProfessionGump {

namespace profession_file {

// Numbered from 0: the server's skill numbers.
constexpr const char* SKILL_NAMES[SKILL_NAME_COUNT] = {
    "Alchemy",
    "Anatomy",
    "AnimalLore",
    "ItemID",
    "ArmsLore",
    "Parrying",
    "Begging",
    "Blacksmith",
    "Bowcraft",
    "Peacemaking",
    "Camping",
    "Carpentry",
    "Cartography",
    "Cooking",
    "DetectHidden",
    "Enticement",
    "EvaluateIntelligence",
    "Healing",
    "Fishing",
    "ForensicEvaluation",
    "Herding",
    "Hiding",
    "Provocation",
    "Inscription",
    "Lockpicking",
    "Magery",
    "ResistingSpells",
    "Tactics",
    "Snooping",
    "Musicianship",
    "Poisoning",
    "Archery",
    "SpiritSpeak",
    "Stealing",
    "Tailoring",
    "AnimalTaming",
    "TasteIdentification",
    "Tinkering",
    "Tracking",
    "Veterinary",
    "Swordsmanship",
    "MaceFighting",
    "Fencing",
    "Wrestling",
    "Lumberjacking",
    "Mining",
    "Meditation",
    "Stealth",
    "Disarm",
    "Necromancy",
    "Focus",
    "Chivalry",
};

constexpr int LINE_BUFFER = 255;
constexpr const char* BLANKS = " \t\r\n";
// With the quote among the separators a quoted value loses its quotes, but it still ends at the
// first blank: Name "Foo Bar" gives Foo. Quoted() is the way to read a text with blanks.
constexpr const char* BLANKS_QUOTE = " \t\r\n\"";
constexpr const char* LIST_SEPARATORS = " ,.\t\r\n\"";

// The sizes are compared first, so strncasecmp stays inside both views, which need not end in a
// zero.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// Tokens of one line in the way the C library's tokeniser hands them out: leading separators
// skipped, the separator that ends a token consumed, each call with its own separator set.
class LineTokens {
public:
    explicit LineTokens(std::string_view line) : m_line(line) {}

    // An empty result means that the line is used up, since runs of separators are skipped; the
    // Children loop ends on it. The token points into the caller's line buffer and must be copied
    // before the next line is read.
    std::string_view Next(const char* separators)
    {
        const std::string_view seps(separators);
        while (m_at < m_line.size() && seps.find(m_line[m_at]) != std::string_view::npos)
            ++m_at;
        const size_t start = m_at;
        while (m_at < m_line.size() && seps.find(m_line[m_at]) == std::string_view::npos)
            ++m_at;
        const std::string_view token = m_line.substr(start, m_at - start);
        if (m_at < m_line.size())
            ++m_at;
        return token;
    }

    // The text between the next double quote and the following one (or the end of the line).
    std::string_view Quoted()
    {
        const size_t open = m_line.find('"', m_at);
        if (open == std::string_view::npos) {
            m_at = m_line.size();
            return {};
        }
        const size_t close = m_line.find('"', open + 1);
        const size_t end = close == std::string_view::npos ? m_line.size() : close;
        m_at = close == std::string_view::npos ? m_line.size() : close + 1;
        return m_line.substr(open + 1, end - open - 1);
    }

private:
    std::string_view m_line;
    size_t m_at = 0;
};

// The leading optionally signed digits; 0 when there are none. Wraps rather than overflows.
int32_t Decimal(std::string_view token)
{
    size_t i = 0;
    bool negative = false;
    if (i < token.size() && (token[i] == '-' || token[i] == '+'))
        negative = token[i++] == '-';
    uint32_t value = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        value = value * 10u + uint32_t(token[i] - '0');
    return (int32_t)(negative ? 0u - value : value);
}

std::string Cut(std::string_view text)
{
    return std::string(text.substr(0, ProfessionEntry::TEXT_MAX));
}

// Keys are compared whole, so "DescId" is not taken for "Desc". An unknown key is ignored, a
// repeated Skill or Children line adds to its list, and a repeated Name or Stat replaces the
// former value.
void ApplyKeyLine(ProfessionEntry& r, std::string_view line)
{
    LineTokens tokens(line);
    const std::string_view key = tokens.Next(BLANKS);
    if (key.empty())
        return;
    if (EqualNoCase(key, "Name")) {
        r.name = Cut(tokens.Next(BLANKS_QUOTE));
    } else if (EqualNoCase(key, "TrueName")) {
        r.trueName = Cut(tokens.Quoted());
    } else if (EqualNoCase(key, "Desc")) {
        r.value = Decimal(tokens.Next(BLANKS_QUOTE));
    } else if (EqualNoCase(key, "NameId")) {
        r.captionId = Decimal(tokens.Next(BLANKS_QUOTE));
    } else if (EqualNoCase(key, "DescId")) {
        r.descriptionId = Decimal(tokens.Next(BLANKS_QUOTE));
    } else if (EqualNoCase(key, "TopLevel")) {
        if (EqualNoCase(tokens.Next(BLANKS_QUOTE), "true"))
            r.topLevel = true;
    } else if (EqualNoCase(key, "Gump")) {
        r.iconArt = Decimal(tokens.Next(BLANKS));
    } else if (EqualNoCase(key, "Type")) {
        r.category = EqualNoCase(tokens.Next(BLANKS), "Category");
    } else if (EqualNoCase(key, "Children")) {
        for (std::string_view child = tokens.Next(LIST_SEPARATORS); !child.empty();
             child = tokens.Next(LIST_SEPARATORS))
            r.children.push_back(std::string(child));
    } else if (EqualNoCase(key, "Skill")) {
        const std::string_view skill = tokens.Next(LIST_SEPARATORS);
        const int32_t value = Decimal(tokens.Next(LIST_SEPARATORS));
        // "Skill Magery 50" stores the pair 25 and 50. An unknown name gives -1, which the cast
        // turns into 0xFFFF, the value of UNKNOWN_SKILL.
        r.skills.push_back({(uint16_t)SkillNumberFromName(skill), (uint16_t)value});
    } else if (EqualNoCase(key, "Stat")) {
        const std::string_view stat = tokens.Next(LIST_SEPARATORS);
        const auto value = (uint16_t)Decimal(tokens.Next(LIST_SEPARATORS));
        if (EqualNoCase(stat, "Str"))
            r.strength = value;
        else if (EqualNoCase(stat, "Dex"))
            r.dexterity = value;
        else if (EqualNoCase(stat, "Int"))
            r.intelligence = value;
    }
}

} // namespace profession_file

using namespace profession_file;

State& state()
{
    static State s;
    return s;
}

// `unappended` owns a record until its first "End" line; `open` keeps pointing at it afterwards,
// so later key lines still change it and a second "End" lists it again. Both markers are matched
// with case, and "Begin" is tested first.
void ReadProfessions(FILE* file)
{
    State& s = state();
    std::unique_ptr<ProfessionEntry> unappended;
    ProfessionEntry* open = nullptr;
    // A line longer than the buffer is read as several lines.
    char buffer[LINE_BUFFER];
    while (std::fgets(buffer, sizeof buffer, file)) {
        const std::string_view line(buffer);
        if (line.find("Begin") != std::string_view::npos) {
            // A block that is still without its "End" is freed here, and `open` must be moved to
            // the new record at once.
            unappended = std::make_unique<ProfessionEntry>();
            open = unappended.get();
        } else if (line.find("End") != std::string_view::npos) {
            if (!open)
                continue;
            // Moving the unique_ptr leaves the record at its address, so `open` and the pointers
            // in the list stay good as the vector grows.
            if (unappended)
                s.records.push_back(std::move(unappended));
            s.list.push_back(open);
        } else if (open) {
            ApplyKeyLine(*open, line);
        }
    }
}

void LoadProfessions()
{
    // A filled list is kept, so opening the window again neither reads the file twice nor doubles
    // the records.
    if (!state().list.empty())
        return;
    FILE* file = FileManager::open(FILE_NAME, "r");
    if (!file) {
        VTReport::error(
            "The professions file \"%s\" could not be opened: only the Advanced choice is offered.\n",
            FILE_NAME);
        return;
    }
    ReadProfessions(file);
    FileManager::close(file);
}

// Running it again on the same list gives the same parents, so each new window may call it. A
// child name without a record is passed over here; the window reports it when that category is
// opened.
void LinkParents()
{
    for (ProfessionEntry* category : state().list)
        for (const std::string& child : category->children)
            if (ProfessionEntry* record = FindProfession(child))
                record->parent = category;
}

int SkillNumberFromName(std::string_view name)
{
    for (int i = 0; i < SKILL_NAME_COUNT; ++i)
        if (EqualNoCase(name, SKILL_NAMES[i]))
            return i;
    return -1;
}

ProfessionEntry* FindProfession(std::string_view name)
{
    for (ProfessionEntry* record : state().list)
        if (EqualNoCase(record->name, name))
            return record;
    return nullptr;
}

// Frees the records, and with them whatever `parent`, a button's `record` or the window's
// `current` points to, so no profession window may go on using them afterwards.
void Reset()
{
    State& s = state();
    s.list.clear();
    s.records.clear();
}

} // namespace ProfessionGump
