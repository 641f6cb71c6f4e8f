/*
 * Shows messenger pages in a single window and keeps, across windows, the place its extra button
 * has reached in the visited addresses. OpenMessengerPage raises the open window, or makes one and
 * asks the messenger for the start page; until a page reaches SetPage, the box holds a loading
 * text. The shared state outlives each window, so a reopened one goes on from the same place.
 * RefreshButtons turns the button off while that place is negative.
 */
#include "messenger/HTMLPageGump.h"

#include "csocket/ProtocolSettings.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/HTMLBox.h"
#include "gumps/HTMLDocument.h"
#include "messenger/Messenger.h"

namespace pagewindow {

State& state()
{
    static State s;
    return s;
}

} // namespace pagewindow

namespace pagegump_detail {

std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// The engine gives an untitled document a title of its own; the window shows only a page's own.
bool HasTitle(const std::u16string& text)
{
    // A small ASCII letter lies 32 above its capital, so the tag's name matches in either case,
    // while the bracket lies below 'A' and must match exactly.
    static constexpr char16_t TAG[] = u"<TITLE";
    for (size_t i = 0; i + 6 <= text.size(); ++i) {
        size_t k = 0;
        while (k < 6 && (text[i + k] == TAG[k] || (TAG[k] >= u'A' && text[i + k] == TAG[k] + 32)))
            ++k;
        if (k == 6)
            return true;
    }
    return false;
}

} // namespace pagegump_detail

using namespace pagegump_detail;

HTMLPageGump::HTMLPageGump(int px, int py, int w, int h) : HTMLGump(0)
{
    name = "HTMLPageGump";
    pagewindow::State& s = pagewindow::state();
    s.current = this;
    if (!s.started) {
        // The ring starts at the service's own start page.
        s.started = true;
        HTMLClearVisitedLinks();
        HTMLAddVisitedLink(Widen(NetSettings::state().messengerStartPage));
        s.place = 0;
    }
    Place(px, py, w, h, nullptr);
    bodyBox = new HTMLBox(this, 0, 0, 0, true);
    bodyBox->SetText(u"<TITLE>LOADING</TITLE><BODY>Loading page, please wait...</BODY>", 1);
    SetTitle(bodyBox->document ? bodyBox->document->title : std::u16string(), true);
    AddWindowButton(HTMLBUTTON_CLOSE, 0);
    AddWindowButton(HTMLBUTTON_RESIZE, 0);
    AddWindowButton(HTMLBUTTON_5, 5);
    Relayout(0, 0);
}

HTMLPageGump::~HTMLPageGump()
{
    pagewindow::State& s = pagewindow::state();
    // Cleared only while it still names this window, so that the end of an older window cannot
    // drop a newer one.
    if (s.current == this)
        s.current = nullptr;
    if (Shell().InWorld())
        MessengerSendText(MSG_CMD_ECHO, "leaving");
}

HTMLPageGump* HTMLPageGump::Current()
{
    return pagewindow::state().current;
}

void HTMLPageGump::SetPage(const std::u16string& text)
{
    if (!bodyBox)
        return;
    bodyBox->SetText(text, 1);
    // The title is read after SetText so that it belongs to the new page; a page without a title
    // tag clears the old title.
    SetTitle(bodyBox->document && HasTitle(text) ? bodyBox->document->title : std::u16string(), true);
    Relayout(0, 0);
}

void HTMLPageGump::OnWindowButton(int kind)
{
    if (kind != HTMLBUTTON_5)
        return;
    pagewindow::State& s = pagewindow::state();
    if (s.place < 0)
        return;
    MessengerSendWideText(MSG_CMD_PAGE, HTMLVisitedLinkAt(static_cast<uint64_t>(s.place)));
    // The place counts additions, not slots: past a full ring it keeps walking on towards the
    // newest address, which the slot of its remainder holds.
    const int64_t count = static_cast<int64_t>(HTMLVisitedLinkCount());
    // With three addresses, place 0 moves to 1 and then to 2; from 2, the last, the next press
    // goes back to 1.
    s.place = s.place == count - 1 ? s.place - 1 : s.place + 1;
}

void HTMLPageGump::RefreshButtons()
{
    EnableWindowButton(HTMLBUTTON_5, pagewindow::state().place >= 0);
}

void OpenMessengerPage()
{
    if (HTMLPageGump* open = HTMLPageGump::Current()) {
        open->BringToFront(false);
        return;
    }
    const DesktopLayout::SavedRect& saved = DesktopLayout::state().messengerPage;
    // An x of -1 stands for no saved rectangle, and the saved minimised flag counts only beside a
    // real one.
    const bool placed = saved.x != -1;
    auto* page = placed ? new HTMLPageGump(saved.x, saved.y, saved.width, saved.height)
                        : new HTMLPageGump(0, 0, 640, 480);
    if (placed && saved.minimised)
        page->Minimize();
    MessengerSendText(MSG_CMD_PAGE, NetSettings::state().messengerStartPage);
}
