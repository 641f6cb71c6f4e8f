// The demo's fonts made from real type installed on the system: the Unicode fonts from the GNU
// Unifont glyph table (package unifont), the bitmap fonts rendered from the DejaVu outline fonts
// (package fonts-dejavu-core, the condensed faces fonts-dejavu-extra) with FreeType. The art's
// labels are drawn with the same bitmap fonts, so a button reads like the window text around it. A
// missing package throws `MissingTypeError` naming it: the kit never falls back to made-up glyphs.
#pragma once

#include "datakit/ArtEncoders.h"
#include "datakit/FontEncoders.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace datakit {

struct MissingTypeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The faces of the three Unicode fonts, so that a choice among them shows a difference: the
// table's glyphs as they are, heavier (each stroke a pixel wider to the right), or slanted (the
// rows above the base line moved right, up to three pixels at the top; the wide glyphs of the
// scripts written without slant stay upright).
enum class UnifontFace { Regular, Bold, Oblique };

// The Unicode font file built from a Unifont ".hex" glyph table: every code point of the basic
// plane the table has, controls excepted, each glyph cut to its ink so that text runs
// proportionally. Throws `MissingTypeError` when the table cannot be read.
std::vector<uint8_t> UnifontFile(const std::string& hexPath, UnifontFace face = UnifontFace::Regular);
std::vector<uint8_t> UnifontFile(UnifontFace face = UnifontFace::Regular); // from the installed package

// The ten bitmap fonts of the demo, rendered once per process and kept.
constexpr int DEMO_BITMAP_FONTS = 10;
const std::vector<BitmapFont>& DemoBitmapFonts();

// Label drawing for the art. Fonts 0-3 and 7 carry grey bodies that `ink` recolours (their shadows
// and outlines keep their colour); every other font takes `ink` for all its pixels. Ink 0 keeps
// the font's own colours.
int LabelWidth(int font, const std::string& text);
int LabelHeight(int font);
// The row of a label's cell that the client's pen stands on: a caption drawn at y - this lines up
// with a window text the client draws on the baseline y.
int LabelBaseline(int font);
void DrawLabel(Image& image, int font, const std::string& text, int x, int y, uint16_t ink = 0);
// Centred on the rectangle (x, y, w, h) of the image.
void DrawLabelCentred(Image& image, int font, const std::string& text, int x, int y, int w, int h,
                      uint16_t ink = 0);

// Writes a button's word on each of its looks (an id of -1 is a look the button lacks): the
// pressed look's word sits a pixel down and right, the hover look's is lighter. The largest label
// font that fits the button's width is taken.
void LabelButton(std::map<int, Image>& art, int normal, int pressed, int hover, const std::string& text);
// One look: the word centred, moved by `shift` pixels down and right.
void LabelLook(Image& image, const std::string& text, uint16_t ink, int shift = 0);

// Symbols on the scroll art: a filled triangle pointing up or down, centred on the image and moved
// by `shift` pixels down and right (a pressed look), and a thumb's grip of three ridges. Each keeps
// a pixel of the image's own colours around it, so a small piece still shows its edges.
void MarkArrow(Image& image, bool up, uint16_t ink, int shift = 0);
void MarkGrip(Image& image, uint16_t ink);
// A minimise button's mark: a low bar across the middle half, moved like an arrow when pressed.
void MarkMinimise(Image& image, uint16_t ink, int shift = 0);

} // namespace datakit
