// Speech labels: the small borderless pictures of text that hang above the object that spoke, or
// sit at the bottom left of the game area when nobody spoke. Labels of one object form a stack
// (the newest lowest, each older one above it), follow their object, fit into the visible height
// by dropping their oldest members, live for a time that grows with their height, turn
// translucent where a label above covers them, and answer the mouse: a click on a mobile's or a
// corpse's label targets it, a double click uses it, a right click closes the label.
//
// CBarkGump draws 8-bit text with the bitmap fonts; CUnicodeBarkGump UTF-16 text with the
// Unicode font "BarkFontNumber", outlined. Labels are made through the Create functions, which
// answer null when the label could not stay (an item label without an open window to hang on).
// Lifetimes read GetTime, so a test drives them with its own clock.
#pragma once

#include "core/KeptPtr.h"
#include "gumps/Gump.h"

#include <cstdint>
#include <string>

// The prefix of the journal line of the next label (the speech handlers set it just before a
// label is made; every label resets it).
constexpr int BARK_PREFIX_NONE = 1;
constexpr int BARK_PREFIX_NAME = 2; // the speaker's name and ": "
constexpr int BARK_PREFIX_LOOK = 3; // "You see: "

class CBarkGump : public CGump {
public:
    static constexpr int OWNED_WRAP_WIDTH = 200;
    static constexpr int OWNERLESS_WRAP_WIDTH = 320;
    static constexpr int MAX_NAME = 29;
    static constexpr int LINE_HEIGHT = 15;
    static constexpr uint32_t MS_PER_LINE = 4000;
    static constexpr int HOVER_HUE = 53;
    // Journal lines are cut to these many bytes (8-bit) or units (UTF-16), prefix included.
    static constexpr size_t MAX_JOURNAL_BYTES = 4095;
    static constexpr size_t MAX_JOURNAL_UNITS = 1023;

    // A new label over `owner` (null: the ownerless stack), shown and registered. Null when it
    // could not stay: then nothing is shown and there is nothing to use.
    static CBarkGump* Create(CObj* owner, const std::string& text, int hue, int font, CGump* attached,
                             bool keep);
    ~CBarkGump() override;

    // The name and prefix of the next label's journal line.
    static void SetNamePrefix(int mode, const char* name);
    static int NamePrefixMode();

    // Fits the stack of `label` into the visible height: its oldest labels (never `label`) are
    // deleted until the stack fits, then it is laid out from the top or the bottom edge.
    static void FitStackOnScreen(CBarkGump* label);
    // True when a label above this one in the top-level list overlaps it.
    static bool IsCovered(CBarkGump* label);
    // The newest label without an owner.
    static CBarkGump* OwnerlessHead();

    // CGump
    void Draw(const render::Rect& dirty) override;
    void OnLButtonDown(int x, int y) override;
    void OnLButtonUp(int x, int y) override;
    void OnRButtonUp(int x, int y) override;
    void OnMouseOver(int x, int y) override;
    void OnMouseLeave() override;
    void OnHoverTick() override;
    bool IsGameAreaRelative() override;
    bool IsDisposable() override { return false; }
    bool IsBark() override { return true; }
    CGump* AttachedWindow() override { return attached; }
    bool BarkExpired(uint32_t now) override { return now - startTime > static_cast<uint32_t>(lifetime); }

    // Re-places the label over its moving owner (not the player's, not an item's in a window).
    virtual void FollowObject();
    // Draws the text again over the bitmap in `textHue` (hovering).
    virtual void RenderText(int textHue);
    virtual bool IsAsciiBark() { return true; }

