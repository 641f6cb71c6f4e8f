/*
 * Builds the label that shows an object's properties as text above it. ShowItemPropertyLabel()
 * drives the sequence: Create() removes the object's older label and places a new one, the entries
 * and text block are stored, and BuildText() turns them into a body string, a journal record and a
 * bitmap. The label has no picture until BuildText() has run, so the entries and entriesValid must
 * be set before that call. Measuring and drawing share one font and colour-code setting, held for
 * the length of BuildText().
 */
#include "windows/ItemPropGump.h"

#include "config/ConfigOptions.h"
#include "core/UnicodeString.h"
#include "core/UnicodeUtils.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/LanguageManager.h"
#include "gumps/TextManager.h"
#include "platform/Clock.h"
#include "render/UnicodeFont.h"
#include "windows/UnicodeFontScope.h"
#include "world/Obj.h"

#include <algorithm>
#include <memory>

namespace {

// A missing text gives an empty string, since building a u16string from a null buffer would be
// undefined.
std::u16string LocalizedText(uint32_t id)
{
    UnicodeString text;
    LanguageManager::getString(text, id, 0, 1);
    return text.GetBuffer() ? text.GetBuffer() : u"";
}

// Measures and draws in the labels' Unicode font with the in-line colour codes (^F, ^L, ^M, ^R, ^n)
// on, putting both back afterwards: every other Unicode text shows the codes as typed.
class PropLabelText {
public:
    PropLabelText() : m_savedCodes(render::UnicodeGetColorCodes()) { render::UnicodeSetColorCodes(true); }
    ~PropLabelText() { render::UnicodeSetColorCodes(m_savedCodes); }
    // Not copyable, because a second destructor would restore the colour-code setting again at
    // some other moment.
    PropLabelText(const PropLabelText&) = delete;
    PropLabelText& operator=(const PropLabelText&) = delete;

private:
    UnicodeFontScope m_font{Options::state().BarkFontNumber};
    bool m_savedCodes;
};

} // namespace

CItemPropGump::CItemPropGump(CObj* object, CGump* attachedWindow)
    : CBarkGump(object, TEXT_HUE, 0, attachedWindow, true)
{
    name = "item prop gump";
}

CItemPropGump* CItemPropGump::Create(uint32_t titleId, CGump* parent, CObj* object)
{
    if (!object || !PointerRegistry::state().IsValid(object))
        return nullptr;
    // At most one property label per object: the older one goes before the new one links in.
    for (auto* l = static_cast<CBarkGump*>(static_cast<CGump*>(object->barks)); l; l = l->Older())
        if (l->IsItemPropGump()) {
            delete l;
            // The deleted label can't be asked for its older neighbour, so the walk must stop
            // here.
            break;
        }
    auto* label = new CItemPropGump(object, parent);
    if (!label->Place(OWNED_WRAP_WIDTH)) {
        delete label;
        return nullptr;
    }
    label->title = LocalizedText(titleId);
    label->placedX = label->anchorX;
    label->placedY = label->anchorY;
    FitStackOnScreen(label);
    label->startTime = GetTime();
    // BarkTimeModifier is a percentage: 100 gives MS_PER_LINE and 150 gives one and a half times
    // as long. The product is taken in 64 bits so it can't overflow before the division.
    label->lifetime = static_cast<int32_t>(int64_t(Options::state().BarkTimeModifier) * MS_PER_LINE / 100);
    CGumpManager::AddGump(label, nullptr);
    return label;
}

void CItemPropGump::AddEntry(uint32_t textId, uint16_t argument)
{
    if (static_cast<int>(entries.size()) < MAX_ENTRIES)
        entries.push_back({textId, argument});
}

void CItemPropGump::SetTextBlock(const char* bytes, int length)
{
    textBlock.clear();
    // Stops at the first zero byte or at length, whichever comes first: the seven bytes "abc",
    // zero, "def" store "abc". The bytes need no terminator.
    if (bytes && length >= 1)
        textBlock.assign(bytes, strnlen(bytes, static_cast<size_t>(length)));
}

