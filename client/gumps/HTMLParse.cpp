// Reading an HTML text into runs and links: the head (title, BODY attributes), the body's tags
// with an explicit stack of open levels, colour names and values, and the visited-link ring.
#include "core/ServiceSlot.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "gumps/HTMLDocument.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <array>
#include <climits>

namespace {

constexpr size_t VISITED_SLOTS = 500;

namespace htmlparse {

struct State {
    std::array<std::u16string, VISITED_SLOTS> visited;
    uint64_t visitedCount = 0;
    ServiceSlot<HTMLLinkServices, NullHTMLLinkServices> services;
};

State& state()
{
    static State s;
    return s;
}

} // namespace htmlparse

const char16_t* DEFAULT_TITLE = u"VELTORA ONLINE";

// Whether the text at `pos` (before `end`) begins with `word`, a-z read as A-Z.
bool At(const std::u16string& s, size_t pos, size_t end, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (pos + i >= end || UnicodeToUpperChar(s[pos + i]) != static_cast<char16_t>(word[i]))
            return false;
    }
    return true;
}

bool EqualNoCase(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UnicodeToUpperChar(a[i]) != UnicodeToUpperChar(b[i]))
            return false;
    return true;
}

size_t Find(const std::u16string& s, size_t from, size_t end, char16_t c)
{
    for (size_t i = from; i < end; ++i)
        if (s[i] == c)
            return i;
    return std::u16string::npos;
}

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct ColourName {
    const char* name;
    int value;
};
constexpr ColourName COLOUR_NAMES[] = {
    {"BLACK", 0x0001},      {"RED", 0x7C00},       {"LIME", 0x03E0},        {"BLUE", 0x001F},
    {"YELLOW", 0x7FE0},     {"MAGENTA", 0x7C1F},   {"FUCHSIA", 0x7C1F},     {"CYAN", 0x03FF},
    {"AQUA", 0x03FF},       {"WHITE", 0x7BDE},     {"DARKRED", 0x3C00},     {"MAROON", 0x3C00},
    {"GREEN", 0x01E0},      {"DARKGREEN", 0x0168}, {"DARKBLUE", 0x000F},    {"NAVY", 0x000F},
    {"DARKYELLOW", 0x3DE0}, {"OLIVE", 0x3DE0},     {"DARKMAGENTA", 0x3C0F}, {"PURPLE", 0x3C0F},
    {"DARKCYAN", 0x01EF},   {"TEAL", 0x01EF},      {"GRAY", 0x3DEF},        {"GREY", 0x3DEF},
};

// A colour at `pos` that the subset accepts (0..0x7FFF), else -1.
int AcceptedColour(const std::u16string& s, size_t pos, size_t end)
{
    int v = ParseColorName(s.data() + pos, end - pos);
    if (v < 0)
        v = ParseColorValue(s.data() + pos, end - pos);
    return v >= 0 && v <= 0x7FFF ? v : -1;
}

constexpr uint32_t HEADINGS = HTML_H1 | HTML_H2 | HTML_H3 | HTML_H4 | HTML_H5 | HTML_H6;

enum class Tag { None, BaseFont, Strong, Center, Small, Big, Div, BQ, BR, EM, H, B, I, U, P, A, Close };

struct TagName {
    const char* name;
    Tag tag;
};
// Tested in this order, each over its own length: BR before B, BQ before B.
constexpr TagName TAGS[] = {
    {"BASEFONT", Tag::BaseFont},
    {"STRONG", Tag::Strong},
    {"CENTER", Tag::Center},
    {"SMALL", Tag::Small},
    {"BIG", Tag::Big},
    {"DIV", Tag::Div},
    {"BQ", Tag::BQ},
    {"BR", Tag::BR},
    {"EM", Tag::EM},
    {"H1", Tag::H},
    {"H2", Tag::H},
    {"H3", Tag::H},
    {"H4", Tag::H},
    {"H5", Tag::H},
    {"H6", Tag::H},
    {"B", Tag::B},
    {"I", Tag::I},
    {"U", Tag::U},
    {"P", Tag::P},
    {"A", Tag::A},
    {"/", Tag::Close},
};

// DIV and P: ALIGN followed later by CENTE (wins) or RIGHT; ALIGN with anything else is left.
uint32_t Alignment(const std::u16string& s, size_t from, size_t to, uint32_t style)
{
    bool align = false, centre = false, right = false;
    for (size_t p = from; p < to; ++p) {
        if (!align) {
            align = At(s, p, to, "ALIGN");
            continue;
        }
        centre |= At(s, p, to, "CENTE");
        right |= At(s, p, to, "RIGHT");
    }
    if (!align)
        return style;
    style &= ~(HTML_CENTER | HTML_RIGHT);
    return style | (centre ? uint32_t(HTML_CENTER) : right ? uint32_t(HTML_RIGHT) : 0u);
}

