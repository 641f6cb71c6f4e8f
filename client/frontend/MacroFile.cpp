// The macros file and the key-name table: the text form of an action, the record reader and
// writer, and where the files live.
#include "frontend/MacroPlayer.h"

#include "config/ConfigFile.h"
#include "core/FileManager.h"
#include "core/PathSafety.h"
#include "core/SafeFile.h"
#include "core/VTReport.h"
#include "net/WorldMessages.h"
#include "platform/Events.h"
#include "platform/VirtualKeys.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// The index is the action kind, and ArgumentOf switches on these same numbers, so inserting or
// moving a name gives every later kind the wrong argument. ParseAction compares one blank-free
// token, so a name must hold no blank.
constexpr const char* ACTION_NAMES[MacroPlayer::ACTION_KINDS + 1] = {
    "NULL",
    "Say",
    "Emote",
    "Whisper",
    "Yell",
    "Walk",
    "War/Peace",
    "Paste",
    "Open",
    "Close",
    "Minimize",
    "Maximize",
    "OpenDoor",
    "UseSkill",
    "LastSkill",
    "CastSpell",
    "LastSpell",
    "LastObject",
    "Bow",
    "Salute",
    "QuitGame",
    "AllNames",
    "LastTarget",
    "TargetSelf",
    "Arm/Disarm",
    "WaitForTarg",
    "TargetNext",
    "AttackLast",
    "Delay",
    "CircleTrans",
    "Command",
    "CloseGumps",
    "AlwaysRun",
    "SaveDesktop",
    "KillGumpOpen",
    "PrimaryAbility",
    "SecondaryAbility",
    "SetUpdateRange",
    "ModifyUpdateRange",
    "IncreaseUpdateRange",
    "DecreaseUpdateRange",
    "MaxUpdateRange",
    "MinUpdateRange",
    "DefaultUpdateRange",
    "UpdateRangeInfo",
    "EnableRangeColor",
    "DisableRangeColor",
    "ToggleRangeColor",
};

// The index is the argument a Walk step keeps in memory, while the file holds the word: "NE" reads
// as 2 and 2 is written as "NE".
constexpr const char* DIRECTION_NAMES[MacroPlayer::DIRECTION_COUNT] = {"NW", "N", "NE", "E",
                                                                       "SE", "S", "SW", "W"};

// Matched against the single word after the action name, so no entry may contain a blank.
// OpenPickList in the editor also relies on positions 8 to 11 here.
constexpr const char* WINDOW_KIND_NAMES[MacroPlayer::WINDOW_KIND_COUNT] = {
    "Configuration", "Paperdoll", "Status",         "Journal",          "Skills",
    "MageSpellbook", "Chat",      "Backpack",       "Overview",         "Mail",
    "PartyManifest", "PartyChat", "NecroSpellbook", "PaladinSpellbook", "CombatBook",
};

// For a UTF-16 action line this leaves the plus sign, 126 whole units (252 bytes) and one odd
// byte, which ParseAction drops.
constexpr size_t MAX_LINE_BYTES = 254;
constexpr const char* END_LINE = "########";

// Keeps the low byte of each unit, which is exact up to U+00FF; beyond that different letters fall
// together, so U+0141 becomes "A". ParseAction uses it to compare names, while the free text of a
// step stays UTF-16.
std::string Narrow(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t u : text)
        out.push_back(static_cast<char>(u & 0xFF));
    return out;
}

// The step through unsigned char keeps bytes from 0x80 up positive: 0xE9 becomes U+00E9, where a
// signed char would give U+FFE9.
std::u16string Widen(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(static_cast<unsigned char>(c));
    return out;
}

// Blank-separated tokens; runs of blanks and the ends' blanks give no empty tokens.
std::vector<std::u16string_view> Tokens(std::u16string_view text)
{
    // The views point into the caller's text, which must stay alive and unchanged while they are
    // used. Only the blank separates; a tab stays part of its token.
    std::vector<std::u16string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == u' ')
            ++i;
        size_t start = i;
        while (i < text.size() && text[i] != u' ')
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

