/*
 * Builds three small dialogs and passes their confirmation to the owner window. The constructors
 * follow one order: minimum size, Place, text and buttons, then Relayout, since the later steps
 * measure or position what the earlier ones made. On confirm, ReportKeyCommand runs the owner's
 * handler, and a false answer means the box went down with its owner, so the handler returns at
 * once without touching a member. Otherwise the box deletes itself, as it does on cancel.
 */
#include "messenger/HTMLMessageBox.h"

#include "core/PointerRegistry.h"
#include "gumps/GumpManager.h"
#include "gumps/HTMLBox.h"
#include "messenger/GMChatGump.h"

namespace messagebox_detail {

constexpr uint32_t HTML_TEXT_BOX_FLAGS = 134;
constexpr uint32_t DESCRIPTION_BOX_FLAGS = 309;

// Keeps an owner that is no longer registered from being used as the parent; the box is then
// placed without one.
bool Live(CGump* gump)
{
    return gump && PointerRegistry::state().IsValid(gump);
}

} // namespace messagebox_detail

using namespace messagebox_detail;

// The cast holds only while every class answering true to IsMessengerWindow derives from HTMLGump.
// Other owners get the command through OnCommand, which carries the index but not the text.
bool ReportKeyCommand(CGump* owner, int command, const std::u16string& text, int index)
{
    if (!owner)
        return true;
    if (owner->IsMessengerWindow())
        return static_cast<HTMLGump*>(owner)->OnKeyCommand(command, text, index);
    return owner->OnCommand(command, index, 0);
}

// The html form takes frame style 1 because RebuildFrame fills the text box only in a style other
// than 0. It skips HoldBodyAboveButtons, since its text lives in that box and is not painted above
// the buttons.
HTMLMessageBox::HTMLMessageBox(CGump* owner, int px, int py, int w, int h, int command_,
                               const std::u16string& text, bool html_)
    : HTMLGump(html_ ? 1 : 0), ownerWindow(owner), command(command_), html(html_)
{
    name = "HTMLMessageBox";
    minimumWidth = 150;
    minimumHeight = 100;
    Place(px, py, w, h, Live(owner) ? owner : nullptr);
    if (html)
        textBox = new HTMLBox(this, 0, HTML_TEXT_BOX_FLAGS, 0, true);
    SetBodyText(text, false);
    AddWindowButton(HTMLBUTTON_CONFIRM, 1);
    AddWindowButton(HTMLBUTTON_CANCEL, 5);
    if (!html)
        HoldBodyAboveButtons();
    Relayout(0, 0);
}

HTMLMessageBox::~HTMLMessageBox()
{
    // The mahjong table keeps one box open at a time and must hear that it went.
    if (ownerWindow && ownerWindow->IsMahjongBoard())
        ownerWindow->ForgetReferenceTo(this);
}

void HTMLMessageBox::OnWindowButton(int kind)
{
    if (kind == HTMLBUTTON_CONFIRM) {
        if (ownerWindow.held()) {
            // A null owner answers true, so the box still closes.
            if (!ReportKeyCommand(ownerWindow, command, {}, 0))
                return;
        } else if (command == GM_CHAT_COMMAND) {
            OpenGMChatWindow();
        }
        CGumpManager::DeleteLater(this);
    } else if (kind == HTMLBUTTON_CANCEL) {
        CGumpManager::DeleteLater(this);
    }
}

// Placement 2 centres the single button. HoldBodyAboveButtons needs both text and button in place,
// and Relayout(0, 0) then applies the height it asked for.
HTMLNoticeBox::HTMLNoticeBox(CGump* owner, int px, int py, int w, int h, int command_,
                             const std::u16string& text)
    : HTMLGump(0), ownerWindow(owner), command(command_)
{
    name = "HTMLNoticeBox";
    minimumWidth = 150;
    minimumHeight = 100;
    Place(px, py, w, h, Live(owner) ? owner : nullptr);
    SetBodyText(text, false);
    AddWindowButton(HTMLBUTTON_CONFIRM, 2);
    HoldBodyAboveButtons();
    Relayout(0, 0);
}

void HTMLNoticeBox::OnWindowButton(int kind)
{
    if (kind != HTMLBUTTON_CONFIRM)
        return;
    if (ownerWindow && !ReportKeyCommand(ownerWindow, command, {}, 0))
        return;
    CGumpManager::DeleteLater(this);
}

EditDescriptionGump::EditDescriptionGump(CGump* owner, int px, int py, int w, int h, int command_,
                                         const std::u16string& label, const std::u16string& description)
    : HTMLGump(0), ownerWindow(owner), command(command_)
{
    name = "EditDescriptionGump";
    minimumWidth = 150;
    minimumHeight = 75;
    Place(px, py, w, h, Live(owner) ? owner : nullptr);
    SetTitle(u"Edit Description", true);
    // Passing true makes the label a caption, and LayoutChildren puts the one-line edit box
    // beneath it.
    SetBodyText(label, true);
    bodyBox = new HTMLBox(this, 0, DESCRIPTION_BOX_FLAGS, 0, true);
    bodyBox->placeholder = false;
    bodyBox->SetText(description, 1);
    AddWindowButton(HTMLBUTTON_CONFIRM, 1);
    AddWindowButton(HTMLBUTTON_CANCEL, 5);
    Relayout(0, 0);
}

void EditDescriptionGump::OnWindowButton(int kind)
{
    if (kind == HTMLBUTTON_CONFIRM) {
        // The text is copied out before the owner is told, because the owner may delete this box
        // and its edit field while handling the command. A box without a document yields an empty
        // description.
        const std::u16string text = bodyBox && bodyBox->document ? bodyBox->Text() : std::u16string();
        if (ownerWindow && !ReportKeyCommand(ownerWindow, command, text, 0))
            return;
        CGumpManager::DeleteLater(this);
    } else if (kind == HTMLBUTTON_CANCEL) {
        CGumpManager::DeleteLater(this);
    }
}
