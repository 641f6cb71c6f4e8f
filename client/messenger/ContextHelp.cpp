/*
 * Shows help pages in a framed window and turns button presses and link clicks into page requests.
 * The viewer builds no HTML itself: it records a page with ContextHelpManager, has the current
 * page built as a string and passes that to its HTML box through SetPageText. The constructor
 * registers the window in the manager's state and the destructor clears it there, which is how
 * Open and Find know of it. Search takes two presses, the first opening a text entry and the
 * second running the query.
 */
#include "messenger/ContextHelp.h"

#include "core/PointerRegistry.h"
#include "core/UnicodeUtils.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLBox.h"
#include "gumps/InputControlGump.h"
#include "messenger/ContextHelpManager.h"
#include "render/ArtLookup.h"
#include "render/UnicodeFont.h"

#include <cstdlib>

namespace {

// A callback receives only the parent, so the button's number is fixed in the template argument.
// The registry check covers a parent that has been deleted by the time the callback runs.
template <int ID> void HelpButton(CGump* parent)
{
    if (parent && PointerRegistry::state().IsValid(parent))
        parent->OnButton(ID);
}

// The order must match the Button enum, since the position is also the id that OnButton switches
// on.
constexpr ButtonCallback BUTTON_CALLBACKS[4] = {HelpButton<0>, HelpButton<1>, HelpButton<2>, HelpButton<3>};

constexpr int PAGE_X = 20, PAGE_Y = 42, PAGE_W = 362, PAGE_H = 216;
constexpr int BUTTON_Y = 260;

bool StartsWithI(const std::u16string& text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (UnicodeToLowerChar(text[i]) != UnicodeToLowerChar(prefix[i]))
            return false;
    return true;
}

// A position at or past the end gives 0, which OnLink treats as no topic.
int NumberAfter(const std::u16string& text, size_t pos)
{
    return pos < text.size() ? UnicodeAtoi(text.c_str() + pos) : 0;
}

} // namespace

ContextHelp::ContextHelp() : CGump(0, 0, nullptr, nullptr, 1, WIDTH, HEIGHT)
{
    name = "Context Help";
    pitch = WIDTH;
    ContextHelpServices& services = ContextHelpManager::Services();
    x = normalX = minimizedX = (services.gameAreaWidth() - WIDTH) / 2;
    y = normalY = minimizedY = (services.gameAreaHeight() - HEIGHT) / 2;
    render::Bitmap16* background = MakeFrame(0, WIDTH, HEIGHT);
    if (background)
        DrawNinePieceFrameRect(0, 0, WIDTH, HEIGHT, FRAME_ART, *background, true);
    CGumpManager::AddGump(this, nullptr);

    pageBox = new HTMLBox(this, 0, BOX_FLAGS, 0, true);
    pageBox->SetRect(PAGE_X, PAGE_Y, PAGE_W, PAGE_H);
    pageBox->SetText(u" ", 1);

    int art = 2445, w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    // Four buttons and 42 pixels at each side must fit into 400, so art 79 or more wide is
    // replaced by art 2443.
    if (4 * w + 84 >= WIDTH) {
        art = 2443;
        render::GumpArt::GetSize(art, w, h);
    }
    // The spare width, 4 * (79 - w), is shared among three gaps. With w = 64 the gap is 20, the
    // buttons start at 42, 126, 210 and 294, and the last ends at 358, again 42 from the edge.
    const int gap = (79 - w) * 4 / 3;
    for (int k = 0; k < 4; ++k) {
        buttons[k] = new CTextButtonGump(42 + k * (w + gap), BUTTON_Y, 0, CButtonGump::PUSH, 0,
                                         BUTTON_CALLBACKS[k], art, art, 0);
        buttons[k]->hoverArt = art;
        buttons[k]->SetTextId(BUTTON_TEXTS[k]);
        CGumpManager::AddGump(buttons[k], this);
    }
    int searchW = 0, searchH = 0;
    render::GumpArt::GetSize(SEARCH_ART, searchW, searchH);
    // The entry's right edge lies 4 pixels left of the fourth button: in the same example it ends
    // at 290. It covers the place of the other three, which OnButton hides meanwhile.
    searchX = 3 * (w + gap) + 38 - searchW;
    ContextHelpManager::state().window = this;
    ContextHelpManager::ClearMenuBarHint();
}

ContextHelp::~ContextHelp()
{
    // The children go with the window; only the manager's pointer is this window's to clear.
    ContextHelpManager::State& s = ContextHelpManager::state();
    if (s.window == this)
        s.window = nullptr;
}

void ContextHelp::Open()
{
    // A viewer that is already open keeps the page it shows; only a new one is given the current
    // page.
    if (ContextHelp* open = Find()) {
        open->ClampToScreen();
        open->BringToFront(false);
        return;
    }
    std::u16string page;
    ContextHelpManager::BuildCurrentPage(page);
    (new ContextHelp())->SetPageText(page);
}

