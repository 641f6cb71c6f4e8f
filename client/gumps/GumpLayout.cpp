// Reading a server gump's layout text into its element tree. The text is outside input: blocks and
// words are cut to their buffers, a command short of numbers is dropped (its missing numbers never
// come from an earlier command), and every value that places or sizes something is held in range.
#include "core/VTReport.h"
#include "datafiles/DefTables.h"
#include "gumps/GenericGump.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLBox.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace ServerGumpLayout {

namespace {

bool LayoutSpace(char c)
{
    // The cast is needed because isspace is undefined for negative values, and a plain char above
    // 127 may be negative.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One decimal number at `p`: optional sign and at least one digit. Held at the int range.
bool ReadOneNumber(const char*& p, int& out)
{
    // Reading goes on in a copy, so p stays where it was when no digit follows; a lone "-" fails
    // this way.
    const char* q = p;
    bool negative = false;
    if (*q == '-' || *q == '+')
        negative = *q++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*q)))
        return false;
    // Once v passes INT_MAX no more digits are added, though they are still stepped over, so v
    // cannot overflow however long the number is. "99999999999" stops growing at 9999999999, its
    // last digit is skipped, and the clamp gives 2147483647.
    long long v = 0;
    for (; std::isdigit(static_cast<unsigned char>(*q)); ++q)
        if (v <= INT_MAX)
            v = v * 10 + (*q - '0');
    // The sign goes on before the clamp, so "-2147483648" comes out exactly as INT_MIN.
    if (negative)
        v = -v;
    out = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    p = q;
    return true;
}

} // namespace

