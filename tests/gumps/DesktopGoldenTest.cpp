// A stacked desktop of framed windows, buttons in their states, fields with caret and mask, check
// boxes, a thumb, an open list, a pick list and a yes/no box, drawn over a world picture through the
// back-buffer ring with the wrap inside the screen. The presented frame is compared with a golden
// image; afterwards the buffer must hold the world alone again.
#include "GumpFixture.h"
#include "render/GoldenImage.h"

#include "core/Random.h"
#include "datakit/GumpArtData.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/InputControlGump.h"
#include "gumps/ListBoxControlGump.h"
#include "gumps/ThumbGump.h"
#include "gumps/ToggleControlGump.h"
#include "gumps/YesNoGump.h"

namespace {

using Ids = datakit::FrameworkGumpIds;

// A window whose picture is a nine-piece frame of its size.
class FrameWindow : public CGump {
public:
    // The picture is painted once, into frame 0, at the size given here. The painter's last
    // argument has the opposite sense of ornaments, hence the negation.
    FrameWindow(int x, int y, int w, int h, int frameArt, bool ornaments)
        : CGump(x, y, nullptr, nullptr, 1, w, h)
    {
        DrawNinePieceFrame(frameArt, *MakeFrame(0, w, h), !ornaments);
    }
};

// The hover and disabled states are set straight on the button before it joins the window, so no
// pointer movement is needed to show them. The hover art is the third of three consecutive
// pictures.
CButtonGump* Button(CGump* window, int x, int y, int frame, bool hover, bool disabled,
                    int mode = CButtonGump::PUSH)
{
    auto* b = new CButtonGump(x, y, 0, mode, frame, nullptr, Ids::PUSH_BUTTON, Ids::PUSH_BUTTON + 1, 0);
    b->hoverArt = Ids::PUSH_BUTTON + 2;
    b->hover = hover;
    b->disabled = disabled;
    CGumpManager::AddGump(b, window);
    return b;
}

class DesktopGolden : public GumpFixture {
protected:
    void buildScene()
    {
        // The comparison is pixel by pixel, so whatever the scene takes from the random generator
        // has to repeat from run to run.
        SeedRandom(12345);
        auto* back = new FrameWindow(20, 30, 320, 260, Ids::FRAME_OUTER, false);
        CGumpManager::AddGump(back, nullptr);
        // The first row shows a button at frame 0, at frame 1, hovered and disabled. The toggle
        // below it is disabled while at frame 1, so both states meet in one picture.
        Button(back, 20, 20, 0, false, false);
        Button(back, 90, 20, 1, false, false);
        Button(back, 160, 20, 0, true, false);
        Button(back, 230, 20, 0, false, true);
        Button(back, 20, 50, 1, false, true, CButtonGump::TOGGLE);
        auto* label = new CTextButtonGump(90, 50, 0, CButtonGump::PUSH, 0, nullptr, Ids::PUSH_BUTTON,
                                          Ids::PUSH_BUTTON + 1, 0);
        label->hoverArt = Ids::PUSH_BUTTON + 2;
        CGumpManager::AddGump(label, back);
        label->SetText(u"Okay");
        // The boxes stand at x 20, 120 and 220: off, on, and on but disabled.
        for (int i = 0; i < 3; ++i) {
            auto* box = new CToggleControlGump(20 + 100 * i, 85, 0, Ids::CHECK_BOX, Ids::CHECK_BOX + 1, 1, 0,
                                               i == 0   ? "Off"
                                               : i == 1 ? "On"
                                                        : "Locked",
                                               i != 0, Ids::CHECK_BOX_DISABLED, Ids::CHECK_BOX_DISABLED + 1);
            // The disabled state is set after construction, so the box is drawn again to show it.
            box->disabled = i == 2;
            box->Redraw();
            CGumpManager::AddGump(box, back);
        }
        auto* thumb = new CThumbGump(290, 20, true, 240, back, Ids::THUMB);
        CGumpManager::AddGump(thumb, back);
        thumb->SetPosition(3, 10);

        // The form overlaps the first window from (220, 140) to its lower right corner, so the
        // golden image also fixes which of the two covers the other.
        auto* form = new FrameWindow(220, 140, 300, 200, Ids::FRAME_PLAIN, true);
        CGumpManager::AddGump(form, nullptr);
        auto* name =
            new CInputControlGump(15, 15, 0, Ids::FIELD + 1, Ids::FIELD, 0, 30, 1, 0, true, false, 0);
        CGumpManager::AddGump(name, form);
        // The text goes in as key presses, through the same path as typing, before the field is
        // given the focus.
        for (char c : std::string("Hello"))
            name->OnKey(c);
        CGumpManager::SetFocus(name);
        // The field was last drawn without the focus; this redraw brings the focused look into the
        // picture.
        name->Redraw();
        auto* secret = new CHighlightInputGump(15, 50, 0, 150, 26, 0, 30, 1, 0, true, false, false);
        CGumpManager::AddGump(secret, form);
        // The mask is turned on before the text is set, so the text is drawn masked from the
        // start.
        secret->password = true;
        secret->SetText("secret");
        auto* number = new CInputControlGump(15, 85, 0, 90, 22, 1, 9999, 1, 0, true, true, true);
        number->artId = Ids::BAR;
        CGumpManager::AddGump(number, form);
        for (char c : std::string("250"))
            number->OnKey(c);
        auto* wide = new CUnicodeInputControlGump(15, 115, 0, 200, 24, 0, 40, 1, 33, true, false, false);
        CGumpManager::AddGump(wide, form);
        wide->SetText(u"Wide text");
        auto* drop = new CInputControlGump(15, 150, 0, Ids::DROP_FIELD_A, Ids::DROP_FIELD_A, 2, 30, 1, 0,
                                           false, true, 0);
        CGumpManager::AddGump(drop, form);
        drop->SetText("Choice");

        auto* list = new CListBoxControlGump(380, 40, Ids::LIST_FRAME, 0, 0, 1, 902, 6);
        for (int i = 0; i < 12; ++i)
            list->AddItem(i, ("Option " + std::to_string(i)).c_str());
        // The scrolled position and the highlight are written directly, without pointer events, so
        // the redraw must come after them.
        list->firstVisible = 2;
        list->highlighted = 4;
        list->Redraw(-1);
        // The list is shown by hand here, since no press opens it.
        list->visible = true;
        CGumpManager::AddGump(list, nullptr);

        // On the plain frame, as character creation's pick lists are.
        auto* pick = new CPickListGump(40, 330, Ids::FRAME_PLAIN, 130, 0, nullptr, 1, 902, 0);
        for (int i = 0; i < 5; ++i)
            pick->AddItem(i, ("Pick " + std::to_string(i)).c_str());
        // This list is drawn before its highlight is set and again, with 1, after it, so the
        // golden image covers a highlight put on an already finished list.
        pick->Redraw(-1);
        pick->highlighted = 1;
        pick->Redraw(1);
        pick->visible = true;
        CGumpManager::AddGump(pick, nullptr);

        auto* box = new CYesNoGump("Quit the game now?", CloseGumpCallback, CloseGumpCallback, nullptr);
        CGumpManager::AddGump(box, nullptr);
        // The explicit move comes after the box has joined the manager, so its place in the
        // picture is fixed at (430, 350).
        box->MoveTo(430, 350, true, nullptr, true);
    }

