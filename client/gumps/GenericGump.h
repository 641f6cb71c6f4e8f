// GenericGump: a window the game server designs (message 0xB0). Its layout text becomes a tree of
// elements (pictures, frames, texts, buttons, switches, text entries, HTML boxes); the gump paints
// the shown elements into one picture, takes the mouse and the keyboard, and answers the server
// with message 0xB1 (the button that closed it, the checked switches and the entries' texts).
//
// The layout comes from outside, so everything the reader builds is capped: coordinates, sizes and
// the picture stay in fixed ranges, the tree has a fixed number of elements and groups nest to a
// fixed depth (every walk of the tree is bounded), and the switch and text-entry counts are held
// so that the largest reply still fits in one message.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"
#include "net/PacketBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GenericGump;
class HTMLBox;

enum class GumpElementKind : uint8_t {
    Group = 0,
    Picture = 1,
    TilePicture = 2,
    Frame = 3,
    Text = 4,
    Button = 5,
    CheckBox = 6,
    Radio = 7,
    TextEntry = 8,
    CroppedText = 9,
    Html = 10,
    CheckerTrans = 11,
    TiledPicture = 12,
};

// The reader's caps. The reply's worst case: 23 bytes of header and counts, 4 per switch and
// 4 + 2 x 239 per entry, 23 + 4 x 900 + 482 x 128 = 65,319 bytes.
struct ServerGumpLimits {
    static constexpr int MAX_BLOCK = 1023;
    static constexpr int MAX_TILE_WORD = 63;
    static constexpr int MAX_ELEMENTS = 2048;
    static constexpr int MAX_SWITCHES = 900;
    static constexpr int MAX_TEXT_ENTRIES = 128;
    static constexpr int MAX_GROUP_DEPTH = 32;
    static constexpr int MIN_COORD = -1024;
    static constexpr int MAX_COORD = 2047;
    static constexpr int MAX_SIZE = 2048;
    static constexpr int MAX_PICTURE = 2048;
    static constexpr int MAX_ENTRY_UNITS = 239;
    // A localized text shown in an HTML element; a server's own line is shown whole.
    static constexpr size_t MAX_LOCALIZED_HTML_UNITS = 2047;
    // Pixels one layout may paint, so that a layout of many large elements cannot stall the
    // client on every click; about twenty full screens.
    static constexpr int64_t MAX_DRAWN_PIXELS = int64_t(1) << 25;
};

constexpr int VIRTUE_GUMP_ID = 461;
constexpr int VIRTUE_LABEL_TEXT_BASE = 1051000;
constexpr int SERVER_GUMP_FONT = 1;

// Button flags.
constexpr uint8_t GUMP_BUTTON_REPLY = 0x01;
constexpr uint8_t GUMP_BUTTON_PAGE = 0x02;

class GumpElement {
public:
    GumpElement(GumpElementKind kind, int page, int group);
    virtual ~GumpElement() = default;
    GumpElement(const GumpElement&) = delete;
    GumpElement& operator=(const GumpElement&) = delete;

    // Paints the element and then its shown children into the gump's picture.
    virtual void Draw(GenericGump& gump, render::Bitmap16& picture);
    // The deepest shown element under the point (gump coordinates), or null.
    virtual GumpElement* HitTest(int px, int py);
    // Press and release answer true for "stop": no later element gets the event.
    virtual bool Press(GenericGump& gump, int px, int py);
    virtual bool Release(GenericGump& gump, int px, int py);
    virtual void Entered(GenericGump&) {}
    virtual void Left(GenericGump&) {}
    virtual bool IsHTML() const { return false; }

    // The pointer is at (px, py), or (-1, -1) when it left the element: the deepest element hit
    // hears "entered", an element the pointer left hears "left".
    void Hover(GenericGump& gump, int px, int py);
    bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // For the test automation hook: a reply button makes its gump reply with `buttonId` and close.
    void Activate(int buttonId, GenericGump& gump);

    GumpElement* parent = nullptr;
    int page = 0;
    int childPage = 1;
    int group = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int art = 0;
    int art2 = 0;
    std::vector<std::unique_ptr<GumpElement>> children;
    GumpElementKind kind;
    std::u16string text;
    uint8_t buttonFlags = 0;
    int id = 0;
    int value = 0;
    bool state = false;
    int hue = 0;
    int hoverX = -1, hoverY = -1;
    int labelStyle = 0;
    int tooltip = GUMP_NO_TOOLTIP;
};

