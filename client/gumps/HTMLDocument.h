// HTMLDocument: the rich text of the client (help texts, mail, tooltips, shop lines) in a small
// HTML subset. A UTF-16 text is read once into styled runs and links; every Render or Measure lays
// the runs out again with the Unicode fonts, so a document keeps no layout of its own. Hit
// rectangles and anchor positions belong to the last Render.
//
// Also here: the colour names and values of the subset, the style predicates on the Unicode
// drawer's current style, and the program-wide ring of visited link addresses.
#pragma once

#include "render/Pixel.h"

#include <cstdint>
#include <string>
#include <vector>

// Style flags of a run.
enum HTMLStyle : uint32_t {
    HTML_SMALL = 0x00002,
    HTML_BIG = 0x00004,
    HTML_ITALIC = 0x00008,
    HTML_BOLD = 0x00010,
    HTML_UNDERLINE = 0x00020,
    HTML_EM = 0x00040,
    HTML_STRONG = 0x00080,
    HTML_H1 = 0x00100,
    HTML_H2 = 0x00200,
    HTML_H3 = 0x00400,
    HTML_H4 = 0x00800,
    HTML_H5 = 0x01000,
    HTML_H6 = 0x02000,
    HTML_RIGHT = 0x04000,
    HTML_CENTER = 0x08000,
    HTML_LINK = 0x10000,
};

// Document flags (one word shared with the HTML box, which reads further bits of its own).
enum HTMLDocFlag : uint32_t {
    HTMLDOC_SINGLE_LINE = 0x0001,
    HTMLDOC_NO_CARET = 0x0002,
    HTMLDOC_NO_WRAP = 0x0008,
    HTMLDOC_ELLIPSIS = 0x0010,
    HTMLDOC_PLAIN = 0x0020,
    HTMLDOC_NO_LINKS = 0x0040,
    HTMLDOC_SHRINK = 0x0100,
    HTMLDOC_FIRST_RUN_ONLY = 0x0400,
    HTMLDOC_ALL_BOLD = 0x0800,
    HTMLDOC_ALL_ITALIC = 0x1000,
    HTMLDOC_SHADOW = 0x4000,
    HTMLDOC_OUTLINE = 0x8000,
};

struct HTMLRun {
    std::u16string text;
    int colour = -1; // -1: the document's text colour
    uint32_t style = 0;
    int link = -1;
    int indent = 0;
};

struct HTMLLink {
    static constexpr size_t MAX_RECTS = 50;
    std::u16string name;
    std::u16string address;
    bool internal = false;
    bool visited = false;
    int anchor = -1; // pen y (scroll included) of the link's first drawn run
    std::vector<render::Rect> rects;
};

class HTMLDocument {
public:
    static constexpr size_t MAX_RUNS = 2000;
    static constexpr size_t MAX_LINKS = 500;
    static constexpr size_t MAX_TITLE = 255;
    static constexpr size_t MAX_VALUE = 255;
    static constexpr int LINE_HEIGHT = 18;

    HTMLDocument(const std::u16string& text, uint32_t flags, int textColour);

    // Lays out and draws into a buffer whose pitch is its width; the content height, or 0 for no
    // buffer, no fonts or no runs. The selection anchor doubles as the caret; -1 and -1 for none.
    int Render(render::Pixel* pixels, int width, int height, const render::Rect* clip, int scroll, int anchor,
               int selEnd, bool fill);
    void Measure(int available, int* outWidth, int* outHeight, int startX, int startIndex, bool mask);
    // Acts on a click at a point of the last drawing: an anchor's position for an internal jump,
    // 0 or 1 (internal) with the address to open in `address`, -1 otherwise.
    int ActivateLink(int x, int y, std::u16string& address);
    int CharIndexAt(int x, int y, const render::Rect* textRect, int scroll);
    bool CaretPos(int index, int* x, int* y, const render::Rect* textRect, int scroll);