ContextHelp* ContextHelp::Find()
{
    return ContextHelpManager::state().window;
}

bool ContextHelp::Searching() const
{
    return searchEntry != nullptr;
}

void ContextHelp::SetPageText(const std::u16string& page)
{
    m_pageText = page;
    if (pageBox)
        pageBox->SetText(page, 1);
}

void ContextHelp::Draw(const render::Rect& dirty)
{
    CGump::Draw(dirty);
    // The title goes into the background once the fonts are surely loaded; it shows from the
    // next draw on.
    if (m_titleDrawn || frames.empty() || !frames[0].bitmap)
        return;
    m_titleDrawn = true;
    const std::u16string title = GumpLocalizedText(TITLE_TEXT, false);
    // Style 0 alone would pick font 1, so the font is chosen after it; both go back afterwards.
    const render::UnicodeTextState saved = render::UnicodeGetTextState();
    render::UnicodeSetStyle(0);
    render::UnicodeSetFont(0);
    const int w = render::UnicodeStringWidth(title.c_str());
    render::Bitmap16& bitmap = *frames[0].bitmap;
    render::UnicodeDrawString(bitmap.pixels.data(), bitmap.width, title.c_str(), (WIDTH - w) / 2, 20,
                              static_cast<render::Pixel>(TEXT_COLOUR), render::Rect{0, 20, WIDTH, 40});
    render::UnicodeSetTextState(saved);
}

void ContextHelp::OnLButtonDown(int px, int py)
{
    pressX = px;
    pressY = py;
    dragging = true;
    BringToFront(false);
}

void ContextHelp::OnMouseDrag(int px, int py)
{
    // The press point is not moved along during the drag, so each offset is measured from where
    // the button went down. The server can clear movable with help command 4.
    if (dragging && movable)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void ContextHelp::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void ContextHelp::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    if (!keepOpen)
        CGumpManager::DeleteLater(this);
}

void ContextHelp::OnEnter()
{
    // Enter acts like the search button: it opens the entry, or runs the query when one is open.
    OnButton(SEARCH);
}

void ContextHelp::OnButton(int id)
{
    std::u16string page;
    switch (id) {
    case BACK:
        ContextHelpManager::GoBack(page);
        break;
    case INDEX:
        ContextHelpManager::OpenPage(HELP_PAGE_INDEX, 0, {});
        ContextHelpManager::BuildCurrentPage(page);
        break;
    case RECENT:
        // The recent list is not entered in the history, so a later Back steps from the page that
        // was current before it.
        ContextHelpManager::BuildRecentPage(page);
        break;
    case SEARCH:
        // The first press only opens the entry and leaves the page as it is. The entry is then
        // given a press and release, as if the player had clicked it.
        if (!searchEntry) {
            searchEntry = new CUnicodeInputControlGump(searchX, searchY, 0, SEARCH_ART, SEARCH_ART, 0, 80, 2,
                                                       902, true, false, 0);
            CGumpManager::AddGump(searchEntry, this);
            for (int k = 0; k < 3; ++k)
                buttons[k]->visible = false;
            searchEntry->OnLButtonDown(1, 1);
            searchEntry->OnLButtonUp(1, 1);
            return;
        }
        // The query is read before the entry is handed over for deletion. Clearing the pointer
        // ends the searching state, so the next press opens a new entry.
        ContextHelpManager::OpenPage(HELP_PAGE_SEARCH, 0, searchEntry->GetText());
        ContextHelpManager::BuildCurrentPage(page);
        CGumpManager::DeleteLater(searchEntry);
        searchEntry = nullptr;
        for (int k = 0; k < 3; ++k)
            buttons[k]->visible = true;
        // An empty query builds no page; the one shown stays.
        if (page.empty())
            return;
        break;
    default:
        return;
    }
    // An empty page is shown too, such as the recent list before any topic was opened.
    SetPageText(page);
}

void ContextHelp::OnLink(const std::u16string& link)
{
    // The worded links are tested before the plain number. The number starts at 14, the length of
    // "?RelatedTopics", so "?RelatedTopics12" asks for the topics related to 12.
    if (StartsWithI(link, u"?RelatedTopics")) {
        ContextHelpManager::OpenPage(HELP_PAGE_RELATED, static_cast<uint32_t>(NumberAfter(link, 14)), {});
    } else if (StartsWithI(link, u"?Index")) {
        ContextHelpManager::OpenPage(HELP_PAGE_INDEX, 0, {});
    } else {
        // A plain link such as "?1205" has its number after the question mark; 0 changes nothing.
        const int topic = NumberAfter(link, 1);
        if (topic == 0)
            return;
        ContextHelpManager::OpenPage(HELP_PAGE_TOPIC, static_cast<uint32_t>(topic), {});
    }
    std::u16string page;
    ContextHelpManager::BuildCurrentPage(page);
    SetPageText(page);
}