// Puts one blank between tokens, so runs of blanks in a step's text shrink: the tokens of "Say  hi
// there" joined from 1 give "hi there". A start past the last token gives an empty text.
std::u16string Join(const std::vector<std::u16string_view>& tokens, size_t from)
{
    std::u16string out;
    for (size_t i = from; i < tokens.size(); ++i) {
        if (!out.empty())
            out.push_back(u' ');
        out.append(tokens[i]);
    }
    return out;
}

// Splits a file's text at CR, LF, CR LF and LF CR, keeping NUL bytes (action lines hold UTF-16)
// and cutting each line at 254 bytes as the line reader does.
std::vector<std::string_view> FileLines(std::string_view text)
{
    // The lines are views into `text` and live no longer than it does. A last line without a line
    // end is kept, and a line end at the very end adds no empty line.
    std::vector<std::string_view> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        std::string_view line = text.substr(start, i - start);
        if (line.size() > MAX_LINE_BYTES)
            line = line.substr(0, MAX_LINE_BYTES);
        lines.push_back(line);
        if (i < text.size()) {
            // The second character is swallowed only when it differs from the first, so CR LF is
            // one break while LF LF is two with an empty line between them.
            const char first = text[i++];
            if (i < text.size() && (text[i] == '\r' || text[i] == '\n') && text[i] != first)
                ++i;
        }
    }
    return lines;
}

// Only the first eight characters count, so a longer row of # or one with text after it ends a
// record too.
bool IsEndLine(std::string_view line)
{
    return line.size() >= 8 && line.substr(0, 8) == END_LINE;
}

} // namespace

const char* MacroPlayer::ActionName(int kind)
{
    // The upper bound is inclusive because the table has ACTION_KINDS + 1 entries, with slot 0 for
    // "NULL". A kind outside it gives an empty string rather than null, which Widen needs.
    return kind >= 0 && kind <= ACTION_KINDS ? ACTION_NAMES[kind] : "";
}

const char* MacroPlayer::DirectionName(int direction)
{
    return direction >= 0 && direction < DIRECTION_COUNT ? DIRECTION_NAMES[direction] : "";
}

const char* MacroPlayer::WindowKindName(int kind)
{
    return kind >= 0 && kind < WINDOW_KIND_COUNT ? WINDOW_KIND_NAMES[kind] : "";
}

const char* MacroPlayer::HandName(int hand)
{
    // Every value but 1 is the right hand, the same split ParseAction makes when it reads the
    // word.
    return hand == 1 ? "LeftHand" : "RightHand";
}

// Decides for both ParseAction and FormatAction what follows the name, so the two directions
// agree. The cases are positions in ACTION_NAMES: 5 is Walk, 13 UseSkill, 24 Arm/Disarm. A kind
// not listed loses whatever follows its name when read.
MacroPlayer::ArgumentKind MacroPlayer::ArgumentOf(int kind)
{
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    // Delay keeps its number as the typed text; nothing here converts it.
    case 28:
        return ArgumentKind::Text;
    case 37:
    case 38:
        return ArgumentKind::OptionalText;
    case 5:
        return ArgumentKind::Direction;
    case 8:
    case 9:
    case 10:
    case 11:
        return ArgumentKind::WindowKind;
    case 13:
        return ArgumentKind::Skill;
    case 15:
        return ArgumentKind::Spell;
    case 24:
        return ArgumentKind::Hand;
    default:
        return ArgumentKind::None;
    }
}

