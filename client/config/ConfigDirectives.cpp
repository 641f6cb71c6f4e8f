// The effect of every configuration key: one row a key, in the key table's order. Most keys set
// one option by the rule of their kind; the keys with logic of their own are handled by
// applyOwnLogic below.
#include "config/ColorText.h"
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/StoredPassword.h"
#include "core/FileManager.h"
#include "csocket/ProtocolSettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

using Options::State;
using LoginState = LoginConfig::State;

enum class Kind : uint8_t {
    None,     // read elsewhere, or without effect when read
    Switch,   // on when the value is one of the row's words (ignoring case)
    Number,   // a decimal number, clamped to the row's range
    Choice,   // a text kept in a choice buffer
    Colour,   // a colour text, kept as a 15-bit colour
    Text,     // a text kept as it stands, cut to the row's length
    Address,  // "a.b.c.d,port"
    Name,     // who is playing
    Password, // a protected password, kept in clear in memory only
    Own,      // logic of its own
};

// Who else must know once the row's option is read.
enum class Then : uint8_t {
    Nothing,
    PopupHelp,
    ColorOutOfRange,
    CircleTransRadius,
    HouseCache,
    Translation,
    GameAreaSize,
    ItemPropsMode
};

// Words that turn a switch on.
constexpr const char* ON_YES[] = {"on", "yes", nullptr};
constexpr const char* ON_YES_TRUE[] = {"on", "yes", "true", nullptr};
constexpr const char* ON_YES_TRUE_1[] = {"on", "yes", "true", "1", nullptr};
constexpr const char* ON_YES_FAST[] = {"on", "yes", "fast", nullptr};
constexpr const char* ON_ONLY[] = {"on", nullptr};
// Words that turn a switch off; any other value turns it on.
constexpr const char* OFF_NO_FALSE_0[] = {"off", "no", "false", "0", nullptr};

struct Directive {
    int id = -1;
    Kind kind = Kind::None;
    uint8_t flags = 0;
    Then then = Then::Nothing;
    // Switch: the value when the text is one of the words; the other value otherwise.
    uint8_t State::*flag = nullptr;
    const char* const* words = nullptr;
    uint8_t whenListed = 1;
    // Number and Colour.
    int32_t State::*number = nullptr;
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    // Choice.
    char (State::*choice)[Options::CHOICE_LENGTH] = nullptr;
    // Text.
    std::string State::*text = nullptr;
    size_t maxLength = std::string::npos;
    // Address: a value that is not an address resets it to its default, or leaves it alone.
    uint8_t (State::*address)[4] = nullptr;
    uint16_t State::*port = nullptr;
    bool defaultWhenBad = false;
    // Name and Password.
    std::string LoginState::*login = nullptr;

    constexpr Directive with(uint8_t more) const
    {
        Directive d = *this;
        d.flags |= more;
        return d;
    }
    constexpr Directive andThen(Then t) const
    {
        Directive d = *this;
        d.then = t;
        return d;
    }
};

constexpr Directive none(int id)
{
    Directive d;
    d.id = id;
    return d;
}

constexpr Directive own(int id)
{
    Directive d = none(id);
    d.kind = Kind::Own;
    return d;
}

constexpr Directive onOff(int id, uint8_t State::*flag, const char* const* words = ON_YES,
                          uint8_t whenListed = 1)
{
    Directive d = none(id);
    d.kind = Kind::Switch;
    d.flag = flag;
    d.words = words;
    d.whenListed = whenListed;
    return d;
}

constexpr Directive number(int id, int32_t State::*number, int32_t min = INT32_MIN, int32_t max = INT32_MAX)
{
    Directive d = none(id);
    d.kind = Kind::Number;
    d.number = number;
    d.min = min;
    d.max = max;
    return d;
}

constexpr Directive colour(int id, int32_t State::*number)
{
    Directive d = none(id);
    d.kind = Kind::Colour;
    d.number = number;
    return d;
}

