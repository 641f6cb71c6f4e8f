/*
 * Turns script text into a list of input actions, at most one per line. ParseHeadlessScript
 * numbers the lines and hands each to ParseScriptLine, which picks a grammar by the first word and
 * then draws the arguments in order from one string stream. The helpers consume that stream, so
 * the order of the checks is the order of the words on the line. A failed line passes its
 * explanation back through the reason string; an empty one means there is nothing to report.
 */
#include "platform/headless/HeadlessScript.h"

#include "core/VTReport.h"
#include "platform/TextUnits.h"
#include "platform/VirtualKeys.h"

#include <charconv>
#include <sstream>

namespace platform {

namespace {

// A whole-token integer in decimal or 0x-hexadecimal within [lo, hi].
bool ParseInt(const std::string& token, long lo, long hi, long& out)
{
    const char* b = token.data();
    const char* e = b + token.size();
    int base = 10;
    // A bare "0x" is too short for this branch: it is read as decimal, stops at the x and fails
    // the end check below.
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        b += 2;
        base = 16;
    }
    long v = 0;
    const auto r = std::from_chars(b, e, v, base);
    // from_chars reports overflow in r.ec, and r.ptr short of the end means trailing characters,
    // so "12a" fails. On failure out keeps its old value.
    if (b == e || r.ec != std::errc() || r.ptr != e || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseCoordinates(std::istringstream& in, ScriptAction& a)
{
    std::string xs, ys;
    long x = 0, y = 0;
    // Client coordinates travel as signed 16-bit values.
    if (!(in >> xs >> ys) || !ParseInt(xs, -32768, 32767, x) || !ParseInt(ys, -32768, 32767, y))
        return false;
    a.x = static_cast<int>(x);
    a.y = static_cast<int>(y);
    return true;
}

bool NothingMore(std::istringstream& in)
{
    // Extraction skips blanks, so trailing spaces pass, but a comment after the arguments makes
    // the line fail.
    std::string extra;
    return !(in >> extra);
}

bool ParseUpDown(const std::string& word, bool& down)
{
    if (word == "down" || word == "up") {
        down = word == "down";
        return true;
    }
    return false;
}

bool Fail(std::string* reason, const char* text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

bool ParseScriptLine(const std::string& rawLine, ScriptAction& a, std::string* reason)
{
    std::string line = rawLine;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb) || verb[0] == '#')
        return Fail(reason, "");
    // Clears what an earlier line left in the caller's action; a failure further down can still
    // leave it partly filled.
    a = ScriptAction{};

    if (verb == "key") {
        std::string dir, key;
        if (!(in >> dir >> key) || !ParseUpDown(dir, a.down) || !NothingMore(in))
            return Fail(reason, "expected: key down|up <key>");
        long code = 0;
        // Names go first, so "9" is looked up as a key name; a number counts as a code only with
        // the 0x prefix, and zero is refused.
        if (const KeyInfo* k = KeyFromName(key))
            a.vk = k->vk;
        else if (key.size() > 2 && key[0] == '0' && (key[1] == 'x' || key[1] == 'X') &&
                 ParseInt(key, 1, 255, code))
            a.vk = static_cast<uint32_t>(code);
        else
            return Fail(reason, "unknown key");
        a.type = ScriptAction::Type::Key;
        return true;
    }
    if (verb == "char") {
        // The text is everything after the one blank that follows the verb.
        const size_t at = line.find("char") + 4;
        // Cut from the line itself because extraction would drop blanks: "char a b" gives "a b",
        // and a second blank after the verb belongs to the text.
        const std::string text = at < line.size() ? line.substr(at + 1) : std::string();
        long cp = 0;
        if (text.size() > 2 && text[0] == 'U' && text[1] == '+') {
            if (!ParseInt("0x" + text.substr(2), 0, 0x10FFFF, cp) || (cp >= 0xD800 && cp <= 0xDFFF))
                return Fail(reason, "bad code point");
            char32_t c = static_cast<char32_t>(cp);
            if (c >= 0x10000) {
                // Splits into a surrogate pair: U+1F600 leaves 0xF600, whose upper ten bits 0x3D
                // give 0xD83D and lower ten 0x200 give 0xDE00.
                c -= 0x10000;
                a.text = {char16_t(0xD800 + (c >> 10)), char16_t(0xDC00 + (c & 0x3FF))};
            } else {
                a.text = {char16_t(c)};
            }
        } else {
            a.text = Utf8ToUtf16(text);
        }
        if (a.text.empty())
            return Fail(reason, "expected: char <text> or char U+<hex>");
        a.type = ScriptAction::Type::Char;
        return true;
    }
    if (verb == "button") {
        std::string which, dir;
        if (!(in >> which >> dir) || (which != "left" && which != "right") || !ParseUpDown(dir, a.down) ||
            !ParseCoordinates(in, a) || !NothingMore(in))
            return Fail(reason, "expected: button left|right down|up <x> <y>");
        a.right = which == "right";
        a.type = ScriptAction::Type::Button;
        return true;
    }
    if (verb == "move") {
        if (!ParseCoordinates(in, a) || !NothingMore(in))
            return Fail(reason, "expected: move <x> <y>");
        a.type = ScriptAction::Type::Move;
        return true;
    }
    if (verb == "wait") {
        std::string n;
        long ticks = 0;
        if (!(in >> n) || !ParseInt(n, 0, MAX_SCRIPT_WAIT_TICKS, ticks) || !NothingMore(in))
            return Fail(reason, "expected: wait <ticks>");
        a.ticks = static_cast<uint32_t>(ticks);
        a.type = ScriptAction::Type::Wait;
        return true;
    }
    if (verb == "await") {
        if (!(in >> a.name) || !NothingMore(in))
            return Fail(reason, "expected: await <name>");
        a.type = ScriptAction::Type::Await;
        return true;
    }
    if (verb == "close") {
        if (!NothingMore(in))
            return Fail(reason, "expected: close");
        a.type = ScriptAction::Type::Close;
        return true;
    }
    return Fail(reason, "unknown event");
}

std::vector<ScriptAction> ParseHeadlessScript(std::istream& in, const std::string& source)
{
    std::vector<ScriptAction> actions;
    std::string line, reason;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        ScriptAction a;
        // The reason is read only after a failure, and each failure sets it, so text from an
        // earlier line cannot end up in this warning.
        if (ParseScriptLine(line, a, &reason))
            actions.push_back(std::move(a));
        else if (!reason.empty())
            VTReport::warning("%s: line %d skipped (%s).\n", source.c_str(), number, reason.c_str());
    }
    return actions;
}

} // namespace platform
