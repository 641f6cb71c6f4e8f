#include "datakit/HouseWindowArt.h"

#include "datakit/GumpArtData.h"
#include "datakit/TypeFonts.h"

#include <map>

namespace datakit {

namespace house_window_art {

// A box with a border; the fill follows the id, pressed looks are darker.
Image Box(int w, int h, int id, bool pressed = false)
{
    const int shade = pressed ? 2 : 0;
    const uint16_t fill =
        KitColour(6 + id % 5 * 5 - shade, 6 + id / 5 % 5 * 5 - shade, 10 + id % 3 * 6 - shade);
    return PaintImage(w, h, [=](int x, int y) -> uint16_t {
        const bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
        if (corner)
            return 0;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
            return pressed ? KitColour(10, 10, 10) : KitColour(28, 28, 24);
        return fill;
    });
}

// A frame piece 155 rows high: opaque bands along the top (19 rows) and bottom (16 rows) and,
// for the side pieces, everywhere else too; the middle piece leaves the part area open.
Image FramePiece(int w, uint16_t colour, bool open)
{
    return PaintImage(w, 155, [=](int x, int y) -> uint16_t {
        if (open && y >= 19 && y < 139)
            return 0;
        const bool edge = y == 0 || y == 154 || (!open && (x == 0 || x == w - 1));
        return edge ? KitColour(30, 30, 26) : static_cast<uint16_t>(colour + ((x / 8 + y / 8) % 2));
    });
}

std::map<int, Image> BuildArt()
{
    std::map<int, Image> art;
    art[22000] = FramePiece(121, KitColour(10, 8, 4), false);
    art[22001] = FramePiece(16, KitColour(10, 8, 4), true);
    art[22002] = FramePiece(121, KitColour(6, 10, 6), false);
    art[22009] = FramePiece(121, KitColour(10, 6, 10), false);
    static constexpr SizedArt sizedArts[] = {
        {22003, 150, 20, 22003},
        {22004, 60, 12, 22004},
        // Back, previous and next record, the alternates box (unchecked, checked).
        {22050, 24, 24, 22050},
        {22052, 24, 24, 22050, true},
    };
    AddSized(art, sizedArts, Box);
    for (int id : {22053, 22056}) {
        art[id] = Box(18, 30, id);
        art[id + 2] = Box(18, 30, id, true);
    }
    static constexpr SizedArt sizedArts2[] = {
        {22059, 16, 16, 22059},
        {22062, 16, 16, 22062, true},
    };
    AddSized(art, sizedArts2, Box);
    // The page buttons, erase (a check box), pick and the commands page, each with its pressed look.
    for (int id = 22100; id <= 22124; id += 3) {
        art[id] = Box(28, 28, id);
        art[id + 2] = Box(28, 28, id, true);
    }
    static constexpr SizedArt sizedArts3[] = {
        {22153, 20, 20, 22153},
        {22155, 20, 20, 22153, true},
    };
    AddSized(art, sizedArts3, Box);
    // Side storey buttons: 22221-22224 normal, 22225-22228 pressed.
    for (int i = 0; i < 4; ++i) {
        art[22221 + i] = Box(22, 14, 22221 + i);
        art[22225 + i] = Box(22, 14, 22221 + i, true);
    }
    // Front storey buttons, in triples (normal, -, pressed): top, middle, ground, each in a
    // plain and a current form.
    for (int id : {22250, 22253, 22256, 22259, 22262, 22265}) {
        art[id] = Box(24, 24, id);
        art[id + 2] = Box(24, 24, id, true);
    }
    // View buttons: three looks (views 0, odd, even) of the top, middle and ground storeys.
    for (int id = 22300; id <= 22324; id += 3) {
        art[id] = Box(44, 20, id);
        art[id + 2] = Box(44, 20, id, true);
    }
    // The door page's markers. The stairs page's divider is the waiting box's middle piece.
    for (int i = 0; i < 8; ++i)
        art[22400 + i] = Box(12, 12, 22400 + i * 7);

    // What each button does, on its normal and pressed looks: the pages, erase, pick and the
    // commands; back, the previous and next record; the storeys (the side buttons by number,
    // the front ones and the views by their place: top, middle, ground or low).
    static constexpr struct {
        int normal, pressed;
        const char* word;
    } labels[] = {
        {22100, 22102, "Wall"}, {22103, 22105, "Door"}, {22106, 22108, "Floor"}, {22109, 22111, "Stair"},
        {22112, 22114, "Tele"}, {22115, 22117, "Misc"}, {22118, 22120, "Erase"}, {22121, 22123, "Pick"},
        {22124, 22126, "Cmds"}, {22050, 22052, "Back"}, {22053, 22055, "<"},     {22056, 22058, ">"},
        {22221, 22225, "1"},    {22222, 22226, "2"},    {22223, 22227, "3"},     {22224, 22228, "4"},
        {22250, 22252, "Top"},  {22253, 22255, "Top"},  {22256, 22258, "Mid"},   {22259, 22261, "Mid"},
        {22262, 22264, "Gnd"},  {22265, 22267, "Gnd"},  {22300, 22302, "Top"},   {22303, 22305, "Top"},
        {22306, 22308, "Top"},  {22309, 22311, "Mid"},  {22312, 22314, "Mid"},   {22315, 22317, "Mid"},
        {22318, 22320, "Low"},  {22321, 22323, "Low"},  {22324, 22326, "Low"},
    };
    for (const auto& l : labels)
        LabelButton(art, l.normal, l.pressed, -1, l.word);
    return art;
}

const std::map<int, Image>& Art()
{
    static const std::map<int, Image> art = BuildArt();
    return art;
}

} // namespace house_window_art

std::vector<TextRecord> HouseWindowTexts()
{
    // Beside the stairs page's two rows of slots: whole staircases above, single pieces below.
    // The tooltips of its buttons, and of its counts (with the two limits as arguments) and cost.
    return {{1062113, "Staircases: a whole flight in one part."},
            {1062114, "Stair pieces: one step at a time."},
            {1061016, "Walls"},
            {1061017, "Doors"},
            {1061018, "Floors"},
            {1061019, "Stairs"},
            {1061020, "Teleporters"},
            {1061021, "Other parts"},
            {1061022, "Erase: a click removes a part"},
            {1061023, "Pick: a click takes up the part it hits"},
            {1061024, "Commands"},
            {1061025, "Back"},
            {1061026, "Show the other forms of a part"},
            {1061027, "Next parts"},
            {1061028, "Previous parts"},
            {1061029, "View level 1"},
            {1061030, "View level 2"},
            {1061031, "View level 3"},
            {1061032, "View level 4"},
            {1061033, "Build on level 1"},
            {1061034, "Build on level 2"},
            {1061035, "Build on level 3"},
            {1061036, "Build on level 4"},
            {1061037, "Help"},
            {1061038, "The cost of the changes"},
            {1061039, "Parts: at most ~1_MAX~, fixtures: at most ~2_FIX~"},
            {1061041, "Back up the design"},
            {1061042, "Commit the design: the house is built as drawn"},
            {1061043, "Restore the backed-up design"},
            {1061044, "Synchronise with the server's design"},
            {1061045, "Clear the design"},
            {1061047, "Revert to the house as built"}};
}

Image HouseWindowGumpPicture(int gumpId)
{
    return PictureIn(house_window_art::Art(), gumpId);
}

void AddHouseWindowArt(Installation& inst)
{
    AddGumpArt(inst, house_window_art::Art());
}

} // namespace datakit