constexpr Directive choice(int id, char (State::*buffer)[Options::CHOICE_LENGTH])
{
    Directive d = none(id);
    d.kind = Kind::Choice;
    d.choice = buffer;
    return d;
}

constexpr Directive text(int id, std::string State::*text, size_t maxLength = std::string::npos)
{
    Directive d = none(id);
    d.kind = Kind::Text;
    d.text = text;
    d.maxLength = maxLength;
    return d;
}

constexpr Directive address(int id, uint8_t (State::*address)[4], uint16_t State::*port, bool defaultWhenBad)
{
    Directive d = none(id);
    d.kind = Kind::Address;
    d.address = address;
    d.port = port;
    d.defaultWhenBad = defaultWhenBad;
    return d;
}

constexpr Directive name(int id, std::string LoginState::*login)
{
    Directive d = none(id);
    d.kind = Kind::Name;
    d.login = login;
    return d;
}

constexpr Directive password(int id, std::string LoginState::*login)
{
    Directive d = name(id, login);
    d.kind = Kind::Password;
    d.flags = KEY_PASSWORD;
    return d;
}

constexpr uint8_t ACCOUNT = KEY_ACCOUNT_WIDE;
constexpr uint8_t REMEMBER = KEY_REMEMBER_RULE;
constexpr uint8_t LOGIN_FILE = KEY_LOGIN_FILE;