// Reads two line forms: a leading plus sign means UTF-16 with the low byte first, anything else is
// single-byte text up to a NUL. `out` is reset even when the result is false, which means no name
// or an unknown one. A known name with an argument that matches nothing still succeeds and keeps
// the reset argument.
bool MacroPlayer::ParseAction(std::string_view line, MacroAction& out)
{
    out = MacroAction{};
    std::u16string text;
    if (!line.empty() && line[0] == '+') {
        std::string bytes(line.substr(0, MAX_LINE_BYTES + 1));
        // A line whose zero bytes were turned into blanks on the way gets its high bytes back;
        // only bytes that were read are touched.
        if (bytes.size() > 2 && bytes[2] == ' ') {
            // The high bytes sit at the even positions from 2 on. In "+S a y" the blanks at 2 and
            // 4 become zero, and the lone "y" gets its zero below, giving "Say".
            for (size_t i = 2; i < bytes.size() && i <= MAX_LINE_BYTES; i += 2)
                bytes[i] = 0;
        }
        for (size_t i = 1; i < bytes.size(); i += 2) {
            // A lone last byte takes the zero after the line's end as its high byte, so a text
            // whose final high byte went missing keeps its last letter; a line cut at the length
            // limit keeps whole units only.
            if (i + 1 >= bytes.size() && bytes.size() >= MAX_LINE_BYTES)
                break;
            const unsigned char high = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
            const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (high << 8));
            if (unit == 0)
                break;
            text.push_back(unit);
        }
    } else {
        text = Widen(line.substr(0, line.find('\0')));
    }

    // The tokens are views into `text`, so it must not change from here on. The empty test comes
    // first and guards the look at text[0].
    const std::vector<std::u16string_view> tokens = Tokens(text);
    // The name is the text up to the first blank; a line that starts with a blank has none.
    if (tokens.empty() || text[0] == u' ')
        return false;
    const std::string name = Narrow(tokens[0]);
    int kind = 0;
    // Two further names are accepted for kinds 35 and 36. FormatAction takes its names from the
    // table, so such a step is saved as PrimaryAbility or SecondaryAbility.
    if (name == "WresDisarm")
        kind = 35;
    else if (name == "WresStun")
        kind = 36;
    // Starting at 1 leaves "NULL" an unknown name, and a kind already set above skips the search.
    for (int k = 1; k <= ACTION_KINDS && kind == 0; ++k) {
        if (name == ACTION_NAMES[k])
            kind = k;
    }
    if (kind == 0)
        return false;
    out.kind = kind;

    const std::string next = tokens.size() > 1 ? Narrow(tokens[1]) : std::string();
    switch (ArgumentOf(kind)) {
    case ArgumentKind::Text:
    case ArgumentKind::OptionalText:
        out.text = Join(tokens, 1);
        break;
    case ArgumentKind::Direction:
        for (int d = 0; d < DIRECTION_COUNT; ++d) {
            if (tokens.size() > 1 && next == DIRECTION_NAMES[d])
                out.argument = d;
        }
        break;
    case ArgumentKind::WindowKind:
        // "Spellbook" is accepted for entry 5 and is written back as "MageSpellbook".
        if (next == "Spellbook") {
            out.argument = 5;
            break;
        }
        for (int w = 0; w < WINDOW_KIND_COUNT; ++w) {
            if (tokens.size() > 1 && next == WINDOW_KIND_NAMES[w]) {
                out.argument = w;
                break;
            }
        }
        break;
    case ArgumentKind::Skill: {
        // Skill names may contain blanks, so everything after the action name is compared, not
        // just the next word. The skill names must be loaded before macros are read: while
        // skillNameCount is 0 nothing matches and the argument stays at its reset value.
        const std::string skill = Narrow(Join(tokens, 1));
        const WorldMessages::State& w = WorldMessages::state();
        for (int i = 0; i < w.skillNameCount && i < WorldMessages::SKILL_COUNT; ++i) {
            if (w.skillNames[i].name == skill) {
                out.argument = i;
                break;
            }
        }
        break;
    }
    case ArgumentKind::Spell: {
        const std::string spell = Narrow(Join(tokens, 1));
        MacroServices& services = Services();
        const int count = services.spellCount();
        for (int i = 0; i < count; ++i) {
            // The argument is the spell's id, not its place in the list. The loop runs on after a
            // match, so the last of several spells with the same name is taken.
            const int id = services.spellIdByIndex(i);
            if (services.spellName(id) == spell)
                out.argument = id;
        }
        break;
    }
    case ArgumentKind::Hand: {
        std::string lower = next;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The one argument compared without regard to case. A missing or unknown word counts as
        // the right hand.
        out.argument = lower == "lefthand" ? 1 : 2;
        break;
    }
    case ArgumentKind::None:
        break;
    }
    return true;
}