void CItemPropGump::BuildText()
{
    // Must outlive both the measuring and the drawing below, or the widths would not match the
    // text as drawn.
    PropLabelText text;
    body.clear();
    if (!textBlock.empty()) {
        body += LocalizedText(TEXT_BLOCK_ID) + u" ";
        // 8-bit text: a byte from 0x80 up is its own character, not a sign-extended unit.
        for (char c : textBlock)
            body.push_back(UnicodeFromAsciiChar(c));
        body += u" ";
    }
    // An entry with text "Durability" and argument 45, then "Blessed" without one, gives
    // "[Durability: 45/Blessed]". An aborted list shows its notice in the brackets in place of any
    // entries received; a valid empty list gets no brackets.
    if (!entries.empty() || !entriesValid) {
        body += u"[";
        if (entriesValid) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (i > 0)
                    body += u"/";
                body += LocalizedText(entries[i].textId);
                // An argument of 0 is still printed; only NO_ARGUMENT leaves the number out.
                if (entries[i].argument < NO_ARGUMENT) {
                    const std::string number = std::to_string(entries[i].argument);
                    body += u": ";
                    body.append(number.begin(), number.end());
                }
            }
        } else {
            body += LocalizedText(ABORTED_ID);
        }
        body += u"]";
    }
    int titleW = 0, bodyW = 0, bodyH = 0, third = 0, unused = 0;
    render::UnicodeCalcInfo(title.empty() ? u" " : title.c_str(), &titleW, &unused, &third);
    render::UnicodeCalcInfo(body.empty() ? u" " : body.c_str(), &bodyW, &bodyH, &third);
    if (body.empty())
        bodyH = 0;
    // A title 80 wide over a body 120 wide and 18 high gives a picture of 124 by 54, with the
    // title at x 22 and the body at x 2.
    const int w = std::max(titleW, bodyW) + 4;
    const int h = 36 + bodyH;
    TextManager::AddJournalEntry(title, TEXT_HUE);
    TextManager::AddJournalEntry(body, TEXT_HUE);

    width = pitch = w;
    height = h;
    frames.resize(1);
    frames[0].bitmap = std::make_unique<render::Bitmap16>(w, h);
    render::Bitmap16& bmp = *frames[0].bitmap;
    const render::Rect all{0, 0, w, h};
    const render::Pixel white = Options::state().Use565 ? 0xFFFF : 0x7FFF;
    render::UnicodeDrawString(bmp.pixels.data(), w, title.c_str(), (w - titleW) / 2, 0,
                              GumpHueColour(TEXT_HUE, 14), all);
    render::UnicodeDrawString(bmp.pixels.data(), w, body.c_str(), (w - bodyW) / 2, TITLE_HEIGHT, white, all);
    OutlinePixels(bmp.pixels.data(), w, h, 1);
    // The anchor marks the middle of the label's bottom edge, so the picture grows upwards from it
    // as the body gets taller.
    SetPlaced(anchorX - w / 2, anchorY - h);
}

CItemPropGump* ShowItemPropertyLabel(CObj* object, uint32_t titleId,
                                     const std::vector<ItemPropertyEntry>& entries, bool valid)
{
    CItemPropGump* label = CItemPropGump::Create(titleId, CGumpManager::FindParentGump(object), object);
    if (!label)
        return nullptr;
    for (const ItemPropertyEntry& e : entries) {
        // A text block takes none of the ten entry places, and a later block replaces an earlier
        // one.
        if (e.textId == ItemPropertyEntry::TEXT_BLOCK)
            label->SetTextBlock(e.text.data(), static_cast<int>(e.text.size()));
        else
            label->AddEntry(e.textId, e.argument);
    }
    label->entriesValid = valid;
    label->BuildText();
    return label;
}
