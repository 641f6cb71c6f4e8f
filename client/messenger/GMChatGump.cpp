/*
 * Builds the GM chat window out of borders, buttons, a scroll bar and three text boxes, lays them
 * out for its size and switches between the full view and a small picture. The constructor makes
 * the window the current one and sends the join line; the destructor gives that place up and sends
 * the leave line. Typed text leaves through OnTextEntered, while lines to show come in through
 * AddMessage. OpenGMChatWindow asks for the current window first, so a second request raises it
 * instead of making another.
 */
#include "messenger/GMChatGump.h"

#include "config/ConfigOptions.h"
#include "gumps/ButtonGump.h"
#include "gumps/DesktopLayout.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/TranslationServer.h"
#include "messenger/ChatForeignLines.h"
#include "messenger/ChatGump.h"
#include "messenger/GMSSock.h"
#include "messenger/Messenger.h"
#include "messenger/MinimisedClicks.h"
#include "render/ArtLookup.h"

#include <algorithm>
#include <string>

namespace gmchat_detail {

struct State {
    KeptPtr<GMChatGump> current;
};

State& state()
{
    static State s;
    return s;
}

} // namespace gmchat_detail

namespace gmchat_helpers {

int GMArtW(int art)
{
    return render::GumpArt::GetWidth(art);
}

int GMArtH(int art)
{
    return render::GumpArt::GetHeight(art);
}

// Widening unit by unit is enough because the digits and the minus sign are ASCII: -5 becomes
// u"-5".
std::u16string Decimal(int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace gmchat_helpers

using namespace gmchat_helpers;

// The base placement runs first, since the width set here must replace the one it leaves. Frame 0
// is then made at the final size and tiled with the track art; a track 14 pixels wide gives a bar
// of 16.
void GMChatScrollBar::Place(int px, int py, int h)
{
    ChatScrollBar::Place(px, py, h);
    width = pitch = render::GumpArt::GetWidth(TRACK_ART) + 2;
    if (render::Bitmap16* bitmap = MakeFrame(0, width, height))
        TileGumpArtRect(0, 0, width, height, TRACK_ART, *bitmap, false);
}

// The window is added to the gump manager before its children, which name it as their parent.
// Frame 1 holds the minimised picture; frame 0 gets no bitmap, because the full view is drawn from
// the children alone.
GMChatGump::GMChatGump(int px, int py, int w, int h, int32_t id, const std::u16string& gm)
    : chatId(id), gmName(gm.substr(0, NAME_UNITS))
{
    name = "GMChatGump";
    StartAt(px, py);
    width = pitch = w;
    height = h;
    frames.resize(2);
    // The lower bound of 1 keeps the frame from having a zero side if the art reports no size.
    if (render::Bitmap16* picture =
            MakeFrame(1, std::max(GMArtW(MINIMISED_ART), 1), std::max(GMArtH(MINIMISED_ART), 1)))
        TileGumpArtRect(0, 0, picture->width, picture->height, MINIMISED_ART, *picture, false);
    minWidth = frames[1].bitmap ? frames[1].bitmap->width : 1;
    minHeight = frames[1].bitmap ? frames[1].bitmap->height : 1;
    gmchat_detail::state().current = this;
    CGumpManager::AddGump(this, nullptr);

    // Seven borders, one for each entry of the table in LayoutBorders; the two counts must change
    // together.
    for (int i = 0; i < 7; ++i)
        borders.emplace_back(new GMChatBorder(this));
    const auto button = [this](int id, int art, int pressedArt) {
        auto* b = new CButtonGump(0, 0, 0, CButtonGump::PUSH, 0, CallOnButton, art, pressedArt, 0);
        b->buttonId = id;
        b->storeId = true;
        CGumpManager::AddGump(b, this);
        return b;
    };
    // The pressed picture is the next art number: 2710 and 2711 here, 2708 and 2709 for the close
    // button.
    minimiseButton = button(MINIMISE, MINIMISE_ART, MINIMISE_ART + 1);
    closeButton = button(CLOSE, CLOSE_ART, CLOSE_ART + 1);
    // The resize grip has one picture, pressed or not.
    resizeButton = button(RESIZE, RESIZE_ART, RESIZE_ART);
    scrollBar = new GMChatScrollBar(this);
    const auto& o = Options::state();
    titleBox = new GMChatTextBox(this, false, 1, 0, o.ChatColorConferenceMenuBackground);
    chatText = new GMChatTextBox(this, true, MAX_TEXT_LINES, 1, o.ChatColorTextBackground);
    input = new GMChatTextBox(this, true, MAX_INPUT_LINES, 2, o.ChatColorInputBackground);
    // Both layouts need the children made above: LayoutControls reads the button sizes and places
    // every box without checking for null.
    LayoutBorders();
    LayoutControls();
    titleBox->AddLine(u"VELTORA ONLINE GM CHAT", o.ChatColorSystemMessage, 0, -1, -1, nullptr);
    chatText->AddLine(u"Welcome to Veltora Online GM chat!", o.ChatColorSystemMessage, 0, -1, -1, nullptr);
    input->AddLine(u"", o.ChatColorInput, 0, -1, -1, nullptr);
    MessengerSendWideText(MSG_CMD_GM_JOIN, ChatArgument());
}

GMChatGump::~GMChatGump()
{
    // Cleared only while it still points here, so a late destruction can't make a newer window
    // unknown to Current.
    if (gmchat_detail::state().current == this)
        gmchat_detail::state().current = nullptr;
    MessengerSendWideText(MSG_CMD_GM_LEAVE, ChatArgument());
}

GMChatGump* GMChatGump::Current()
{
    return gmchat_detail::state().current;
}

std::u16string GMChatGump::ChatArgument() const
{
    return Decimal(chatId) + u" " + gmName;
}

void GMChatGump::LayoutBorders()
{
    // PH is the height at which the input area begins: 360 for a height of 480, but never less
    // than 90, so a height of 200 gives 90 and not 80. LayoutControls uses the same formula, and
    // the two must agree or the dividing border no longer lies between chat text and input.
    const int W = width, H = height, PH = std::max(H - INPUT_HEIGHT, 90);
    const int BH = GMArtH(BORDER_H_ART), BV = GMArtW(BORDER_V_ART), MH = GMArtH(TITLE_ART);
    const struct {
        bool vertical;
        int art, x, y, length;
    } pieces[7] = {
        {false, BORDER_H_ART, 0, 0, W},
        {false, BORDER_H_ART, 0, H - BH, W},
        {false, BORDER_H_ART, BV, BH + MH, W - 2 * BV},
        {false, BORDER_H_ART, BV, PH, W - 2 * BV},
        {true, BORDER_V_ART, 0, BH, H - 2 * BH},
        {true, BORDER_V_ART, W - BV, BH, H - 2 * BH},
        {true, TITLE_BORDER_ART, BV, BH, MH},
    };
    for (size_t i = 0; i < borders.size() && i < 7; ++i)
        borders[i]->Place(pieces[i].vertical, pieces[i].art, pieces[i].x, pieces[i].y, pieces[i].length);
}

void GMChatGump::LayoutControls()
{
    const int W = width, H = height, PH = std::max(H - INPUT_HEIGHT, 90);
    const int BH = GMArtH(BORDER_H_ART), BV = GMArtW(BORDER_V_ART), MW = GMArtW(TITLE_ART),
              MH = GMArtH(TITLE_ART);
    const auto place = [](CGump* g, int px, int py) {
        g->x = g->normalX = px;
        g->y = g->normalY = py;
    };
    // The buttons are placed from the right edge inwards. With a width of 640, side borders of 4
    // and buttons of 16, close stands at 620 and minimise at 604; the title box starts at 4 and is
    // 600 wide, so it ends where the minimise button begins.
    place(resizeButton, W - resizeButton->width - BV, H - resizeButton->height - BH);
    place(closeButton, W - closeButton->width - BV, BH);
    place(minimiseButton, W - closeButton->width - minimiseButton->width - BV, BH);
    titleBox->Place(BV, BH, W - 2 * BV - closeButton->width - minimiseButton->width, MH);
    // Scroll bar and chat text start below the title's lower border and end at PH. With a height
    // of 480 and borders of 4, the input starts at 364 and is 112 high, ending at 476, just above
    // the bottom border.
    scrollBar->Place(BV, 2 * BH + MH, PH - 2 * BH - MH);
    chatText->Place(MW + BV + 2, MH + 2 * BH, W - 2 * BV - MW - 2, PH - 2 * BH - MH);
    input->Place(BV, PH + BH, W - 2 * BV, H - 2 * BH - PH);
}

void GMChatGump::OnResize(int w, int h, int)
{
    // The size is stored first because both layouts work from the members, not from arguments.
    width = pitch = w;
    height = h;
    LayoutBorders();
    LayoutControls();
}

void GMChatGump::AddMessage(const std::u16string& text, int mode, int nameStart, int nameEnd,
                            const char* language)
{
    // ChatModeColours gives the name colour first, but AddLine takes the text colour first.
    const auto [nameColour, textColour] = ChatModeColours(mode);
    chatText->AddLine(text, textColour, nameColour, nameStart, nameEnd, language);
}

int GMChatGump::OnTextEntered(const std::u16string& text, CGump* source)
{
    // Only the input box sends. Chat 7 with "Ada" and the text "hello" goes out as "7 Ada hello".
    // Nothing is added to the chat text here.
    if (source == input)
        MessengerSendWideText(MSG_CMD_GM_LINE, ChatArgument() + u" " + text);
    return 1;
}

void GMChatGump::OnChildEvent(const std::u16string& value, CGump*)
{
    // The value joins the line being typed and is not sent; the focus moves so that the player can
    // go on typing.
    input->AppendText(value);
    FocusInput();
}

void GMChatGump::CommitText()
{
    input->CommitText();
}

void GMChatGump::OnKey(int key)
{
    input->OnKey(key);
}

void GMChatGump::FocusInput()
{
    CGumpManager::SetFocus(input);
}

void GMChatGump::OnButton(int id)
{
    switch (id) {
    case CLOSE:
        // Deletion is deferred because the click comes from a button that is a child of this
        // window.
        CGumpManager::DeleteLater(this);
        break;
    case MINIMISE:
        MinimizeReleasingKeys();
        currentFrame = 1;
        break;
    case RESIZE:
        // The last two arguments are the room from the window's corner to the right and bottom
        // screen edges: 700 for x = 100 on a screen 800 wide.
        messenger::Services().openResizeOutline(this, 93, 98, CGumpManager::ScreenWidth() - x,
                                                CGumpManager::ScreenHeight() - y);
        break;
    default:
        break;
    }
}

void GMChatGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressed = true;
    pressX = px;
    pressY = py;
    if (IsMinimized())
        clicks.Press();
}

void GMChatGump::OnMouseDrag(int px, int py)
{
    if (!pressed)
        return;
    // A press on the minimised picture may begin a double click: the picture moves only once
    // that first click has expired.
    if (IsMinimized() && clicks.state != 0)
        return;
    dragging = true;
    // The press point is relative to the window, so it stays fixed during a drag: pressed at 10
    // and now at 15, the window moves by 5, which puts the pointer back at 10.
    MoveBy(px - pressX, py - pressY, true, nullptr, true);
}

void GMChatGump::OnHoverTick()
{
    clicks.Tick();
}

void GMChatGump::OnLButtonUp(int px, int py)
{
    pressed = false;
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
    // A minimised window reacts only to a completed double click, and returns before the focus and
    // translation steps, which belong to the full view.
    if (IsMinimized()) {
        if (clicks.TakeDouble()) {
            Restore();
            currentFrame = 0;
        }
        return;
    }
    // The right and bottom edges are exclusive: a title box at 4 with a width of 600 covers 4 to
    // 603.
    const bool onTitle = px >= titleBox->x && px < titleBox->x + titleBox->width && py >= titleBox->y &&
                         py < titleBox->y + titleBox->height;
    if (!onTitle)
        FocusInput();
    if (!LanguageTranslationServer::Automatic())
        OfferChatLineUnderPointer(chatText);
}

void GMChatGump::Draw(const render::Rect& dirty)
{
    if (!visible || closing)
        return;
    if (IsMinimized()) {
        currentFrame = 1;
        BlitCurrentBitmap(dirty);
        return;
    }
    currentFrame = 0;
    DrawChildrenOnly(dirty);
}

bool GMChatGump::HitTest(int px, int py)
{
    if (IsMinimized())
        return MinimisedPictureHit(*this, px, py);
    return HitsAChild(px, py);
}

CGump* GMChatGump::GetGumpAt(int px, int py, CGump* excluded)
{
    // The children keep their places while minimised but aren't drawn, so the picture has to
    // answer for the whole window.
    if (IsMinimized())
        return HitTest(px, py) ? this : nullptr;
    return ChatWidget::GetGumpAt(px, py, excluded);
}

void OpenGMChatWindow()
{
    if (GMChatGump* open = GMChatGump::Current()) {
        open->BringToFront(false);
        return;
    }
    CGMSSock* socket = GetMessengerSocket();
    if (!socket || !socket->IsOpen())
        return;
    const messenger::State& s = messenger::state();
    const DesktopLayout::SavedRect& saved = DesktopLayout::state().gmChat;
    // An x of -1 marks that no place was saved; the window then opens at 0, 0 with 640 x 480.
    const bool placed = saved.x != -1;
    auto* gm = placed
                   ? new GMChatGump(saved.x, saved.y, saved.width, saved.height, s.gmChatId, s.gmChatPeerName)
                   : new GMChatGump(0, 0, 640, 480, s.gmChatId, s.gmChatPeerName);
    if (placed && saved.minimised)
        gm->MinimizeReleasingKeys();
    // The service expects the join line a second time from the opener.
    MessengerSendWideText(MSG_CMD_GM_JOIN, gm->ChatArgument());
}