// Writes the name, a blank and the argument. The blank is there even without an argument, so Bow
// becomes "Bow " and Tokens drops the blank on reading.
std::u16string MacroPlayer::FormatAction(const MacroAction& action)
{
    std::u16string out = Widen(ActionName(action.kind));
    out.push_back(u' ');
    switch (ArgumentOf(action.kind)) {
    case ArgumentKind::Text:
    case ArgumentKind::OptionalText:
        out += action.text;
        break;
    case ArgumentKind::Direction:
        out += Widen(DirectionName(action.argument));
        break;
    case ArgumentKind::WindowKind:
        out += Widen(WindowKindName(action.argument));
        break;
    case ArgumentKind::Skill: {
        const WorldMessages::State& w = WorldMessages::state();
        // The same two bounds as in ParseAction; a skill outside them leaves just the name and the
        // blank.
        if (action.argument >= 0 && action.argument < w.skillNameCount &&
            action.argument < WorldMessages::SKILL_COUNT)
            out += Widen(w.skillNames[action.argument].name);
        break;
    }
    case ArgumentKind::Spell:
        out += Widen(Services().spellName(action.argument));
        break;
    case ArgumentKind::Hand:
        out += Widen(HandName(action.argument));
        break;
    case ArgumentKind::None:
        break;
    }
    return out;
}

std::string MacroPlayer::KeyNameOf(const Macro& macro)
{
    // The scan code sits in bits 16 to 23 of keyCode, where ReadMacrosText puts it; the cast to
    // uint8_t cuts off the bits above.
    const uint32_t data = macro.keyCode & ~(1u << 30);
    const char* name =
        platform::KeyNameOfScanCode(static_cast<uint8_t>(data >> 16), (data & platform::KEYF_EXTENDED) != 0);
    std::string out = name ? name : "";
    // This cap also bounds the key line in FormatMacrosText: 19 characters, 6 for the flags and
    // their blanks and 2 for the line end make 27, well inside its 64.
    if (out.size() > 19)
        out.resize(19);
    return out;
}

// A record is a key line, its action lines and an end line. Records are appended to `out`, which
// is not cleared here. A key line that can't be used drops its whole record, so its action lines
// are not taken for key lines.
void MacroPlayer::ReadMacrosText(std::string_view text, std::vector<Macro>& out)
{
    const std::vector<std::string_view> lines = FileLines(text);
    size_t i = 0;
    auto skipRecord = [&] {
        // The increment inside the test steps past the end line itself, so reading goes on at the
        // next record; without an end line the rest of the text is skipped.
        while (i < lines.size() && !IsEndLine(lines[i++])) {
        }
    };
    while (i < lines.size()) {
        std::string_view line = lines[i++];
        line = line.substr(0, line.find('\0'));
        if (line.empty())
            continue;
        // The three flags are the last three '0' or '1' characters; the byte before the first of
        // them ends the key name.
        size_t found = 0, first = 0;
        // Searching from the end leaves digits in the key name alone. In "F1 1 0 1" the hits are
        // at 7, 5 and 3, so `first` is 3 and the name is the two characters before the blank,
        // "F1".
        for (size_t p = line.size(); p-- > 0 && found < 3;) {
            if (line[p] == '0' || line[p] == '1') {
                ++found;
                first = p;
            }
        }
        if (found < 3) {
            skipRecord();
            continue;
        }
        const std::string name(line.substr(0, first == 0 ? 0 : first - 1));
        int scanCode = -1;
        for (int k = 0; k < KEY_NAME_COUNT; ++k) {
            // The place in the key-name table is the scan code. Unnamed places are passed over,
            // since an empty name from the line would otherwise match the first of them; of two
            // equal names the lower code wins.
            const std::string& known = KeyName(k);
            if (!known.empty() && known == name) {
                scanCode = k;
                break;
            }
        }
        if (scanCode < 0) {
            skipRecord();
            continue;
        }
        Macro macro;
        macro.virtualKey = platform::VirtualKeyFromScanCode(static_cast<uint8_t>(scanCode), false);
        // The layout KeyNameOf reads back: scan code 59 is stored as 0x3B0000, and shifting right
        // by 16 gives 59 again.
        macro.keyCode = static_cast<uint32_t>(scanCode) << 16;
        int flags[3] = {0, 0, 0};
        // The copy gives sscanf the terminating NUL a string_view lacks. It starts at the byte
        // before the first flag.
        const std::string rest(line.substr(first == 0 ? 0 : first - 1));
        std::sscanf(rest.c_str(), "%d %d %d", &flags[0], &flags[1], &flags[2]);
        macro.ctrl = flags[0] != 0;
        macro.alt = flags[1] != 0;
        macro.shift = flags[2] != 0;

        bool skipping = false;
        while (i < lines.size()) {
            const std::string_view actionLine = lines[i++];
            if (IsEndLine(actionLine))
                break;
            // After the first unreadable action the remaining lines are still consumed up to the
            // end line, but none is added: if the second of three fails, the macro keeps one
            // action. An empty line counts as unreadable too.
            if (skipping)
                continue;
            MacroAction action;
            if (!ParseAction(actionLine, action))
                skipping = true;
            else if (macro.actions.size() < MAX_MACRO_ACTIONS)
                macro.actions.push_back(std::move(action));
        }
        // A macro whose actions were all dropped is kept, with its key and flags. A record cut off
        // by the end of the text is kept as well.
        out.push_back(std::move(macro));
    }
}