    void fillWorld()
    {
        // Blocks 20 wide and 15 high take the first two channels once through 0..31 across the
        // screen, and the third changes along the diagonals. At (100, 30) they are 5, 2 and 3. A
        // patch restored from the wrong place therefore shows up. The lowest bit is set so that no
        // world pixel is 0.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                shell.at(x, y) = render::MakePixel((x / 20) % 32, (y / 15) % 32, ((x + y) / 40) % 32) | 1;
    }
};

TEST_F(DesktopGolden, TheStackedDesktopMatchesItsPictureAndTheWorldComesBack)
{
    // The wrap falls inside a row, so the screen is drawn as four pieces.
    shell.ringStart = 640 * 100 + 37;
    fillWorld();
    // The copy is taken before the scene is built and drawn, as the last check needs the world
    // without windows.
    const std::vector<uint16_t> world = shell.pixels;
    buildScene();
    EXPECT_TRUE(rendertest::PresentedFrameMatches(
        shell, [&] { drawFrame(); }, "desktop_555", "gumps/golden"));
    // One drawn frame must present once; a second present could show the buffer in another state
    // than the one compared.
    ASSERT_EQ(shell.presents, 1);
    // The windows were drawn into this same buffer, so equality here means each pixel they covered
    // was put back, also across the wrap.
    EXPECT_TRUE(shell.pixels == world);
}

} // namespace