constexpr Directive DIRECTIVES[] = {
    text(CFG_CdRomDataPath, &State::CdRomDataPath, 260),
    number(CFG_CacheSize, &State::CacheSize),
    own(CFG_HdUsage),
    name(CFG_PlayerName, &LoginState::CharacterName),
    password(CFG_Password, &LoginState::Password),
    onOff(CFG_Sound, &State::Sound),
    number(CFG_SoundVol, &State::SoundVol),
    onOff(CFG_Music, &State::Music),
    number(CFG_MusicVol, &State::MusicVol),
    onOff(CFG_ObscenityFilter, &State::ObscenityFilter),
    none(CFG_ObsceneWord),
    password(CFG_FilterPassword, &LoginState::FilterPassword),
    own(CFG_PageFlip),
    own(CFG_GDIFullScreen),
    onOff(CFG_FrameCounter, &State::FrameCounter),
    none(CFG_SavePassword),
    onOff(CFG_FullScreen, &State::FullScreen).with(ACCOUNT),
    choice(CFG_FullScreenRes, &State::FullScreenRes),
    choice(CFG_GamePlayWindowSize, &State::GamePlayWindowSize).andThen(Then::GameAreaSize),
    none(CFG_UserLanguageCodeString),
    own(CFG_EditServer),
    address(CFG_UserCentral, &State::UserCentralAddress, &State::UserCentralPort, false),
    onOff(CFG_ShowIntroAnim, &State::ShowIntroAnim),
    own(CFG_Use565),
    onOff(CFG_EnableMessenger, &State::EnableMessenger, ON_YES_TRUE),
    onOff(CFG_VTMessengerPing, &State::VTMessengerPing, ON_YES_TRUE),
    onOff(CFG_AutoLogIn, &State::AutoLogIn),
    own(CFG_OrderCache),
    onOff(CFG_OrderCacheOnStartup, &State::OrderCacheOnStartup),
    onOff(CFG_RememberAcctPW, &State::RememberAcctPW).with(ACCOUNT | REMEMBER),
    own(CFG_GlobalQueue).with(ACCOUNT),
    text(CFG_LoginServerFile, &State::LoginServerFile),
    own(CFG_LoginServer).with(LOGIN_FILE),
    own(CFG_BackupLoginServer).with(LOGIN_FILE),
    name(CFG_AcctID, &LoginState::AccountName),
    name(CFG_AcctLastName, &LoginState::AccountLastName),
    // Read only while the player keeps the account password.
    password(CFG_AcctPassword, &LoginState::AccountPassword).with(ACCOUNT | REMEMBER),
    own(CFG_NextLoginKey).with(ACCOUNT),
    own(CFG_DefaultChar),
    own(CFG_Mouse),
    onOff(CFG_MouseThread, &State::MouseThread, ON_YES_FAST),
    onOff(CFG_UseVerData, &State::UseVerData),
    none(CFG_SaveJournal),
    own(CFG_JournalSaveFile),
    onOff(CFG_JournalSaveUnicode, &State::JournalSaveUnicode),
    onOff(CFG_NotorietyQuery, &State::NotorietyQuery),
    onOff(CFG_UseCircleTrans, &State::UseCircleTrans),
    number(CFG_CircleTransRadius, &State::CircleTransRadius).andThen(Then::CircleTransRadius),
    own(CFG_CircleTransPos),
    onOff(CFG_FilterPWOn, &State::FilterPWOn),
    onOff(CFG_Footsteps, &State::Footsteps),
    onOff(CFG_ShowTips, &State::ShowTips),
    number(CFG_LastTip, &State::LastTip),
    number(CFG_CurrentVer, &State::CurrentVer),
    number(CFG_BarkTimeModifier, &State::BarkTimeModifier),
    onOff(CFG_ScaleBarkTimes, &State::ScaleBarkTimes),
    colour(CFG_CombatHueColor, &State::CombatHueColor),
    onOff(CFG_FrameSkipping, &State::FrameSkipping),
    onOff(CFG_AllowPathfind, &State::AllowPathfind),
    onOff(CFG_HoldTabForCombat, &State::HoldTabForCombat),
    onOff(CFG_OffsetGumps, &State::OffsetGumps),
    onOff(CFG_AutoArrangeMinimized, &State::AutoArrangeMinimized),
    onOff(CFG_UnicodeSpeech, &State::UnicodeSpeech),
    number(CFG_AltKeyModNum, &State::AltKeyModNum),
    onOff(CFG_Sound8Bit, &State::Sound8Bit),
    onOff(CFG_ReverseSpeakers, &State::ReverseSpeakers),
    colour(CFG_ChatColorSelfText, &State::ChatColorSelfText),
    colour(CFG_ChatColorSelfName, &State::ChatColorSelfName),
    colour(CFG_ChatColorOpsText, &State::ChatColorOpsText),
    colour(CFG_ChatColorOpsName, &State::ChatColorOpsName),
    colour(CFG_ChatColorMutedText, &State::ChatColorMutedText),
    colour(CFG_ChatColorMutedName, &State::ChatColorMutedName),
    colour(CFG_ChatColorText, &State::ChatColorText),
    colour(CFG_ChatColorName, &State::ChatColorName),
    colour(CFG_ChatColorMenuOption, &State::ChatColorMenuOption),
    colour(CFG_ChatColorInput, &State::ChatColorInput),
    colour(CFG_ChatColorSystemMessage, &State::ChatColorSystemMessage),
    colour(CFG_ChatColorConferenceMenuBackground, &State::ChatColorConferenceMenuBackground),
    colour(CFG_ChatColorCommandMenuBackground, &State::ChatColorCommandMenuBackground),
    colour(CFG_ChatColorUserListBackground, &State::ChatColorUserListBackground),
    colour(CFG_ChatColorTextBackground, &State::ChatColorTextBackground),
    colour(CFG_ChatColorInputBackground, &State::ChatColorInputBackground),
    colour(CFG_ChatColorDialogBackground, &State::ChatColorDialogBackground),
    number(CFG_ChatFontNumber, &State::ChatFontNumber),
    number(CFG_ChatSpaceWidth, &State::ChatSpaceWidth),
    onOff(CFG_ChatAntiAlias, &State::ChatAntiAlias),
    number(CFG_BarkFontNumber, &State::BarkFontNumber),
    colour(CFG_ProfileColor1, &State::ProfileColor1),
    colour(CFG_ProfileColor2, &State::ProfileColor2),
    own(CFG_HighlightColorInnocent),
    own(CFG_HighlightColorFriend),
    own(CFG_HighlightColorCanAttack),
    own(CFG_HighlightColorCriminal),
    own(CFG_HighlightColorEnemy),
    own(CFG_HighlightColorMurderer),
    onOff(CFG_AssumePlayAsGhost, &State::AssumePlayAsGhost),
    onOff(CFG_UseToolTips, &State::UseToolTips),
    number(CFG_ToolTipPreDelay, &State::ToolTipPreDelay, 100),
    number(CFG_ToolTipFont, &State::ToolTipFont, 0, 2),
    colour(CFG_ToolTipTextColor, &State::ToolTipTextColor),
    own(CFG_PopupHelpEnabled),
    number(CFG_PopupHelpPreDelay, &State::PopupHelpPreDelay, 100).andThen(Then::PopupHelp),
    colour(CFG_PopupHelpTextColor, &State::PopupHelpTextColor).andThen(Then::PopupHelp),
    number(CFG_PopupHelpTextFont, &State::PopupHelpTextFont, 0, 2).andThen(Then::PopupHelp),
    onOff(CFG_PopupHelpSticky, &State::PopupHelpSticky, ON_YES_TRUE_1).andThen(Then::PopupHelp),
    onOff(CFG_PopupHelpPersistant, &State::PopupHelpPersistant, OFF_NO_FALSE_0, 0).andThen(Then::PopupHelp),
    number(CFG_PartyMessageColor, &State::PartyMessageColor),
    onOff(CFG_CensorFlesh, &State::CensorFlesh),
    onOff(CFG_CensorBlood, &State::CensorBlood),
    colour(CFG_CensoredBloodColor, &State::CensoredBloodColor),
    onOff(CFG_TranslationServer, &State::TranslationServer, ON_YES_TRUE_1)
        .with(ACCOUNT)
        .andThen(Then::Translation),
    address(CFG_TranslationServerIPAddress, &State::TranslationServerAddress, &State::TranslationServerPort,
            true)
        .with(ACCOUNT),
    text(CFG_TranslationServerTranslatorName, &State::TranslationServerTranslatorName).with(ACCOUNT),
    text(CFG_TranslationServerSystranNFWMarker, &State::TranslationServerSystranNFWMarker).with(ACCOUNT),
    text(CFG_TranslationServerSystranTopicalGlossaries, &State::TranslationServerSystranTopicalGlossaries)
        .with(ACCOUNT),
    text(CFG_TranslationServerSystranDocumentType, &State::TranslationServerSystranDocumentType)
        .with(ACCOUNT),
    onOff(CFG_TranslationServerAutomatic, &State::TranslationServerAutomatic, ON_YES_TRUE_1),
    own(CFG_AllowWindowResize),
    // The speech limiter divides by it.
    number(CFG_SpamLimit, &State::SpamLimit, 1),
    own(CFG_FileManagerAddSearchPath),
    none(CFG_GMHelpQueueLinesPerRequest),
    none(CFG_GMHelpQueueMaxCharactersPerLine),
    onOff(CFG_ColoredLighting, &State::ColoredLighting),
    onOff(CFG_ShadedFonts, &State::ShadedFonts),
    onOff(CFG_ClientFirstLaunch, &State::ClientFirstLaunch),
    number(CFG_SkillReportDiff, &State::SkillReportDiff, INT32_MIN, 100),
    onOff(CFG_ShowIncomingNames, &State::ShowIncomingNames),
    onOff(CFG_StatReport, &State::StatReport),
    number(CFG_LastServerID, &State::LastServerID, 0),
    onOff(CFG_DarkNights, &State::DarkNights),
    onOff(CFG_AlwaysRun, &State::AlwaysRun),
    onOff(CFG_NewbieDesktop, &State::NewbieDesktop),
    none(CFG_SaveDesktop),
    none(CFG_CancelGumpOpen),
    onOff(CFG_FilterWeather, &State::FilterWeather),
    none(CFG_Season),
    none(CFG_NumPassTries).with(ACCOUNT | REMEMBER),
    onOff(CFG_TreeCanopies, &State::TreeCanopies),
    onOff(CFG_Desolation, &State::Desolation),
    onOff(CFG_CombatMusic, &State::CombatMusic),
    number(CFG_ClientLogin, &State::ClientLogin).with(ACCOUNT),
    onOff(CFG_ColorOutOfRange, &State::ColorOutOfRange).andThen(Then::ColorOutOfRange),
    onOff(CFG_RuntimeDebugMsg, &State::RuntimeDebugMsg, ON_ONLY),
    onOff(CFG_ShiftForContext, &State::ShiftForContext),
    number(CFG_QuestionFlags, &State::QuestionFlags),
    onOff(CFG_DisableMenubar, &State::DisableMenubar),
    choice(CFG_ItemPropsMode, &State::ItemPropsMode).andThen(Then::ItemPropsMode),
    onOff(CFG_ItemPropsIcon, &State::ItemPropsIcon),
    number(CFG_HouseCacheSize, &State::HouseCacheSize).andThen(Then::HouseCache),
    onOff(CFG_CollectMetrics, &State::CollectMetrics),
};

