#include "windows/StringQueryGump.h"

#include "core/MemoryManager.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpManager.h"
#include "gumps/InputControlGump.h"
#include "net/ConnectionManager.h"
#include "net/MessageBuilders.h"
#include "render/FontManager.h"
#include "render/GraphicManager.h"

#include <cstdio>

namespace {

constexpr int QUERY_WIDTH = 320;
constexpr int QUERY_HEIGHT = 190;
constexpr int QUERY_TEXT_HUE = 902;

void AddQueryButton(CGump* dialog, int x, int y, int art, ButtonCallback action)
{
    auto* b = new CButtonGump(x, y, 0, CButtonGump::PUSH, 0, action, art, art + 2, 0);
    b->hoverArt = art + 1;
    CGumpManager::AddGump(b, dialog);
}

} // namespace

CStringQueryGump::CStringQueryGump(uint32_t serial_, uint16_t context_, const std::string& text, uint8_t kind,
                                   uint8_t, uint32_t value, const std::string& description)
    : serial(serial_), context(context_)
{
    name = "StringQuery gump";
    width = QUERY_WIDTH;
    height = QUERY_HEIGHT;
    pitch = (width + 7) & ~7;
    x = render::GraphicManager::GetHalfScreenWidth() - width / 2;
    y = render::GraphicManager::GetHalfScreenHeight() - height / 2;
    render::Bitmap16* bitmap = MakeFrame(0, pitch, height);
    DrawNinePieceFrame(FRAME_ART, *bitmap, true);
    const render::Rect clip{0, 0, bitmap->width, bitmap->height};
    render::FontManager::DrawstringBuf(24, 24, 1, QUERY_TEXT_HUE, text.c_str(), width - 48,
                                       bitmap->pixels.data(), bitmap->width, clip, 0, 0, false);
    render::FontManager::DrawstringBuf(24, 100, 1, QUERY_TEXT_HUE, description.c_str(), width - 48,
                                       bitmap->pixels.data(), bitmap->width, clip, 0, 0, false);
    if (kind == TEXT_KIND || kind == NUMBER_KIND) {
        const int mode = kind == TEXT_KIND ? CInputControlGump::TEXT : CInputControlGump::NUMBER;
        // A text field takes at most its capacity whatever the server asks.
        const int maximum =
            (int)std::min<uint32_t>(value, kind == TEXT_KIND ? AsciiFieldText::CAPACITY : 0x7FFFFFFF);
        input = new CInputControlGump(24, 66, 0, width - 48, 26, mode, maximum, 1, QUERY_TEXT_HUE, true,
                                      false, true);
        CGumpManager::AddGump(input, this);
        CGumpManager::SetFocus(input);
        input->Redraw();
    }
    AddQueryButton(this, width / 2 - 70, height - 40, OK_ART, Accept);
    AddQueryButton(this, width / 2 + 20, height - 40, CANCEL_ART, Cancel);
}

void CStringQueryGump::BuildAnswer(PacketBuffer& buffer, uint8_t index)
{
    std::string text;
    if (input && VALIDATE_RAW_POINTER(input)) {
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
    PacketBuffer buffer(256);
    BuildAnswer(buffer, index);
    SendPacket(buffer);
    CGumpManager::DeleteLater(this);
}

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
