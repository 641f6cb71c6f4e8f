/*
 * A chat dialog with one or two text inputs whose answer is delivered by its destructor. The
 * buttons, the Enter key and the right mouse button just ask for deletion, and OK clears cancelled
 * beforehand. The destructor then reports to the owning chat window or, without one, may send the
 * request to open the chat. Layout needs the text boxes, borders and buttons to exist, so the
 * constructor calls it after making them.
 */
#include "messenger/ChatDialog.h"

#include "config/ConfigOptions.h"
#include "core/PointerRegistry.h"
#include "gumps/ButtonGump.h"
#include "gumps/GumpManager.h"
#include "messenger/ChatGump.h"
#include "net/ConnectionManager.h"
#include "net/PacketBuffer.h"
#include "render/ArtLookup.h"

#include <algorithm>

namespace {

int ArtSize(int art, bool height)
{
    int w = 0, h = 0;
    render::GumpArt::GetSize(art, w, h);
    return height ? h : w;
}

// The button callback receives no id, so each id gets a function of its own. The parent is checked
// before the virtual call.
template <int ID> void DialogButton(CGump* parent)
{
    if (parent && PointerRegistry::state().IsValid(parent))
        parent->OnButton(ID);
}

} // namespace

ChatDialog::ChatDialog(ChatGump* owner_, int request_, const std::u16string& titleText,
                       const std::u16string& firstText, const std::u16string* secondText)
    : owner(owner_), request(request_)
{
    name = "ChatDialog";
    width = pitch = WIDTH;
    // A placeholder; Layout sets the real height once the title has been measured.
    height = 1;
    frames.resize(1);
    CGumpManager::AddGump(this, owner);
    const int background = Options::state().ChatColorDialogBackground;
    const auto box = [&](const std::u16string& text, int colour) {
        auto* b = new ChatTextBox(this, true, false, 1, 0, background);
        b->AddLine(text, colour, 0, -1, -1, nullptr);
        return b;
    };
    title = box(titleText, TITLE_COLOUR);
    firstLabel = box(firstText, LABEL_COLOUR);
    firstInput = box(u"", INPUT_COLOUR);
    // Null leaves out the second field, whereas an empty string still makes one. Layout, the
    // destructor and the focus code test secondInput for this.
    if (secondText) {
        secondLabel = box(*secondText, LABEL_COLOUR);
        secondInput = box(u"", INPUT_COLOUR);
    }
    for (int i = 0; i < (secondText ? 7 : 6); ++i)
        borders[i] = new ChatBorder(this);
    cancelButton =
        new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, DialogButton<CANCEL>, CANCEL_ART, CANCEL_ART + 1, 0);
    okButton = new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, DialogButton<OK>, OK_ART, OK_ART + 1, 0);
    CGumpManager::AddGump(cancelButton, this);
    CGumpManager::AddGump(okButton, this);
    Layout();
    focused = firstInput;
    CGumpManager::SetFocus(firstInput);
}

ChatDialog::~ChatDialog()
{
    // The inputs are read here, so they must still exist when this body runs.
    if (ChatGump* chat = owner) {
        if (cancelled)
            chat->OnDialogCancelled(this);
        else
            chat->OnDialogConfirmed(this, firstInput->GetText(),
                                    secondInput ? secondInput->GetText() : std::u16string());
        return;
    }
    // A name typed for entering the chat goes to the server, unless the windows are going away.
    if (!owner.held() && !cancelled && !CGumpManager::InTeardown() && GetCurrentGameSocket()) {
        PacketBuffer b;
        BuildOpenChatRequest(b, firstInput->GetText());
        SendPacket(b);
    }
}

void ChatDialog::Layout()
{
    const int BH = ArtSize(ChatGump::BORDER_H_ART, true), BV = ArtSize(ChatGump::BORDER_V_ART, false);
    const int inner = WIDTH - 2 * BV;
    // Placed with ample height first, so that the title wraps to the inner width and its lines can
    // be measured. It is placed again below with the height found.
    title->Place(BV, BH, inner, 480);
    const int T = title->Lines().empty() ? 0 : title->Lines().back().height;
    const int B = okButton->height;
    const int L1 = firstLabel->MeasureText(), L2 = secondLabel ? secondLabel->MeasureText() : 0;
    // With T 40, B 20 and BH 4, one input gives 94: the title at 4, the input at 48, the buttons
    // at 70, with borders between. A second input adds 22, giving 116, and sits at 70 with the
    // buttons at 92.
    height = T + B + 4 * BH + 18 + (secondInput ? BH + 18 : 0);
    MakeFrame(0, WIDTH, height);
    if (owner) {
        x = normalX = owner->width / 2 - WIDTH / 2;
        y = normalY = owner->height / 2 - height / 2;
    } else {
        x = normalX = 320 - WIDTH / 2;
        y = normalY = 240 - height / 2;
    }
    borders[0]->Place(false, ChatGump::BORDER_H_ART, 0, 0, WIDTH);
    borders[1]->Place(false, ChatGump::BORDER_H_ART, 0, height - BH, WIDTH);
    borders[2]->Place(true, ChatGump::BORDER_V_ART, 0, BH, height - 2 * BH);
    borders[3]->Place(true, ChatGump::BORDER_V_ART, WIDTH - BV, BH, height - 2 * BH);
    borders[4]->Place(false, ChatGump::BORDER_H_ART, 0, T + BH, WIDTH);
    borders[5]->Place(false, ChatGump::BORDER_H_ART, 0, T + 2 * BH + 18, WIDTH);
    // The seventh border, between the second input and the buttons, exists only in the two-input
    // form.
    if (borders[6])
        borders[6]->Place(false, ChatGump::BORDER_H_ART, 0, height - 2 * BH - B, WIDTH);
    title->Place(BV, BH, inner, T);
    title->SetScrollPos(0);
    firstLabel->Place(BV, T + 2 * BH, L1, 18);
    // The input takes what its label leaves of the row.
    firstInput->Place(BV + L1, T + 2 * BH, inner - L1, 18);
    if (secondInput) {
        const int y2 = height - 2 * BH - B - 18;
        secondLabel->Place(BV, y2, L2, 18);
        secondInput->Place(BV + L2, y2, inner - L2, 18);
    }
    // Cancel sits against the right border and OK directly to its left, so Cancel has to be placed
    // first.
    cancelButton->x = cancelButton->normalX = WIDTH - cancelButton->width - BV;
    cancelButton->y = cancelButton->normalY = height - B - BH;
    okButton->x = okButton->normalX = cancelButton->x - okButton->width;
    okButton->y = okButton->normalY = cancelButton->y;
}

void ChatDialog::OnButton(int id)
{
    if (id == OK)
        cancelled = false;
    // Deferred, because the call comes from a child's own handler, which must be able to return.
    CGumpManager::DeleteLater(this);
}

int ChatDialog::OnTextEntered(const std::u16string&, CGump*)
{
    OnButton(OK);
    return 0;
}

void ChatDialog::OnLButtonUp(int, int py)
{
    CGumpManager::ReleaseCaptureOf(this);
    // With the first input at 48 and 18 high, a release at y 66 still picks it and 67 picks the
    // second.
    focused = secondInput && py > firstInput->y + firstInput->height ? secondInput : firstInput;
    CGumpManager::SetFocus(focused);
}

void ChatDialog::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
    // Leaves cancelled untouched, so this closes the dialog without confirming it.
    CGumpManager::DeleteLater(this);
}

void ChatDialog::OnKey(int key)
{
    if (focused)
        focused->OnKey(key);
}
