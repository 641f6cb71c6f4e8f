/*
 * Builds the first screen of the front end and turns a typed account name and password into a
 * login request. The main menu's constructor creates the login window, fills it from the stored
 * configuration and makes it a child; FrontEnd::state() points to the login window, which is how
 * Enter on the menu reaches it. Submit copies the fields into LoginConfig::state(), makes sure a
 * connection is open, and only then calls verifyAccount. ReconnectAndLogin makes the same call
 * from the stored values, so it depends on LoginConfig::state() having been filled before.
 */
#include "frontend/MainMenuGump.h"

#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "core/EditionList.h"
#include "core/FileManager.h"
#include "core/MemoryManager.h"
#include "core/VersionManager.h"
#include "frontend/FrontEnd.h"
#include "gumps/ButtonGump.h"
#include "gumps/FramePainting.h"
#include "gumps/GumpDraw.h"
#include "gumps/GumpManager.h"
#include "gumps/GumpShell.h"
#include "gumps/InputControlGump.h"
#include "net/ConnectionManager.h"
#include "render/GraphicManager.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* CONNECT_FAILED_TEXT =
    "Couldn't connect to Veltora Online.  Please try again in a few moments.";
constexpr const char* LEGAL_NOTICE = "Veltora Online (c) Tessaly Interactive. All rights reserved.";
constexpr int MAIN_MENU_CURSOR = 17;

// A child's update may close windows, itself among them, or open new ones.
void UpdateChildren(CGump* gump)
{
    ForEachGump(gump->firstChild, GumpWalk::Down, [](CGump* child) {
        if (!child->closing)
            child->Update();
    });
}

// Takes x and y relative to the gump's own corner. The right and bottom edges are outside: a 640
// wide window accepts x from 0 to 639. A hidden gump is never hit, so a login window that Submit
// has hidden reports no hit.
bool InsideScreen(CGump* gump, int x, int y)
{
    return gump->visible && x >= 0 && y >= 0 && x < gump->width && y < gump->height;
}

void AddLabel(CGump* window, int x, int y, int w, int font, int hue, const std::string& text)
{
    auto* label = new CInputControlGump(x, y, 0, w, 30, 2, 16, font, hue, false, false, false);
    label->SetText(text);
    CGumpManager::AddGump(label, window);
    label->Redraw();
}

// Does not redraw the field itself: the login constructor still has the password flag to set and
// redraws both fields afterwards.
CHighlightInputGump* AddField(CGump* window, int x, int y, int marginY, int tooltip)
{
    auto* field = new CHighlightInputGump(x, y, 0, 210, 30, 0, CAcctLoginGump::FIELD_MAXIMUM, 5, 847, true,
                                          false, false);
    field->marginX = 7;
    field->marginY = marginY;
    field->tooltipId = tooltip;
    CGumpManager::AddGump(field, window);
    return field;
}

void SetSelected(CHighlightInputGump* field, bool selected)
{
    if (!VALIDATE_RAW_POINTER(field))
        return;
    field->selected = selected;
    field->Redraw();
}

// Connects to a login server behind the waiting box; on failure the box goes and the refusal box,
// owned by `owner`, says so. The connect blocks, so the screen is drawn first.
bool ConnectBehindWaitingBox(CGump* owner)
{
    FrontEnd::OpenWaitingBox("Connecting... ", FrontEnd::state().mainMenu, true);
    FrontEnd::DrawNow();
    const bool connected = FrontEnd::Services().connectToLoginServer();
    FrontEnd::CloseWaitingBox();
    // Comes after the waiting box is closed, so the two boxes are not up together.
    if (!connected)
        FrontEnd::OpenMessageBox(CONNECT_FAILED_TEXT, owner, false);
    return connected;
}

} // namespace

// --- main menu ---------------------------------------------------------------------------------

CMainMenuGump::CMainMenuGump()
{
    name = "MainMenu gump";
    ConnectionManager::state().inWorldFlag = false;
    FrontEnd::Services().prepareFrontEndScreen();
    artId = ART;
    width = 640;
    height = 480;
    pitch = 640;
    // Painted back to front: the tiles come first and the two art pieces go over them. Tiling
    // later would cover both.
    render::Bitmap16* bitmap = MakeFrame(0, 640, 480);
    TileGumpArt(3604, *bitmap);
    ArtToBitmap(ART, 0, 0, *bitmap);
    ArtToBitmap(5536, 0, 4, *bitmap);

    FrontEnd::State& s = FrontEnd::state();
    auto* login = new CAcctLoginGump();
    s.acctLogin = login;
    const LoginConfig::State& config = LoginConfig::state();
    if (!config.AccountName.empty()) {
        login->accountField->SetText(config.AccountName);
        login->accountField->Redraw();
    }
    // The stored name is filled in whenever there is one, the password only while remembering is
    // on.
    if (Options::state().RememberAcctPW) {
        login->passwordField->SetText(config.AccountPassword);
        login->passwordField->Redraw();
    }
    CGumpManager::AddGump(login, this);
    FrontEnd::AddFrontEndButtons(this);
}

