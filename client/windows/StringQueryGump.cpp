/*
 * Runs a modal dialog in which the server asks for a text or a number, and sends the reply under
 * the serial and context that came with the question. The constructor paints the texts once into
 * the dialog's bitmap and adds field and buttons as child gumps, so Draw only copies that bitmap.
 * The buttons, Enter and, where cancelling is allowed, Escape all end in Answer, which sends one
 * reply and queues the dialog for deletion. The dialog is modal from the end of its constructor
 * until its destructor.
 */
#include "windows/StringQueryGump.h"

#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "render/ArtLookup.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int QUERY_FONT = 2;
constexpr int QUERY_TEXT_HUE = 902;

// Expects consecutive pictures starting at art, with the one for the pointer resting on the button
// at art + 2.
void AddQueryButton(CGump* dialog, int x, int y, int art, ButtonCallback action)
{
    auto* b = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, action, art, art + 1, 0);
    b->hoverArt = art + 2;
    CGumpManager::AddGump(b, dialog);
}

} // namespace

CStringQueryGump::CStringQueryGump(uint32_t serial_, uint16_t context_, const std::string& text, uint8_t kind,
                                   uint8_t style_, uint32_t value, const std::string& description)
    : serial(serial_), context(context_), style(style_)
{
    name = "Stringquery gump";
    render::GumpArt::GetSize(BACKGROUND_ART, width, height);
    // Keeps the bitmap at least one pixel each way, even if the picture's size comes back as 0.
    width = std::max(width, 1);
    height = std::max(height, 1);
    pitch = width;
    x = X;
    y = Y;
    render::Bitmap16* bitmap = MakeFrame(0, pitch, height);
    ArtToBitmap(BACKGROUND_ART, 0, 0, *bitmap);
    const render::Rect clip{0, 0, bitmap->width, bitmap->height};
    render::FontManager::DrawstringBuf(60, 50, QUERY_FONT, QUERY_TEXT_HUE, text.c_str(),
                                       std::max(width - 120, 1), bitmap->pixels.data(), bitmap->width, clip,
                                       0, 0, false);
    render::FontManager::Drawstring(60, 125, QUERY_FONT, QUERY_TEXT_HUE, description.c_str(),
                                    bitmap->pixels.data(), bitmap->width, clip);
    // Any other kind gets no field, and input is then not set here; BuildAnswer copes with that.
    if (kind == TEXT_KIND || kind == NUMBER_KIND) {
        const int mode = kind == TEXT_KIND ? CInputControlGump::TEXT : CInputControlGump::NUMBER;
        // A text field takes at most its capacity whatever the server asks.
        const int maximum =
            (int)std::min<uint32_t>(value, kind == TEXT_KIND ? AsciiFieldText::CAPACITY : 0x7FFFFFFF);
        input =
            new CInputControlGump(60, 130, 0, FIELD_ART, 0, mode, maximum, 1, QUERY_TEXT_HUE, true, false, 0);
        // The dialog's field pictures run plain, under the pointer, chosen.
        input->hoverBackgroundArt = FIELD_ART + 1;
        input->selectedBackgroundArt = FIELD_ART + 2;
        CGumpManager::AddGump(input, this);
        CGumpManager::SetFocus(input);
        input->Redraw();
    }
    if (style & CANCEL_ALLOWED) {
        AddQueryButton(this, 117, 190, OK_ART, Accept);
        AddQueryButton(this, 204, 190, CANCEL_ART, Cancel);
    } else {
        AddQueryButton(this, 161, 190, OK_ART, Accept);
    }
    CGumpManager::SetModal(this);
}

CStringQueryGump::~CStringQueryGump()
{
    CGumpManager::ReleaseModalOf(this);
}

void CStringQueryGump::BuildAnswer(PacketBuffer& buffer, uint8_t index)
{
    std::string text;
    if (input) {
        // A number field keeps its value as an integer while GetText reads text, so the value is
        // written out first. The longest int, -2147483648, takes 11 characters and fits the 16
        // with its terminator.
        if (input->mode == CInputControlGump::NUMBER) {
            char number[16];
            std::snprintf(number, sizeof number, "%d", (int)input->value);
            input->text = number;
        }
        text = input->GetText();
    }
    // Without a field the answer carries the empty text.
    BuildTextEntryReply(buffer, serial, context, index, text);
}

void CStringQueryGump::Answer(uint8_t index)
{
    // A second click or key press before the deletion happens must not send a second reply.
    if (closing || CGumpManager::IsPendingDelete(this))
        return;
    PacketBuffer buffer(256);
    BuildAnswer(buffer, index);
    SendPacket(buffer);
    CGumpManager::DeleteLater(this);
}

// Index 1 tells the server that the question was accepted, 0 in Cancel that it was refused.
void CStringQueryGump::Accept(CGump* dialog)
{
    if (dialog && VALIDATE_RAW_POINTER(dialog))
        static_cast<CStringQueryGump*>(dialog)->Answer(1);
}

void CStringQueryGump::Cancel(CGump* dialog)
{
    if (dialog && VALIDATE_RAW_POINTER(dialog))
        static_cast<CStringQueryGump*>(dialog)->Answer(0);
}

void CStringQueryGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CStringQueryGump::HitTest(int hx, int hy)
{
    return hx >= 0 && hy >= 0 && hx < width && hy < height;
}

void CStringQueryGump::OnEnter()
{
    Answer(1);
}

// Without a cancel button Escape does nothing, so the question stays open until it is accepted.
void CStringQueryGump::OnEscape()
{
    if (style & CANCEL_ALLOWED)
        Answer(0);
}

// A right click only gives up the mouse capture; the dialog stays open and no reply is sent.
void CStringQueryGump::OnRButtonUp(int, int)
{
    CGumpManager::ReleaseCaptureOf(this);
}

void CStringQueryGump::OnLButtonDown(int px, int py)
{
    BringToFront(false);
    pressX = px;
    pressY = py;
    dragging = true;
}

void CStringQueryGump::OnLButtonUp(int, int)
{
    dragging = false;
    CGumpManager::ReleaseCaptureOf(this);
}

void CStringQueryGump::OnMouseDrag(int px, int py)
{
    if (dragging)
        MoveBy(px - pressX, py - pressY, true, nullptr, true);
}