// Row position by key id; every key has exactly one row.
constexpr std::array<int16_t, CFG_END> ROW_OF_ID = [] {
    std::array<int16_t, CFG_END> rows{};
    rows.fill(-1);
    for (size_t i = 0; i < std::size(DIRECTIVES); ++i)
        rows[DIRECTIVES[i].id] = static_cast<int16_t>(i);
    return rows;
}();

constexpr bool everyKeyHasOneRow()
{
    const int ids[] = {
#define VT_CONFIG_KEY_ID(name, text, id) id,
        VT_CONFIG_KEYS(VT_CONFIG_KEY_ID)
#undef VT_CONFIG_KEY_ID
    };
    if (std::size(ids) != std::size(DIRECTIVES))
        return false;
    for (int id : ids)
        if (ROW_OF_ID[id] < 0)
            return false;
    return true;
}
static_assert(everyKeyHasOneRow(), "every configuration key needs exactly one directive row");

const Directive* directiveOf(int id)
{
    if (id < 0 || id >= CFG_END || ROW_OF_ID[id] < 0)
        return nullptr;
    return &DIRECTIVES[ROW_OF_ID[id]];
}

bool isListed(const char* const* words, const char* v)
{
    for (; *words; ++words)
        if (strcasecmp(v, *words) == 0)
            return true;
    return false;
}