CMainMenuGump::~CMainMenuGump()
{
    // The shared pointer is cleared only if it still names this window, so destroying an old menu
    // leaves a newer one registered.
    FrontEnd::State& s = FrontEnd::state();
    if (s.mainMenu == this)
        s.mainMenu = nullptr;
}

void CMainMenuGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CMainMenuGump::HitTest(int hx, int hy)
{
    return InsideScreen(this, hx, hy);
}

void CMainMenuGump::OnLButtonDown(int, int)
{
    RaiseHandler(this);
}

void CMainMenuGump::OnLButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void CMainMenuGump::OnRButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void CMainMenuGump::OnMouseOver(int, int)
{
    Shell().SetCursor(MAIN_MENU_CURSOR);
}

void CMainMenuGump::OnEnter()
{
    // Submit hides the login window, so the visible test keeps a second Enter on the menu from
    // sending the login again.
    CAcctLoginGump* login = FrontEnd::state().acctLogin;
    if (login && login->visible)
        login->Submit();
}

void CMainMenuGump::Update()
{
    UpdateChildren(this);
}

// --- account login -----------------------------------------------------------------------------

int ReadPatchNumber()
{
    FILE* file = FileManager::open("verinfo", "r");
    if (!file)
        return -1;
    // Stays -1 if no line names a known edition, or if the matching line has no number after its
    // identifier.
    int patch = -1;
    char line[128];
    while (std::fgets(line, sizeof line, file)) {
        const Edition* match = nullptr;
        // The first identifier in list order that begins the line wins, so where one identifier
        // begins another, their order decides.
        for (const Edition& e : EDITION_LIST)
            if (std::strncmp(line, e.identifier, std::strlen(e.identifier)) == 0) {
                match = &e;
                break;
            }
        if (!match)
            continue;
        // The edition's own pattern, "<edition> %d": its blank takes any run of white space, or
        // none, as the file's records are separated by white space of any kind.
        const char* rest = line + std::strlen(match->identifier);
        int number = 0;
        // With an identifier "ABC", the line "ABC   12" leaves "   12" in rest, and the result is
        // 12.
        if (std::sscanf(rest, " %d", &number) == 1)
            patch = number;
        // Only the first matching line counts, even when its number could not be read.
        break;
    }
    FileManager::close(file);
    return patch;
}

std::string VersionLine()
{
    std::string line = std::string("VT Version ") + CVersionManager::GetVersionString();
    // As -1 stands for no number, a record holding -1 would also show as unknown. The longest
    // suffix, with an eleven-character number, takes 20 characters and the terminator, which fits
    // in 32.
    const int patch = ReadPatchNumber();
    char suffix[32];
    if (patch == -1)
        std::snprintf(suffix, sizeof suffix, " (Patch Unknown)");
    else
        std::snprintf(suffix, sizeof suffix, " (Patch %d)", patch);
    return line + suffix;
}

CAcctLoginGump::CAcctLoginGump()
{
    name = "AcctLogin gump";
    artId = 1040;
    width = 640;
    height = 480;
    pitch = 640;
    render::Bitmap16* bitmap = MakeFrame(0, 640, 480);
    DrawNinePieceFrameRect(128, 288, 451, 157, 5054, *bitmap, false);
    ArtToBitmap(1418, 286, 45, *bitmap);

    AddLabel(this, 250, 303, 320, 2, 847, "Log in to Veltora Online");
    AddLabel(this, 200, 419, 360, 9, 847, VersionLine());
    AddLabel(this, 200, 453, 360, 6, 1153, LEGAL_NOTICE);
    AddLabel(this, 180, 343, 160, 2, 847, "Account Name");
    AddLabel(this, 180, 383, 140, 2, 847, "Password");

    accountField = AddField(this, 328, 343, 0, 100009);
    passwordField = AddField(this, 328, 383, 2, 100010);
    // Set before the first Redraw of the field, so it is drawn with the flag on.
    passwordField->password = true;
    CGumpManager::CommitFocus();
    // The password field starts with both the focus and the highlight. They are separate states,
    // and OnTab looks at both.
    CGumpManager::SetFocus(passwordField);
    passwordField->selected = true;
    accountField->Redraw();
    passwordField->Redraw();

    // With remembering off, merely opening this window rewrites these keys, before anything is
    // submitted.
    if (!Options::state().RememberAcctPW) {
        saveMainConfigDirective(CFG_RememberAcctPW, "no");
        saveMainConfigDirective(CFG_AcctPassword, "");
        saveMainConfigDirective(CFG_NumPassTries, "-1");
    }

    okArrow = FrontEnd::AddScreenButton(this, 610, 445, 5540, 5541, 5542, SubmitCallback, 100008);
    okArrow->flashOffPeriod = 12;
    okArrow->flashOnPeriod = 6;
    FrontEnd::AddFrontEndButtons(this);
}