    int RunCount() const { return static_cast<int>(runs.size()); }
    int LinkCount() const { return static_cast<int>(links.size()); }

    int topMargin = 0, rightMargin = 0, bottomMargin = 0, leftMargin = 0;
    int textColour = 0;
    int backgroundColour = 0;
    int linkColour = 0x001F;
    int visitedLinkColour = 0x7C00;
    uint32_t flags = 0;
    std::u16string title;
    std::vector<HTMLRun> runs;
    std::vector<HTMLLink> links;

private:
    struct Pass;
    struct Level;

    bool AddRun(size_t first, size_t last, uint32_t style, int colour, int link, int indent);
    // Returns the body's bounds in the working copy.
    void ParseHead(std::u16string& work, size_t& begin, size_t& end);
    void ParseBody(std::u16string& work, size_t begin, size_t end);
    void ReadBodyAttributes(const std::u16string& work, size_t from, size_t to);
    // The new level's parameters for an opening tag; false when it is not taken (a skipped link).
    bool OpenLink(std::u16string& work, size_t tagStart, size_t end, size_t& close, Level& level);

    bool RunFitsOnLine(size_t run, uint32_t style, int available);
    int PeekWidth(size_t run, size_t index);
    int WordWidth(size_t run, size_t index);
    int LineStartX(size_t run, size_t index, int available);
    bool WrapAllowed() const;
    int RunColour(const HTMLRun& run) const;
    int Layout(Pass& pass);
    // Lays the first run out to a character or a point; see CharIndexAt and CaretPos.
    int FirstRunLayout(int stopIndex, int pointLine, int pointX, int available, int* outLine, int* outX);

    const std::u16string* m_source = nullptr;
};

// The style predicates on the Unicode drawer's current style.
bool UnicodeIsRightAligned();
bool UnicodeIsCentered();
bool UnicodeIsItalic();
bool UnicodeIsBold();
bool UnicodeIsUnderlined();

// A colour name at the start of the text (A-Z without case), else -1.
int ParseColorName(const char16_t* text, size_t length);
// '#' and hexadecimal 0xRRGGBB reduced to 5-5-5, or a signed decimal; -1 for neither.
int ParseColorValue(const char16_t* text, size_t length);

// The visited-link ring shared by every document (500 addresses, the oldest replaced).
void HTMLAddVisitedLink(const std::u16string& address);
bool HTMLIsVisitedLink(const std::u16string& address);
void HTMLClearVisitedLinks();
// How many addresses were ever added, and the one in a slot (taken modulo the ring's 500 slots).
uint64_t HTMLVisitedLinkCount();
const std::u16string& HTMLVisitedLinkAt(uint64_t slot);

// What link clicks ask of the help viewer and the messenger, which live above the window
// framework. The defaults log what could not be done.
class HTMLLinkServices {
public:
    virtual ~HTMLLinkServices() = default;
    // "?Topic%d" (force clear) and "?ForceTopic%d".
    virtual void ShowHelpTopic(int topic, bool force) = 0;
    // Any other "?" address, for the open help window; false when none is open.
    virtual bool HelpLink(const std::u16string& address) = 0;
    // An internal link's address as a messenger command line.
    virtual void MessengerSendWideText(int command, const std::u16string& text) = 0;
    // A press in an HTML box answers a waiting target with the current staff page call's
    // customer; false when there is no such call or object.
    virtual bool AnswerTargetWithPageCustomer() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullHTMLLinkServices : public HTMLLinkServices {
public:
    void ShowHelpTopic(int topic, bool force) override;
    bool HelpLink(const std::u16string& address) override;
    void MessengerSendWideText(int command, const std::u16string& text) override;
    bool AnswerTargetWithPageCustomer() override { return false; }
};
HTMLLinkServices& HTMLServices();
void InstallHTMLLinkServices(HTMLLinkServices* services);