// Key lines are single bytes and action lines UTF-16, so the result holds NUL bytes and must be
// written by its size, not as a C string. A Bow step takes 11 bytes: the plus sign, four units and
// CR LF.
std::string MacroPlayer::FormatMacrosText(const std::vector<Macro>& macros)
{
    std::string out;
    for (const Macro& m : macros) {
        char keyLine[64];
        std::snprintf(keyLine, sizeof keyLine, "%s %d %d %d\r\n", KeyNameOf(m).c_str(), m.ctrl ? 1 : 0,
                      m.alt ? 1 : 0, m.shift ? 1 : 0);
        out += keyLine;
        for (size_t a = 0; a < m.actions.size() && a < MAX_MACRO_ACTIONS; ++a) {
            out.push_back('+');
            for (char16_t u : FormatAction(m.actions[a])) {
                // Low byte first, the order in which ParseAction puts the units together.
                out.push_back(static_cast<char>(u & 0xFF));
                out.push_back(static_cast<char>(u >> 8));
            }
            out += "\r\n";
        }
        out += END_LINE;
        out += "\r\n";
    }
    return out;
}

// Empty until both a shard and a character are set, and LoadMacros then goes straight to the plain
// file. The account name is not checked.
std::string MacroPlayer::CharacterMacrosPath()
{
    const LoginConfig::State& login = LoginConfig::state();
    if (login.ShardName.empty() || login.CharacterName.empty())
        return {};
    return PerCharacterPath(login.AccountName, login.ShardName, login.CharacterName, "macros.txt");
}

void MacroPlayer::LoadMacros()
{
    // ReadMacrosText only appends, so the old macros have to go first.
    FreeAll();
    std::vector<std::string> names;
    std::vector<uint8_t> keyNames;
    if (FileManager::load("keynames.txt", keyNames))
        names = SplitConfigText(std::string(keyNames.begin(), keyNames.end()));
    // Must come before ReadMacrosText, which finds each macro's key by its name in this table.
    SetKeyNames(names);

    std::string text;
    bool read = false;
    const std::string own = CharacterMacrosPath();
    // The character's own file comes first. A later file is tried only when the read before it
    // failed, not when a file was read but held no usable record.
    if (!own.empty())
        read = ReadWholeFile(UserPath(own), text);
    // The plain file the client saved itself, then the one the installation brings.
    if (!read)
        read = ReadWholeFile(UserPath("macros.txt"), text);
    if (!read) {
        std::vector<uint8_t> bytes;
        if (FileManager::load("macros.txt", bytes)) {
            text.assign(bytes.begin(), bytes.end());
            read = true;
        }
    }
    if (read)
        ReadMacrosText(text, Macros());
}