void copyChoice(char* dst, const char* v)
{
    std::strncpy(dst, v, Options::CHOICE_LENGTH - 1);
    dst[Options::CHOICE_LENGTH - 1] = 0;
}

bool numericAddress(const char* v, uint8_t address[4], uint16_t* port)
{
    if (!IsNumericAddress(v))
        return false;
    unsigned a, b, c, d, p;
    if (std::sscanf(v, "%u.%u.%u.%u,%u", &a, &b, &c, &d, &p) != 5 || a > 255 || b > 255 || c > 255 ||
        d > 255 || p > 65535)
        return false;
    address[0] = static_cast<uint8_t>(a);
    address[1] = static_cast<uint8_t>(b);
    address[2] = static_cast<uint8_t>(c);
    address[3] = static_cast<uint8_t>(d);
    *port = static_cast<uint16_t>(p);
    return true;
}

void addLoginServer(std::vector<LoginConfig::LoginServerEntry>& list, const char* v)
{
    if (list.size() >= LoginConfig::MAX_LOGIN_SERVERS)
        return;
    LoginConfig::LoginServerEntry e;
    if (!numericAddress(v, e.address, &e.port))
        e.name = v;
    list.push_back(e);
}

void storePassword(std::string& dst, const char* v)
{
    std::string plain;
    if (UnprotectPassword(v, plain))
        dst = plain;
}