// Cuts "{ page 1 }{ text 10 20 0 1 }" into "page 1" and "text 10 20 0 1". Text outside braces is
// skipped, and an empty pair of braces still gives an empty block.
std::vector<std::string> SplitBlocks(const std::string& layout, size_t limit)
{
    std::vector<std::string> blocks;
    // The scan ends at whichever comes first: the caller's limit, the string's length or an
    // embedded NUL.
    const size_t end = std::min({limit, layout.size(), std::strlen(layout.c_str())});
    size_t i = 0;
    while (i < end) {
        while (i < end && layout[i] != '{')
            ++i;
        if (i >= end)
            break;
        ++i;
        while (i < end && LayoutSpace(layout[i]))
            ++i;
        const size_t start = i;
        // Blocks do not nest: a '{' in here is ordinary text. A last block with no '}' runs to the
        // end of the scan and is kept.
        while (i < end && layout[i] != '}')
            ++i;
        // The cut shortens the copy, not the scan: i already stands at the closing brace, so the
        // tail of an overlong block is never taken for a block of its own.
        std::string block = layout.substr(start, std::min<size_t>(i - start, ServerGumpLimits::MAX_BLOCK));
        while (!block.empty() && LayoutSpace(block.back()))
            block.pop_back();
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Reads up to max leading numbers and stops at the first word that is not one. Callers compare the
// size of the result with the count they need, so they must do that before indexing it.
std::vector<int> ReadNumbers(const char* text, size_t max)
{
    std::vector<int> numbers;
    const char* p = text;
    while (numbers.size() < max) {
        // The terminating NUL is not a space, so this stops at the end of the text.
        while (LayoutSpace(*p))
            ++p;
        int v = 0;
        if (!ReadOneNumber(p, v))
            break;
        numbers.push_back(v);
        // A number followed directly by something else is kept but is the last one read: "5,12"
        // gives 5 alone, which TilePicture relies on for its "id,hue" word.
        if (*p && !LayoutSpace(*p))
            break;
    }
    return numbers;
}

} // namespace ServerGumpLayout

namespace generic_gump_layout {

using Limits = ServerGumpLimits;
using ServerGumpLayout::ReadNumbers;

int Coord(int v)
{
    return std::clamp(v, Limits::MIN_COORD, Limits::MAX_COORD);
}

// A negative size becomes 0 rather than turning the element inside out.
int Extent(int v)
{
    return std::clamp(v, 0, Limits::MAX_SIZE);
}

void GumpArtSize(int art, int& w, int& h)
{
    // Both start at 0, so a size the lookup leaves unwritten reads as empty and not as whatever
    // the caller had.
    w = h = 0;
    render::GumpArt::GetSize(art, w, h);
    w = Extent(w);
    h = Extent(h);
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    // Equal lengths are settled first, which lets the loop index b by a's length without running
    // past its end.
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string> Words(const char* text)
{
    std::vector<std::string> words;
    const char* p = text;
    while (*p) {
        while (*p && std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        const char* start = p;
        while (*p && !std::isspace(static_cast<unsigned char>(*p)))
            ++p;
        // Trailing white space leads here with nothing between start and p, and must not add an
        // empty word.
        if (p > start)
            words.emplace_back(start, std::min<size_t>(p - start, Limits::MAX_BLOCK));
    }
    return words;
}

// The reader's running state: the page and group later elements are made under, the container
// the current group names, and the last element made.
struct LayoutReader {
    // The elements go into this gump's tree, and its elementCount, entryCount and switchCount are
    // what the caps are tested against.
    GenericGump& gump;
    // Held by reference, so the caller's lines must outlive the reader; ReadLayout keeps both
    // within one call.
    const std::vector<std::u16string>& lines;
    int page = 0;
    int group = 0;
    GumpElement* container = nullptr; // null: the top level (or no group found, see groupFound)
    // Tells the two meanings of a null container apart. While it is false, Add refuses new
    // elements instead of putting them at the top level.
    bool groupFound = true;
    // Counts the container and its ancestors, so it is 0 at the top level; Group tests it before
    // nesting deeper.
    int containerDepth = 0;
    // Not owned. The tree holds elements by unique_ptr, so this pointer stays good when a list
    // grows and moves its entries.
    GumpElement* last = nullptr;
    bool reportedFull = false;

    // A line number outside the list gives empty text, so the element is still made and simply
    // shows nothing.
    std::u16string Line(int n) const
    {
        if (n < 0 || static_cast<size_t>(n) >= lines.size())
            return std::u16string();
        return lines[static_cast<size_t>(n)];
    }

    // Counts e itself: null gives 0, a top-level element 1, its child 2.
    static int Depth(const GumpElement* e)
    {
        int d = 0;
        for (; e; e = e->parent)
            ++d;
        return d;
    }

    // Depth first in the order of making, looking at an element before its children, so the
    // earliest match on that path wins when an id is repeated. Group's depth cap also bounds this
    // recursion.
    GumpElement* FindGroup(std::vector<std::unique_ptr<GumpElement>>& list, int id)
    {
        for (auto& e : list) {
            if (e->kind == GumpElementKind::Group && e->id == id)
                return e.get();
            if (GumpElement* found = FindGroup(e->children, id))
                return found;
        }
        return nullptr;
    }

    // Makes id the current group for later elements. Group 0 is the top level and needs no
    // element; another id must already be in the tree, or later elements are refused until a group
    // that can be found is selected.
    void SelectGroup(int id)
    {
        group = id;
        if (id == 0) {
            container = nullptr;
            groupFound = true;
            containerDepth = 0;
            return;
        }
        container = FindGroup(gump.elements, id);
        groupFound = container != nullptr;
        containerDepth = Depth(container);
    }

    // Not a plain query: the first time it finds the gump full it also logs the warning, and
    // reportedFull keeps later refusals quiet.
    bool Full()
    {
        if (gump.elementCount < Limits::MAX_ELEMENTS)
            return false;
        if (!reportedFull) {
            VTReport::warning("GenericGump: gump %u has more than %d elements; the rest are left out.\n",
                              gump.gumpId, Limits::MAX_ELEMENTS);
            reportedFull = true;
        }
        return true;
    }

    // An element a command makes but a cap or a missing group refuses is still the last one made,
    // so a tooltip meant for it is dropped with it instead of landing on the element before.
    void Refused() { last = nullptr; }

    // Links a new element under the current group; null when it cannot be placed.
    GumpElement* Add(std::unique_ptr<GumpElement> e)
    {
        // A missing group is tested first, so an element lost for that reason does not set off the
        // warning about a full gump.
        if (!groupFound || Full()) {
            Refused();
            return nullptr;
        }
        // The reader's page and group are written here whatever the constructor was given, so
        // Group has to set its own group number after Add returns.
        e->page = page;
        e->group = group;
        e->parent = container;
        // Taken before the move, which leaves e empty.
        GumpElement* raw = e.get();
        (container ? container->children : gump.elements).push_back(std::move(e));
        ++gump.elementCount;
        last = raw;
        return raw;
    }

    // Shared path for plain elements: it holds position and size in range and links the result. It
    // returns null on refusal, so callers fill in art, text and ids behind a check.
    GumpElement* Make(GumpElementKind kind, int x, int y, int w, int h)
    {
        auto e = std::make_unique<GumpElement>(kind, page, group);
        e->x = Coord(x);
        e->y = Coord(y);
        e->width = Extent(w);
        e->height = Extent(h);
        return Add(std::move(e));
    }

    void TextSize(const std::u16string& text, int& w, int& h)
    {
        // The text state is shared with other drawing code, so the font chosen for measuring must
        // not outlast this call.
        const render::UnicodeTextState saved = render::UnicodeGetTextState();
        render::UnicodeSetFont(SERVER_GUMP_FONT);
        render::UnicodeCalcInfo(text.c_str(), &w, &h, nullptr);
        render::UnicodeSetTextState(saved);
    }

    // Reads "x y art" and then optional key=value words. For "gumppic 10 20 100 hue=33" the
    // numbers are 10, 20 and 100, and words[3] gives hue 33.
    void Picture(const char* args)
    {
        const std::vector<std::string> words = Words(args);
        const std::vector<int> n = ReadNumbers(args, 3);
        if (n.size() < 3)
            return;
        int hue = 0;
        bool virtue = false;
        for (size_t i = 3; i < words.size(); ++i) {
            const std::string& w = words[i];
            // Words without '=' and unknown keys are passed over. When a key is repeated the last
            // one counts, even if its value is unreadable and sets the hue back to 0.
            const size_t eq = w.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
            if (EqualsNoCase(key, "hue")) {
                const std::vector<int> h = ReadNumbers(value.c_str(), 1);
                hue = h.empty() ? 0 : h[0];
            } else if (EqualsNoCase(key, "class")) {
                virtue = EqualsNoCase(value, "VirtueGumpItem");
            }
        }
        std::unique_ptr<GumpElement> e;
        if (virtue)
            e = std::make_unique<VirtueGumpItem>(page, group);
        else
            e = std::make_unique<GumpElement>(GumpElementKind::Picture, page, group);
        e->x = Coord(n[0]);
        e->y = Coord(n[1]);
        e->art = n[2];
        e->hue = hue;
        // The command carries no size, so it comes from the art itself.
        GumpArtSize(e->art, e->width, e->height);
        // Everything is set before linking, so the result needs no check.
        Add(std::move(e));
    }

    // Both forms begin with x and y. In "tilepic 10 20 5,12" the third word gives graphic 5 and
    // hue 12; tilepichue has them as separate third and fourth numbers.
    void TilePicture(const char* args, bool withHue)
    {
        const std::vector<int> n = ReadNumbers(args, withHue ? 4 : 2);
        if (n.size() < (withHue ? 4u : 2u))
            return;
        int graphic = 0, hue = withHue ? n[3] : 0;
        // Separates a hue of 0 that the layout asked for from no hue at all, which matters when
        // the art table brings its own.
        bool hueGiven = withHue;
        if (withHue) {
            graphic = n[2];
        } else {
            // The third word is "id" or "id,hue".
            const std::vector<std::string> words = Words(args);
            if (words.size() < 3)
                return;
            const std::string word = words[2].substr(0, Limits::MAX_TILE_WORD);
            const char* p = word.c_str();
            const std::vector<int> id = ReadNumbers(p, 1);
            if (id.empty())
                return;
            graphic = id[0];
            const size_t comma = word.find(',');
            if (comma != std::string::npos) {
                const std::vector<int> h = ReadNumbers(word.c_str() + comma + 1, 1);
                if (!h.empty()) {
                    hue = h[0];
                    hueGiven = true;
                }
            }
        }
        // Keeps the low 16 bits and turns 0xC000 and above into 0: 0x10005 becomes 5, while -1
        // becomes 0xFFFF and then 0. The table and image lookups below count on this range.
        graphic &= 0xFFFF;
        if (graphic >= 0xC000)
            graphic = 0;
        if (const ArtTable* table = DefTables::Get(DefTables::Art)) {
            const uint16_t artId = static_cast<uint16_t>(graphic + render::LAND_ART_IDS);
            const uint16_t alternative = table->GetAlternative(artId, 0);
            // A replacement counts only if it differs and lies in the item part of the ids; one
            // below LAND_ART_IDS could not be turned back into an item graphic.
            if (alternative != artId && alternative >= render::LAND_ART_IDS) {
                graphic = alternative - render::LAND_ART_IDS;
                // The remapping's own hue is the one drawn; the layout's only where it has none.
                if (const ArtTableEntry* entry = table->FindEntry(artId))
                    if (!hueGiven || entry->hue != 0)
                        hue = entry->hue;
            }
        }
        // With no image the element is still made, at size 0 by 0.
        const render::ArtImage* image = render::GetArtItem(graphic + render::LAND_ART_IDS);
        GumpElement* e = Make(GumpElementKind::TilePicture, n[0], n[1], image ? image->width() : 0,
                              image ? image->height() : 0);
        if (e) {
            // Stores the graphic after any remapping and without the LAND_ART_IDS offset, so a
            // user of it has to add the offset again.
            e->art = graphic;
            e->hue = hue;
        }
    }

    void Text(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 4);
        if (n.size() < 4)
            return;
        const std::u16string text = Line(n[3]);
        int w = 0, h = 0;
        TextSize(text, w, h);
        // The box is 2 larger each way than the measured text: 50 by 18 becomes 52 by 20.
        if (GumpElement* e = Make(GumpElementKind::Text, n[0], n[1], w + 2, h + 2)) {
            e->art = n[2];
            e->text = text;
        }
    }

    void CroppedText(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 6);
        if (n.size() < 6)
            return;
        // Extent comes before the + 2 because a width near INT_MAX would overflow if the 2 were
        // added first. Make then holds the sum in range again.
        if (GumpElement* e =
                Make(GumpElementKind::CroppedText, n[0], n[1], Extent(n[2]) + 2, Extent(n[3]) + 2)) {
            e->art = n[4];
            e->text = Line(n[5]);
        }
    }

    void TextEntry(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 7);
        if (n.size() < 7)
            return;
        // Entries have a cap of their own besides the one on elements. The counter goes up only
        // after Make succeeds, so refused entries use up no place.
        if (gump.entryCount >= Limits::MAX_TEXT_ENTRIES) {
            Refused();
            return;
        }
        if (GumpElement* e =
                Make(GumpElementKind::TextEntry, n[0], n[1], Extent(n[2]) + 2, Extent(n[3]) + 2)) {
            e->art = n[4];
            e->id = n[5];
            e->text = Line(n[6]);
            ++gump.entryCount;
        }
    }

    // Serves both radio and checkbox, which therefore share the MAX_SWITCHES allowance. The
    // numbers are x, y, two arts, the starting state and the id.
    void Switch(const char* args, GumpElementKind kind)
    {
        const std::vector<int> n = ReadNumbers(args, 6);
        if (n.size() < 6)
            return;
        if (gump.switchCount >= Limits::MAX_SWITCHES) {
            Refused();
            return;
        }
        int w = 0, h = 0;
        // The size is taken from the first art alone, so the second does not change the area.
        GumpArtSize(n[2], w, h);
        if (GumpElement* e = Make(kind, n[0], n[1], w, h)) {
            e->art = n[2];
            e->art2 = n[3];
            e->value = n[4];
            e->state = n[4] != 0;
            e->id = n[5];
            ++gump.switchCount;
        }
    }

    void Button(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 7);
        if (n.size() < 7)
            return;
        int w = 0, h = 0;
        GumpArtSize(n[2], w, h);
        if (GumpElement* e = Make(GumpElementKind::Button, n[0], n[1], w, h)) {
            e->art = n[2];
            e->art2 = n[3];
            // The two flags are independent: 1 and 0 give a reply button, 0 and 3 a page button
            // with 3 kept in value, and 1 and 3 set both.
            e->buttonFlags = static_cast<uint8_t>((n[4] != 0 ? GUMP_BUTTON_REPLY : 0) |
                                                  (n[5] != 0 ? GUMP_BUTTON_PAGE : 0));
            e->value = n[5];
            e->id = n[6];
        }
    }

    void Frame(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 5);
        if (n.size() < 5)
            return;
        // The art number stands third here, ahead of the size, whereas Rectangle reads it last.
        if (GumpElement* e = Make(GumpElementKind::Frame, n[0], n[1], n[3], n[4]))
            e->art = n[2];
    }

    void Rectangle(const char* args, GumpElementKind kind, bool withArt)
    {
        const std::vector<int> n = ReadNumbers(args, withArt ? 5 : 4);
        if (n.size() < (withArt ? 5u : 4u))
            return;
        if (GumpElement* e = Make(kind, n[0], n[1], n[2], n[3]))
            e->art = withArt ? n[4] : 0;
    }

    // htmlgump (text from a line) and xmfhtmlgump[color] (localized text).
    void Html(const char* args, bool localized, bool withColour)
    {
        // The colour is the eighth number and is required when the command takes one; without it
        // the command is dropped.
        const size_t count = withColour ? 8 : 7;
        const std::vector<int> n = ReadNumbers(args, count);
        if (n.size() < count)
            return;
        // The fifth number is a message number for localized text and otherwise an index into the
        // gump's lines.
        std::u16string text = localized ? GumpLocalizedText(static_cast<uint32_t>(n[4]), false) : Line(n[4]);
        if (localized && text.size() > Limits::MAX_LOCALIZED_HTML_UNITS)
            text.resize(Limits::MAX_LOCALIZED_HTML_UNITS);
        const bool background = n[5] != 0, scrollbar = n[6] != 0;
        // A colour of 0 counts as none given. The default is then 0x7BDE for a box with a scroll
        // bar and no background, and 1 in the other cases.
        const int colour = withColour && n[7] != 0 ? n[7] : (!scrollbar || background ? 1 : 0x7BDE);
        auto owned = std::make_unique<HtmlGumpElement>(page, group);
        owned->x = Coord(n[0]);
        owned->y = Coord(n[1]);
        owned->width = Extent(n[2]);
        owned->height = Extent(n[3]);
        owned->text = text;
        // The cast is sound because Add returns the very object made above, or null.
        auto* e = static_cast<HtmlGumpElement*>(Add(std::move(owned)));
        if (!e)
            return;
        uint32_t flags = background ? 0x2002 : 0x2082;
        if (!scrollbar)
            flags |= HTMLBOX_NO_SCROLL_BAR;
        // The box is made only once the element has been accepted, so a refusal leaves no box
        // behind.
        e->box = new HTMLBox(&gump, 0, flags, 0, true);
        e->box->SetText(text, colour & 0x7FFF);
        // Uses the element's held values, not the raw numbers, and gives the box at least 1 by 1
        // even when the element has no size.
        e->box->SetRect(e->x, e->y, std::max(e->width, 1), std::max(e->height, 1));
    }

    void Group(const char* args)
    {
        const std::vector<int> n = ReadNumbers(args, 1);
        if (n.empty())
            return;
        // A new group is nested in the current one, so "group 1" then "group 2" puts 2 inside 1.
        // At the depth cap no element is made.
        if (containerDepth < Limits::MAX_GROUP_DEPTH) {
            auto e = std::make_unique<GumpElement>(GumpElementKind::Group, page, group);
            e->id = n[0];
            GumpElement* made = Add(std::move(e));
            // Add stamped the enclosing group's number; the group element carries its own instead.
            if (made)
                made->group = n[0];
        } else {
            Refused();
        }
        // Runs even when no element was made, so an earlier group with this id can still be
        // selected. With a repeated id the search may settle on the earlier group, not the new
        // one.
        SelectGroup(n[0]);
    }

    // Splits off the keyword, lowers its ASCII letters without regard to locale, and hands the
    // rest to the matching reader. An unknown keyword does nothing.
    void Block(const std::string& block)
    {
        size_t i = 0;
        while (i < block.size() && block[i] == ' ')
            ++i;
        std::string keyword;
        while (i < block.size() && block[i] != ' ') {
            const char c = block[i++];
            keyword.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
        // The min keeps args inside the string when nothing follows the keyword: for "nomove" both
        // i and the size are 6, so args points at the terminating NUL.
        const char* args = block.c_str() + std::min(i + 1, block.size());
        if (keyword == "page") {
            const std::vector<int> n = ReadNumbers(args, 1);
            // Every number, a negative one too, names a page of its own: only 0 is every page.
            if (!n.empty())
                page = n[0];
        } else if (keyword == "nodispose") {
            gump.disposable = false;
        } else if (keyword == "nomove") {
            gump.movable = false;
        } else if (keyword == "noclose") {
            gump.closable = false;
        } else if (keyword == "group") {
            Group(args);
        } else if (keyword == "gumppic") {
            Picture(args);
        } else if (keyword == "tilepic") {
            TilePicture(args, false);
        } else if (keyword == "tilepichue") {
            TilePicture(args, true);
        } else if (keyword == "text") {
            Text(args);
        } else if (keyword == "croppedtext") {
            CroppedText(args);
        } else if (keyword == "textentry") {
            TextEntry(args);
        } else if (keyword == "radio") {
            Switch(args, GumpElementKind::Radio);
        } else if (keyword == "button") {
            Button(args);
        } else if (keyword == "checkbox") {
            Switch(args, GumpElementKind::CheckBox);
        } else if (keyword == "resizepic") {
            Frame(args);
        } else if (keyword == "htmlgump") {
            Html(args, false, false);
        } else if (keyword == "xmfhtmlgump") {
            Html(args, true, false);
        } else if (keyword == "xmfhtmlgumpcolor") {
            Html(args, true, true);
        } else if (keyword == "checkertrans") {
            Rectangle(args, GumpElementKind::CheckerTrans, false);
        } else if (keyword == "gumppictiled") {
            Rectangle(args, GumpElementKind::TiledPicture, true);
        } else if (keyword == "tooltip") {
            const std::vector<int> n = ReadNumbers(args, 1);
            // Goes to the element made last, which after a group command is the group itself. A
            // second tooltip for the same element replaces the first.
            if (!n.empty() && last)
                last->tooltip = n[0];
        }
    }
};

} // namespace generic_gump_layout

void GenericGump::ReadLayout(const std::string& layout, const std::vector<std::u16string>& lines)
{
    // A fresh reader starts at page 0 and the top level, while the counts it tests live on the
    // gump and are not reset here.
    generic_gump_layout::LayoutReader reader{*this, lines};
    for (const std::string& block : ServerGumpLayout::SplitBlocks(layout, layout.size()))
        reader.Block(block);
}