// A decimal number of plain digits at `p`, capped far above any size.
int Digits(const std::u16string& s, size_t p, size_t end)
{
    int v = 0;
    for (; p < end && s[p] >= '0' && s[p] <= '9'; ++p)
        v = std::min(v * 10 + (s[p] - '0'), 1000000);
    return v;
}

} // namespace

struct HTMLDocument::Level {
    uint32_t style = 0;
    int colour = -1;
    int link = -1;
    int indent = 0;
    const char* name = "";
    bool baseFont = false;
    size_t runStart = 0;
};

int ParseColorName(const char16_t* text, size_t length)
{
    if (!text)
        return -1;
    const std::u16string s(text, length);
    for (const ColourName& c : COLOUR_NAMES)
        if (At(s, 0, length, c.name))
            return c.value;
    return -1;
}

int ParseColorValue(const char16_t* text, size_t length)
{
    if (!text || length == 0)
        return -1;
    if (text[0] == '#') {
        uint32_t v = 0;
        size_t i = 1;
        for (; i < length && HexDigit(text[i]) >= 0; ++i)
            v = (v << 4) | uint32_t(HexDigit(text[i]));
        if (i == 1)
            return -1;
        const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
        return static_cast<int>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }
    if (text[0] < '0' || text[0] > '9')
        return -1;
    int64_t v = 0;
    bool negative = false;
    for (size_t i = 0; i < length; ++i) {
        const char16_t c = text[i];
        if (c == '-')
            negative = !negative;
        else if (c == '+')
            continue;
        else if (c >= '0' && c <= '9')
            v = std::min<int64_t>(v * 10 + (c - '0'), INT_MAX);
        else
            break;
    }
    return static_cast<int>(negative ? -v : v);
}

void HTMLAddVisitedLink(const std::u16string& address)
{
    htmlparse::State& s = htmlparse::state();
    s.visited[s.visitedCount % VISITED_SLOTS] = address;
    ++s.visitedCount;
}

bool HTMLIsVisitedLink(const std::u16string& address)
{
    const htmlparse::State& s = htmlparse::state();
    const size_t used = static_cast<size_t>(std::min<uint64_t>(s.visitedCount, VISITED_SLOTS));
    for (size_t i = 0; i < used; ++i)
        if (EqualNoCase(s.visited[i], address))
            return true;
    return false;
}

uint64_t HTMLVisitedLinkCount()
{
    return htmlparse::state().visitedCount;
}

const std::u16string& HTMLVisitedLinkAt(uint64_t slot)
{
    return htmlparse::state().visited[slot % VISITED_SLOTS];
}

void HTMLClearVisitedLinks()
{
    htmlparse::State& s = htmlparse::state();
    for (std::u16string& v : s.visited)
        v.clear();
    s.visitedCount = 0;
}

void InstallHTMLLinkServices(HTMLLinkServices* services)
{
    htmlparse::state().services.install(services);
}

HTMLLinkServices& HTMLServices()
{
    return htmlparse::state().services.get();
}

void NullHTMLLinkServices::ShowHelpTopic(int topic, bool)
{
    VTReport::print("HTMLDocument: no help viewer for topic %d.\n", topic);
}

bool NullHTMLLinkServices::HelpLink(const std::u16string&)
{
    VTReport::print("HTMLDocument: no help window takes the link.\n");
    return false;
}

void NullHTMLLinkServices::MessengerSendWideText(int command, const std::u16string&)
{
    VTReport::print("HTMLBox: no messenger for command %d.\n", command);
}

HTMLDocument::HTMLDocument(const std::u16string& text, uint32_t flags_, int textColour_)
    : textColour(textColour_), flags(flags_)
{
    std::u16string work = text;
    size_t begin = 0, end = work.size();
    ParseHead(work, begin, end);
    ParseBody(work, begin, end);
}

bool HTMLDocument::AddRun(size_t first, size_t last, uint32_t style, int colour, int link, int indent)
{
    if (first > last || runs.size() >= MAX_RUNS || !m_source || last > m_source->size())
        return false;
    if (flags & HTMLDOC_ALL_BOLD)
        style |= HTML_BOLD;
    else if (flags & HTMLDOC_ALL_ITALIC)
        style |= HTML_ITALIC;
    runs.push_back(HTMLRun{m_source->substr(first, last - first), colour, style, link, indent});
    return true;
}