// `v` is the value as read, before any cut.
void notify(Then then, const char* v)
{
    const State& o = Options::state();
    OptionServices& services = GetOptionServices();
    switch (then) {
    case Then::Nothing:
        break;
    case Then::PopupHelp:
        services.popupHelpChanged();
        break;
    case Then::ColorOutOfRange:
        services.setColorOutOfRange(o.ColorOutOfRange != 0);
        break;
    case Then::CircleTransRadius:
        services.setCircleTransRadius(o.CircleTransRadius);
        break;
    case Then::HouseCache:
        services.resizeHouseCache();
        break;
    case Then::Translation:
        services.enableTranslation(o.TranslationServer != 0);
        break;
    case Then::GameAreaSize: {
        int width, height;
        GameAreaSizeOf(v, width, height);
        services.setScreenSize(width, height);
        break;
    }
    case Then::ItemPropsMode:
        if (int mode = ItemPropsModeOf(v); mode >= 0)
            services.setItemPropsMode(mode);
        break;
    }
}

void applyOwnLogic(int id, const char* v)
{
    State& o = Options::state();
    LoginState& login = LoginConfig::state();
    OptionServices& services = GetOptionServices();
    const int n = std::atoi(v);
    switch (id) {
    case CFG_HdUsage:
        o.hdConfig = strcasecmp(v, "max") == 0 ? Options::MaxHD : Options::CacheConfig;
        break;
    case CFG_PageFlip:
        // "gdi" is the windowed full-screen mode unless "GDIFullScreen" said otherwise.
        if (!o.GDIFullScreenWasSet)
            o.GDIFullScreen = 0;
        if (isListed(ON_YES, v)) {
            o.PageFlip = 1;
        } else {
            o.PageFlip = 0;
            if (strcasecmp(v, "gdi") == 0 && !o.GDIFullScreenWasSet)
                o.GDIFullScreen = 1;
        }
        break;
    case CFG_GDIFullScreen:
        o.GDIFullScreen = isListed(ON_YES, v);
        o.GDIFullScreenWasSet = 1;
        break;
    case CFG_EditServer: {
        uint8_t a[4] = {};
        uint16_t p = 0;
        if (numericAddress(v, a, &p) || ResolveHostAddress(v, a, &p)) {
            std::memcpy(o.EditServerAddress, a, 4);
            o.EditServerPort = p;
            // A set address speaks to the server directly: no seed and no ciphers.
            GetNetSettings().directServer = std::memcmp(a, "\0\0\0\0", 4) != 0;
        }
        break;
    }
    case CFG_Use565:
        services.resetPixelConstants555();
        o.Use565 = isListed(ON_YES, v);
        break;
    case CFG_OrderCache: {
        o.OrderCache = v;
        o.OrderCacheOnStartup = 0;
        std::string words = v;
        size_t start = 0;
        while (start <= words.size()) {
            size_t comma = words.find(',', start);
            std::string w =
                words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            while (!w.empty() && w.front() == ' ')
                w.erase(0, 1);
            while (!w.empty() && w.back() == ' ')
                w.pop_back();
            if (strcasecmp(w.c_str(), "startup") == 0)
                o.OrderCacheOnStartup = 1;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        break;
    }
    case CFG_GlobalQueue:
        // Once on, the file cannot turn it off again.
        if (isListed(ON_YES, v))
            o.GlobalQueue = 1;
        break;
    case CFG_LoginServer:
        addLoginServer(login.LoginServers, v);
        if (login.CurrentLoginServer < 0)
            login.CurrentLoginServer = 0;
        break;
    case CFG_BackupLoginServer:
        addLoginServer(login.BackupLoginServers, v);
        break;
    case CFG_NextLoginKey:
        o.NextLoginKey = static_cast<uint8_t>(n);
        break;
    case CFG_DefaultChar:
        if (n >= 0 && n <= 4 && v[0] >= '0' && v[0] <= '9')
            login.CurrentCharSlot = n;
        break;
    case CFG_Mouse:
        if (strcasecmp(v, "slow") == 0)
            o.MouseThread = 0;
        else if (strcasecmp(v, "fast") == 0)
            o.MouseThread = 1;
        break;
    case CFG_JournalSaveFile:
        o.JournalSaveFile = v;
        o.SaveJournal = 1;
        break;
    case CFG_CircleTransPos:
        std::sscanf(v, "%d,%d", &o.CircleTransPosX, &o.CircleTransPosY);
        break;
    case CFG_HighlightColorInnocent:
    case CFG_HighlightColorFriend:
    case CFG_HighlightColorCanAttack:
    case CFG_HighlightColorCriminal:
    case CFG_HighlightColorEnemy:
    case CFG_HighlightColorMurderer: {
        // The option rows hold hue numbers; the 15-bit colour is kept beside them.
        int32_t State::*hues[] = {&State::HighlightColorInnocent,  &State::HighlightColorFriend,
                                  &State::HighlightColorCanAttack, &State::HighlightColorCriminal,
                                  &State::HighlightColorEnemy,     &State::HighlightColorMurderer};
        const int slot = id - CFG_HighlightColorInnocent;
        o.*hues[slot] = n;
        o.HighlightRgb[slot] = ParseColorText(v) | 1;
        break;
    }
    case CFG_PopupHelpEnabled:
        // Popup help is never turned on from the file; its own defaults decide.
        o.PopupHelpEnabled = 0;
        services.popupHelpChanged();
        break;
    case CFG_AllowWindowResize:
        // A value that is neither leaves it as it was.
        if (isListed(ON_YES_TRUE_1, v))
            o.AllowWindowResize = 1;
        else if (isListed(OFF_NO_FALSE_0, v))
            o.AllowWindowResize = 0;
        break;
    case CFG_FileManagerAddSearchPath:
        FileManager::addSearchPath(v, 1, 0);
        break;
    default:
        break;
    }
}

} // namespace