    bool GetKeepFlag() const { return keep; }
    CObj* BarkOwner() const;
    CBarkGump* Older() const { return older; }
    CBarkGump* Newer() const { return newer; }
    const std::string& Text() const { return text; }
    int Hue() const { return hue; }
    int Font() const { return font; }
    const char* Language() const { return language; }
    uint32_t StartTime() const { return startTime; }
    int32_t Lifetime() const { return lifetime; }
    int PlacedX() const { return placedX; }
    int PlacedY() const { return placedY; }
    void SetPlaced(int px, int py);

protected:
    CBarkGump(CObj* owner, int hue, int font, CGump* attached, bool keep);
    // Links the label into its stack, works out its anchor and position; false when the label
    // has nowhere to hang (then it must be deleted).
    bool Place(int wrapWidth);
    // Place, then the ownerless stack's place `ownerlessMargin` above the bottom.
    bool Settle(int ownerlessMargin);
    // Steps 5-12 of construction with the measured size.
    void Finish(int w, int h, int lines);
    // The limits a label is clamped to (game area or back buffer).
    void Limits(int& right, int& bottom);
    void Clamp();
    void SingleClick();

    uint32_t startTime = 0;
    int32_t lifetime = 0;
    int anchorX = 0, anchorY = 0;
    int placedX = 0, placedY = 0;
    bool keep = false;
    KeptPtr<CBarkGump> older;
    KeptPtr<CBarkGump> newer;
    KeptPtr<CGump> attached;
    KeptPtr<CObj> barkOwner;
    bool held = false;
    bool buttonDown = false;
    uint32_t clickTime = 0;
    int clickState = 0;
    std::string text;
    int hue = 0;
    int font = 0;
    char language[4] = {'e', 'n', 'u', 0};
    bool lookLabel = false;
};

class CUnicodeBarkGump : public CBarkGump {
public:
    static CUnicodeBarkGump* Create(CObj* owner, const std::u16string& text, int hue, int font,
                                    const char* language, CGump* attached);

    void RenderText(int textHue) override;
    bool IsAsciiBark() override { return false; }
    const std::u16string& UnicodeText() const { return unicodeText; }

private:
    CUnicodeBarkGump(CObj* owner, int hue, int font, CGump* attached);
    std::u16string unicodeText;
};

// The label operations on objects that make UTF-16 labels.
CUnicodeBarkGump* AddUnicodeBark(CObj* object, const std::u16string& text, int hue, int font,
                                 const char* language, CGump* attached);
CUnicodeBarkGump* ReplaceUnicodeBark(CObj* object, const std::u16string& text, int hue, int font,
                                     const char* language, CGump* attached);
// An ownerless UTF-16 label (a system line).
CUnicodeBarkGump* UnicodeSystemMessage(int hue, int font, const std::u16string& text, const char* language);
// The translation service's answer for a label of `serial`.
void OnBarkTranslated(void* userData, uint32_t serial, const char16_t* prefix, const char16_t* translated);

// Every pixel that is neither 0 nor `colour` turns its 0 neighbours (8 of them) into `colour`;
// the outermost rows and columns are not visited, and new outline pixels do not spread.
void OutlinePixels(render::Pixel* pixels, int width, int height, render::Pixel colour);
// The half-and-half blend of non-0 source pixels on a 5-6-5 display; bit 0 keeps black from 0.
void SpanBlendHalf565(render::Pixel* dst, const render::Pixel* src, int count);
// Frame 0 of a label-like gump at its screen place, copied with colour 0 transparent or blended
// half and half, cut to the dirty rectangle.
void DrawLabelPicture(CGump* gump, bool translucent, const render::Rect& dirty);
// Non-0 source pixels blended half and half over the destination.
void BlitRowsTranslucent(int rows, int width, render::Pixel* dst, const render::Pixel* src, int dstPitch,
                         int srcPitch);

// The player died: every label over an object of the world and every ownerless label goes.
void DeleteWorldAndSystemLabels();

// Every frame: labels follow their objects and their stacks are fitted again, damage numbers
// follow their mobiles and rise.
void PlaceSpeechLabels();

// The labels as the world model asks for them (installed by the text manager's start-up).
void InstallBarkLabels();
void UninstallBarkLabels();