void HTMLDocument::ParseHead(std::u16string& work, size_t& begin, size_t& end)
{
    title = DEFAULT_TITLE;
    begin = 0;
    end = work.size();
    if (flags & (HTMLDOC_PLAIN | HTMLDOC_NO_LINKS))
        return;
    size_t titleStart = std::u16string::npos, bodyStart = std::u16string::npos, bodyEnd = work.size();
    for (size_t p = 0; p < work.size(); ++p) {
        if (work[p] == '\\') {
            ++p;
            continue;
        }
        if (work[p] != '<')
            continue;
        const size_t n = work.size();
        if (At(work, p + 1, n, "TITLE")) {
            const size_t gt = Find(work, p, n, '>');
            if (gt != std::u16string::npos)
                titleStart = gt + 1;
        } else if (At(work, p + 1, n, "/TITLE") && titleStart != std::u16string::npos) {
            if (titleStart <= p)
                title = work.substr(titleStart, std::min(p - titleStart, MAX_TITLE));
            titleStart = std::u16string::npos;
        } else if (At(work, p + 1, n, "BODY")) {
            const size_t gt = Find(work, p, n, '>');
            ReadBodyAttributes(work, p + 5, gt == std::u16string::npos ? n : gt);
            bodyStart = gt == std::u16string::npos ? n : gt + 1;
            if (gt == std::u16string::npos)
                break;
        } else if (At(work, p + 1, n, "/BODY")) {
            bodyEnd = p;
            break;
        }
    }
    if (bodyStart != std::u16string::npos) {
        begin = bodyStart;
        end = std::max(bodyStart, bodyEnd);
    }
}

void HTMLDocument::ReadBodyAttributes(const std::u16string& work, size_t from, size_t to)
{
    struct Attribute {
        const char* name;
        int* target;
        bool colour;
    };
    const Attribute attributes[] = {
        {"TEXT", &textColour, true},        {"BGCOLOR", &backgroundColour, true},
        {"LINK", &linkColour, true},        {"VLINK", &visitedLinkColour, true},
        {"TOPMARGIN", &topMargin, false},   {"BOTTOMMARGIN", &bottomMargin, false},
        {"LEFTMARGIN", &leftMargin, false}, {"RIGHTMARGIN", &rightMargin, false},
    };
    const Attribute* pending = nullptr;
    size_t p = from;
    while (p < to) {
        if (pending && pending->colour) {
            const int v = AcceptedColour(work, p, to);
            if (v >= 0) {
                *pending->target = v;
                pending = nullptr;
            }
        } else if (pending) {
            const int v = ParseColorValue(work.data() + p, to - p);
            if (v >= 0) {
                *pending->target = v;
                pending = nullptr;
            }
        }
        const Attribute* matched = nullptr;
        for (const Attribute& a : attributes)
            if (At(work, p, to, a.name)) {
                matched = &a;
                break;
            }
        if (matched) {
            pending = matched;
            p += std::char_traits<char>::length(matched->name);
        } else {
            ++p;
        }
    }
}

bool HTMLDocument::OpenLink(std::u16string& work, size_t tagStart, size_t end, size_t& close, Level& level)
{
    HTMLLink link;
    size_t p = tagStart + 2;
    for (;;) {
        if (p >= end)
            return false;
        if (work[p] == '>')
            break;
        if (At(work, p, end, "INT")) {
            link.internal = true;
            p += 3;
            continue;
        }
        std::u16string* value = At(work, p, end, "NAME")   ? &link.name
                                : At(work, p, end, "HREF") ? &link.address
                                                           : nullptr;
        if (!value) {
            ++p;
            continue;
        }
        const size_t open = Find(work, p + 4, end, '"');
        if (open == std::u16string::npos)
            return false;
        value->clear();
        size_t q = open + 1;
        for (; q < end && work[q] != '"'; ++q) {
            if (work[q] == '\\' && q + 1 < end)
                ++q;
            if (value->size() < MAX_VALUE)
                value->push_back(work[q]);
        }
        if (q >= end)
            return false;
        p = q + 1;
    }
    close = p;
    level.link = static_cast<int>(links.size());
    if (!link.address.empty())
        level.style |= HTML_LINK;
    level.name = "A";
    links.push_back(std::move(link));
    return true;
}