uint8_t ConfigKeyFlags(int id)
{
    const Directive* d = directiveOf(id);
    return d ? d->flags : 0;
}

void ApplyConfigDirective(int id, const char* v, bool)
{
    const Directive* d = directiveOf(id);
    if (!d || !v)
        return;
    State& o = Options::state();
    switch (d->kind) {
    case Kind::None:
        return;
    case Kind::Switch:
        o.*d->flag = isListed(d->words, v) ? d->whenListed : !d->whenListed;
        break;
    case Kind::Number:
        o.*d->number = std::clamp<int32_t>(std::atoi(v), d->min, d->max);
        break;
    case Kind::Colour:
        o.*d->number = ParseColorText(v);
        break;
    case Kind::Choice:
        copyChoice(o.*d->choice, v);
        break;
    case Kind::Text:
        o.*d->text = std::string(v).substr(0, d->maxLength);
        break;
    case Kind::Address:
        if (!numericAddress(v, o.*d->address, &(o.*d->port)) && d->defaultWhenBad) {
            static const State defaults;
            std::memcpy(o.*d->address, defaults.*d->address, 4);
            o.*d->port = defaults.*d->port;
        }
        break;
    case Kind::Name:
        LoginConfig::state().*d->login = v;
        break;
    case Kind::Password:
        if (!(d->flags & KEY_REMEMBER_RULE) || o.RememberAcctPW)
            storePassword(LoginConfig::state().*d->login, v);
        break;
    case Kind::Own:
        applyOwnLogic(d->id, v);
        return;
    }
    notify(d->then, v);
}