class HtmlGumpElement : public GumpElement {
public:
    HtmlGumpElement(int page, int group) : GumpElement(GumpElementKind::Html, page, group) {}
    void Draw(GenericGump&, render::Bitmap16&) override {}
    GumpElement* HitTest(int px, int py) override;
    bool IsHTML() const override { return true; }
    // The box is a child gump; it is asked only while it lives.
    bool LiveBox() const;

    KeptPtr<HTMLBox> box;
};

class VirtueGumpItem : public GumpElement {
public:
    VirtueGumpItem(int page, int group) : GumpElement(GumpElementKind::Picture, page, group) {}
    bool Press(GenericGump& gump, int px, int py) override;
    bool Release(GenericGump&, int, int) override { return true; }
    void Entered(GenericGump& gump) override;
    void Left(GenericGump& gump) override;

    // The localized text number of the label for an art and hue, 0 for "INVALID".
    static int LabelTextNumber(int art, int hue);

    GumpElement* label = nullptr;
    // The tick of a first press that still waits for its second.
    bool pressed = false;
    uint32_t lastPress = 0;
};

class GenericGump : public CGump {
public:
    GenericGump(int x, int y, const std::string& layout, const std::vector<std::u16string>& lines,
                uint32_t serial, uint32_t gumpId);
    ~GenericGump() override;

    CGump* GetGumpAt(int px, int py, CGump* excluded) override;
    bool HitTest(int px, int py) override;
    void OnLButtonDown(int px, int py) override;
    void OnLButtonUp(int px, int py) override;
    void OnRButtonUp(int px, int py) override;
    void OnMouseOver(int px, int py) override;
    void OnMouseDrag(int px, int py) override;
    void OnKey(int key) override;
    void GetTooltip(std::u16string& out, int px, int py) override;
    void OnFocusCommitted() override;
    bool IsGenericGump() override { return true; }
    bool IsDisposable() override { return disposable; }

    // Repaints the picture from the shown elements and shows or hides the HTML boxes.
    void Layout();
    // Sends 0xB1 (unless the serial is 0 or there is no connection); Close also queues the gump for
    // deletion, since a reply usually comes from inside one of its own handlers.
    void Reply(int buttonId);
    void Close(int buttonId);
    // 0xB1 for a button id: switches and entries in tree order, children before their element.
    void BuildReply(PacketBuffer& buffer, int buttonId) const;

    // Every element in tree order (children before their element); `visit` may not change the tree.
    template <class Visit> void ForEachElement(Visit&& visit) const
    {
        for (const auto& e : elements)
            VisitPostOrder(*e, visit);
    }
    // The current page of a page button's container (its group, or the gump at top level).
    void SetPageOf(GumpElement* container, int newPage);
    void AppendLabel(std::unique_ptr<GumpElement> element);

    uint32_t serial = 0;
    uint32_t gumpId = 0;
    int page = 1;
    bool dragging = false;
    bool movable = true;
    bool disposable = true;
    bool closable = true;
    std::vector<std::unique_ptr<GumpElement>> elements;
    GumpElement* pressed = nullptr;
    GumpElement* focused = nullptr;
    int lastMouseX = -1, lastMouseY = -1;
    // What the current layout may still paint; an element that would pass it is left out.
    int64_t drawBudget = 0;
    bool reportedBudget = false;
    int elementCount = 0;
    int switchCount = 0;
    int entryCount = 0;

private:
    template <class Visit> static void VisitPostOrder(const GumpElement& e, Visit& visit)
    {
        for (const auto& c : e.children)
            VisitPostOrder(*c, visit);
        visit(e);
    }
    void ReadLayout(const std::string& layout, const std::vector<std::u16string>& lines);
    void PlaceHtmlBoxes(GumpElement& e, bool shown);
};

// The layout reader's pieces, open for the tests and the fuzz target.
namespace ServerGumpLayout {

// The blocks of a layout: the text between "{" and "}" with blanks after "{" and before "}"
// dropped, each cut to ServerGumpLimits::MAX_BLOCK characters; `limit` bytes at most are read.
std::vector<std::string> SplitBlocks(const std::string& layout, size_t limit);
// Up to `max` decimal numbers from the start of `text`, separated by white space; reading stops
// at the first word that is not a number. Values beyond the int range are held at its ends.
std::vector<int> ReadNumbers(const char* text, size_t max);

} // namespace ServerGumpLayout