CAcctLoginGump::~CAcctLoginGump()
{
    FrontEnd::State& s = FrontEnd::state();
    if (s.acctLogin == this)
        s.acctLogin = nullptr;
}

void CAcctLoginGump::SetCredentials(const std::string& account, const std::string& password)
{
    // The text members are written directly, so both fields need the Redraw below. Submit takes at
    // most 30 characters of each, so a 40-character name set here is not sent whole.
    const size_t limit = 180;
    accountField->text = account.substr(0, limit);
    passwordField->text = password.substr(0, limit);
    accountField->Redraw();
    passwordField->Redraw();
}

void CAcctLoginGump::SubmitCallback(CGump* window)
{
    // The check makes the cast valid: null and other kinds of window are ignored.
    if (window && window->IsAcctLogin())
        static_cast<CAcctLoginGump*>(window)->Submit();
}

void CAcctLoginGump::Submit()
{
    LoginConfig::State& config = LoginConfig::state();
    config.AccountLastName.clear();
    config.AccountName = accountField->GetText().substr(0, 30);
    // Wiped before the assignment, because assigning a shorter string can leave the end of the old
    // password in the buffer.
    WipeSecret(config.AccountPassword);
    config.AccountPassword = passwordField->GetText().substr(0, 30);
    Options::state().RememberAcctPW = 0;
    saveConfigDirective(CFG_GlobalQueue, "off");
    if (!HasOpenConnection()) {
        // Hidden before the connect, which draws the screen and then blocks; otherwise the login
        // window would stay in that picture. A failed connect returns with the window hidden and
        // no login sent.
        visible = false;
        if (!ConnectBehindWaitingBox(this))
            return;
    } else {
        // The login server's connection that the server list's back arrow kept went unwatched
        // at the main menu; the login going out on it starts a road whose loss must be told.
        ConnectionManager::state().watchFlag = true;
    }
    FrontEnd::Services().verifyAccount(config.AccountName, config.AccountPassword);
    saveConfigDirective(CFG_AcctID, config.AccountName.c_str());
    // The forget switch is on: both keys leave the file; no password is written here.
    saveConfigDirective(CFG_RememberAcctPW, "no");
    saveConfigDirective(CFG_AcctPassword, "");
    // Matters for the branch with a connection already open, where the window is still visible.
    visible = false;
}

void CAcctLoginGump::Draw(const render::Rect& dirty)
{
    DrawBitmapBlit(this, dirty);
}

bool CAcctLoginGump::HitTest(int hx, int hy)
{
    return InsideScreen(this, hx, hy);
}

void CAcctLoginGump::OnLButtonDown(int, int)
{
    RaiseHandler(this);
}

void CAcctLoginGump::OnLButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void CAcctLoginGump::OnRButtonUp(int, int)
{
    ReleaseCaptureHandler(this);
}

void CAcctLoginGump::OnTab()
{
    BringToFront(false);
    CGumpManager::CommitFocus();
    // Either the focus or the highlight is enough to count as being in the account field, and Tab
    // then goes to the password. Otherwise it goes to the account field, so repeated Tabs
    // alternate.
    const bool fromAccount = CGumpManager::GetFocus() == accountField || accountField->selected;
    CHighlightInputGump* to = fromAccount ? passwordField : accountField;
    SetSelected(fromAccount ? accountField : passwordField, false);
    SetSelected(to, true);
    CGumpManager::SetFocus(to);
    to->Redraw();
}

void CAcctLoginGump::OnEnter()
{
    Submit();
}

void CAcctLoginGump::OnEscape()
{
    FrontEnd::ReturnToMainMenu(this);
}

void CAcctLoginGump::OnInputFocus(CGump* field)
{
    // Only the two entry fields pass, which also makes the cast below valid.
    if (field != accountField && field != passwordField)
        return;
    auto* pressed = static_cast<CHighlightInputGump*>(field);
    // An already selected field needs no change, and returning here saves two redraws.
    if (pressed->selected)
        return;
    SetSelected(pressed, true);
    SetSelected(pressed == accountField ? passwordField : accountField, false);
}

void CAcctLoginGump::Update()
{
    // Worked out again on each update, so the arrow has its flash art only while both fields hold
    // text.
    const bool filled = !accountField->GetText().empty() && !passwordField->GetText().empty();
    okArrow->flashArt = filled ? 5541 : 0;
    UpdateChildren(this);
}

void ReconnectAndLogin(CGump* calling)
{
    // The old connection must go first: the test below would otherwise find it open and skip the
    // login server.
    CloseConnection();
    if (!HasOpenConnection()) {
        if (VALIDATE_RAW_POINTER(calling))
            calling->visible = false;
        if (!ConnectBehindWaitingBox(calling))
            return;
    }
    // Uses the stored values rather than the entry fields, so no login window has to exist.
    const LoginConfig::State& config = LoginConfig::state();
    FrontEnd::Services().verifyAccount(config.AccountName, config.AccountPassword);
}