void HTMLDocument::ParseBody(std::u16string& work, size_t begin, size_t end)
{
    m_source = &work;
    if (flags & HTMLDOC_PLAIN) {
        AddRun(begin, end, 0, -1, -1, 0);
        m_source = nullptr;
        return;
    }
    std::vector<Level> stack(1);
    stack.back().runStart = begin;
    size_t p = begin;
    auto addCurrent = [&](size_t last) {
        const Level& l = stack.back();
        AddRun(l.runStart, last, l.style, l.colour, l.link, l.indent);
    };
    while (!stack.empty()) {
        if (p >= end) {
            addCurrent(end);
            break;
        }
        const char16_t c = work[p];
        if (c == '\\') {
            p += 2;
            continue;
        }
        if (c != '<') {
            ++p;
            continue;
        }
        const size_t lt = p;
        if (At(work, lt, end, "</CENTER") || At(work, lt, end, "</DIV") || At(work, lt, end, "</P") ||
            At(work, lt, end, "</BQ")) {
            work[lt] = '\n';
            addCurrent(lt + 1);
        } else {
            addCurrent(lt);
        }
        if (lt + 1 >= end)
            break;
        Tag tag = Tag::None;
        const char* tagName = "";
        for (const TagName& t : TAGS)
            if (At(work, lt + 1, end, t.name)) {
                tag = t.tag;
                tagName = t.name;
                break;
            }
        size_t gt = Find(work, lt + 1, end, '>');
        Level& cur = stack.back();
        Level next = cur;
        next.baseFont = false;
        next.name = tagName;
        bool atGt = false; // the level starts at the '>', which becomes a newline
        if (tag == Tag::A) {
            size_t close = 0;
            if ((flags & HTMLDOC_NO_LINKS) || cur.link != -1 || links.size() >= MAX_LINKS) {
                tag = Tag::None;
            } else if (!OpenLink(work, lt, end, close, next)) {
                break;
            } else {
                gt = close;
            }
        }
        if (gt == std::u16string::npos)
            break;
        switch (tag) {
        case Tag::None:
            p = gt + 1;
            cur.runStart = p;
            continue;
        case Tag::BR:
            work[gt] = '\n';
            p = gt;
            cur.runStart = gt;
            continue;
        case Tag::Close: {
            const size_t nameLength = std::char_traits<char>::length(cur.name);
            if (!At(work, lt + 2, end, cur.name) && nameLength > 0) {
                p = gt + 1;
                cur.runStart = p;
                continue;
            }
            // The level ends; a BASEFONT level takes the level that holds it along.
            Level ended = stack.back();
            stack.pop_back();
            while (ended.baseFont && !stack.empty()) {
                ended = stack.back();
                stack.pop_back();
            }
            if (stack.empty())
                break;
            p = gt + 1;
            stack.back().runStart = p;
            continue;
        }
        case Tag::BaseFont: {
            next.baseFont = true;
            bool sizePending = false, colourPending = false;
            int size = 0;
            for (size_t q = lt + 9; q < gt; ++q) {
                if (At(work, q, gt, "SIZE")) {
                    sizePending = true;
                    colourPending = false;
                    size = 4;
                } else if (At(work, q, gt, "COLOR")) {
                    colourPending = true;
                    sizePending = false;
                } else if (sizePending) {
                    if (At(work, q, gt, "BIG"))
                        size = 7, sizePending = false;
                    else if (At(work, q, gt, "SMALL"))
                        size = 1, sizePending = false;
                    else if (work[q] >= '0' && work[q] <= '9')
                        size = Digits(work, q, gt), sizePending = false;
                } else if (colourPending) {
                    const int v = AcceptedColour(work, q, gt);
                    if (v >= 0) {
                        next.colour = v;
                        colourPending = false;
                    }
                }
            }
            if (size > 0) {
                next.style &= ~(HTML_SMALL | HTML_BIG);
                if (size >= 5)
                    next.style |= HTML_BIG;
                else if (size <= 3)
                    next.style |= HTML_SMALL;
            }
            break;
        }
        case Tag::Strong:
            next.style = (next.style | HTML_STRONG) & ~HTML_EM;
            break;
        case Tag::EM:
            next.style = (next.style | HTML_EM) & ~HTML_STRONG;
            break;
        case Tag::Center:
            next.style = (next.style | HTML_CENTER) & ~HTML_RIGHT;
            atGt = true;
            break;
        case Tag::Small:
            next.style = (next.style | HTML_SMALL) & ~HTML_BIG;
            break;
        case Tag::Big:
            next.style = (next.style | HTML_BIG) & ~HTML_SMALL;
            break;
        case Tag::Div:
        case Tag::P:
            next.style = Alignment(work, lt, gt, next.style);
            atGt = true;
            break;
        case Tag::BQ:
            next.colour = 0x01E0;
            next.indent += 20;
            atGt = true;
            break;
        case Tag::H:
            next.style = (next.style & ~HEADINGS) | (HTML_H1 << (tagName[1] - '1'));
            break;
        case Tag::B:
            next.style |= HTML_BOLD;
            break;
        case Tag::I:
            next.style |= HTML_ITALIC;
            break;
        case Tag::U:
            next.style |= HTML_UNDERLINE;
            break;
        case Tag::A:
            break;
        }
        if (stack.empty())
            break;
        if (atGt)
            work[gt] = '\n';
        p = atGt ? gt : gt + 1;
        next.runStart = p;
        stack.push_back(next);
        if (atGt)
            ++p;
    }
    m_source = nullptr;
}
