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

// Tells ApplyConfigDirective which rule to run and so which member pointers of the row it may
// follow; the pointers of the other kinds are null.
enum class DirectiveKind : uint8_t {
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
enum class Notify : uint8_t {
    // The default of a row: the option is stored and nobody is told.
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
// Each list ends in a null pointer, where isListed stops. The lists differ by key, so "true" turns
// on a switch that uses this one but turns off a switch that uses ON_YES.
constexpr const char* ON_YES_TRUE[] = {"on", "yes", "true", nullptr};
constexpr const char* ON_YES_TRUE_1[] = {"on", "yes", "true", "1", nullptr};
// For the mouse thread switch, which also takes the word "fast".
constexpr const char* ON_YES_FAST[] = {"on", "yes", "fast", nullptr};
// Words that turn a switch off; any other value turns it on.
constexpr const char* OFF_NO_FALSE_0[] = {"off", "no", "false", "0", nullptr};

// One row of the table below. It points to members of the option state and not to the options
// themselves, so the whole table can be a compile-time constant. The row functions fill in the
// members that belong to their kind and leave the rest at these defaults.
struct Directive {
    int id = -1;
    DirectiveKind kind = DirectiveKind::None;
    // KEY_ bits joined by OR, handed out by ConfigKeyFlags; of these, ApplyConfigDirective itself
    // looks at KEY_REMEMBER_RULE for passwords.
    uint8_t flags = 0;
    // Honoured for the kinds that store a value by rule. Rows of kind None and Own return before
    // it is looked at.
    Notify then = Notify::Nothing;
    // Switch: the value when the text is one of the words; the other value otherwise.
    uint8_t State::*flag = nullptr;
    // Must end in a null pointer.
    const char* const* words = nullptr;
    // Set to 0 together with a list of "off" words, so that "no" stores 0 and any other text
    // stores 1.
    uint8_t whenListed = 1;
    // Number and Colour.
    int32_t State::*number = nullptr;
    // The defaults span the full 32-bit range, so a row without limits keeps its number unchanged.
    int32_t min = INT32_MIN;
    int32_t max = INT32_MAX;
    // Choice.
    char (State::*choice)[Options::CHOICE_LENGTH] = nullptr;
    // Text.
    std::string State::*text = nullptr;
    // The default keeps the whole text.
    size_t maxLength = std::string::npos;
    // Address: a value that is not an address resets it to its default, or leaves it alone.
    uint8_t (State::*address)[4] = nullptr;
    // Set together with the address: both are replaced or both stay.
    uint16_t State::*port = nullptr;
    bool defaultWhenBad = false;
    // Name and Password.
    std::string LoginState::*login = nullptr;

    // Returns a changed copy, so it can be chained in the table. The bits are added to those
    // already there, which keeps the KEY_PASSWORD bit that passwordRow has set.
    constexpr Directive with(uint8_t more) const
    {
        Directive d = *this;
        d.flags |= more;
        return d;
    }
    // Replaces what was there: a row has one listener, and the last call in a chain wins.
    constexpr Directive andThen(Notify t) const
    {
        Directive d = *this;
        d.then = t;
        return d;
    }
};

// The starting point of the other row functions. The key is known and its flags can be asked for,
// but applying it changes nothing.
constexpr Directive noEffectRow(int id)
{
    Directive d;
    d.id = id;
    return d;
}

// The id must also have a case in applyOwnLogic, or the key falls into the empty default there.
constexpr Directive ownLogicRow(int id)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Own;
    return d;
}

// Without further arguments "on" and "yes" store 1 and everything else stores 0, also an empty or
// misspelt value.
constexpr Directive switchRow(int id, uint8_t State::*flag, const char* const* words = ON_YES,
                              uint8_t whenListed = 1)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Switch;
    d.flag = flag;
    d.words = words;
    d.whenListed = whenListed;
    return d;
}

// A row may give just the lower limit, as the delays do with 100; the upper one then stays open.
constexpr Directive numberRow(int id, int32_t State::*number, int32_t min = INT32_MIN,
                              int32_t max = INT32_MAX)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Number;
    d.number = number;
    d.min = min;
    d.max = max;
    return d;
}

// Shares the number pointer with Number rows, but the limits are not applied, so negative hue
// numbers get through.
constexpr Directive colourRow(int id, int32_t State::*number)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Colour;
    d.number = number;
    return d;
}

// The parameter type accepts only buffers of exactly CHOICE_LENGTH characters, the size copyChoice
// relies on.
constexpr Directive choiceRow(int id, char (State::*buffer)[Options::CHOICE_LENGTH])
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Choice;
    d.choice = buffer;
    return d;
}

// The length counts bytes, not characters.
constexpr Directive textRow(int id, std::string State::*text, size_t maxLength = std::string::npos)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Text;
    d.text = text;
    d.maxLength = maxLength;
    return d;
}

// The last argument decides what a bad value does: the translation server goes back to its
// default, while the user central address stays as it was.
constexpr Directive addressRow(int id, uint8_t (State::*address)[4], uint16_t State::*port,
                               bool defaultWhenBad)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Address;
    d.address = address;
    d.port = port;
    d.defaultWhenBad = defaultWhenBad;
    return d;
}

// Points into the login state, not into the option state as the other rows do.
constexpr Directive nameRow(int id, std::string LoginState::*login)
{
    Directive d = noEffectRow(id);
    d.kind = DirectiveKind::Name;
    d.login = login;
    return d;
}

// Built on nameRow for the same target member, but the value goes through UnprotectPassword before
// it is stored.
constexpr Directive passwordRow(int id, std::string LoginState::*login)
{
    Directive d = nameRow(id, login);
    d.kind = DirectiveKind::Password;
    d.flags = KEY_PASSWORD;
    return d;
}

// A new configuration key needs a row here, or the check below stops the build. Lookups go by id
// through ROW_OF_ID, so they do not depend on the order of the rows.
constexpr Directive DIRECTIVES[] = {
    textRow(CFG_CdRomDataPath, &State::CdRomDataPath, 260),
    numberRow(CFG_CacheSize, &State::CacheSize),
    ownLogicRow(CFG_HdUsage),
    nameRow(CFG_PlayerName, &LoginState::CharacterName),
    passwordRow(CFG_Password, &LoginState::Password),
    switchRow(CFG_Sound, &State::Sound),
    numberRow(CFG_SoundVol, &State::SoundVol),
    switchRow(CFG_Music, &State::Music),
    numberRow(CFG_MusicVol, &State::MusicVol),
    switchRow(CFG_ObscenityFilter, &State::ObscenityFilter),
    noEffectRow(CFG_ObsceneWord),
    passwordRow(CFG_FilterPassword, &LoginState::FilterPassword),
    ownLogicRow(CFG_PageFlip),
    ownLogicRow(CFG_GDIFullScreen),
    switchRow(CFG_FrameCounter, &State::FrameCounter),
    noEffectRow(CFG_SavePassword),
    switchRow(CFG_FullScreen, &State::FullScreen).with(KEY_ACCOUNT_WIDE),
    choiceRow(CFG_FullScreenRes, &State::FullScreenRes),
    choiceRow(CFG_GamePlayWindowSize, &State::GamePlayWindowSize).andThen(Notify::GameAreaSize),
    noEffectRow(CFG_UserLanguageCodeString),
    ownLogicRow(CFG_EditServer),
    addressRow(CFG_UserCentral, &State::UserCentralAddress, &State::UserCentralPort, false),
    switchRow(CFG_ShowIntroAnim, &State::ShowIntroAnim),
    ownLogicRow(CFG_Use565),
    switchRow(CFG_EnableMessenger, &State::EnableMessenger, ON_YES_TRUE),
    switchRow(CFG_VTMessengerPing, &State::VTMessengerPing, ON_YES_TRUE),
    switchRow(CFG_AutoLogIn, &State::AutoLogIn),
    ownLogicRow(CFG_OrderCache),
    switchRow(CFG_OrderCacheOnStartup, &State::OrderCacheOnStartup),
    switchRow(CFG_RememberAcctPW, &State::RememberAcctPW).with(KEY_ACCOUNT_WIDE | KEY_REMEMBER_RULE),
    ownLogicRow(CFG_GlobalQueue).with(KEY_ACCOUNT_WIDE),
    textRow(CFG_LoginServerFile, &State::LoginServerFile),
    ownLogicRow(CFG_LoginServer).with(KEY_LOGIN_FILE),
    ownLogicRow(CFG_BackupLoginServer).with(KEY_LOGIN_FILE),
    nameRow(CFG_AcctID, &LoginState::AccountName),
    nameRow(CFG_AcctLastName, &LoginState::AccountLastName),
    // Read only while the player keeps the account password.
    passwordRow(CFG_AcctPassword, &LoginState::AccountPassword).with(KEY_ACCOUNT_WIDE | KEY_REMEMBER_RULE),
    ownLogicRow(CFG_NextLoginKey).with(KEY_ACCOUNT_WIDE),
    ownLogicRow(CFG_DefaultChar),
    ownLogicRow(CFG_Mouse),
    switchRow(CFG_MouseThread, &State::MouseThread, ON_YES_FAST),
    switchRow(CFG_UseVerData, &State::UseVerData),
    noEffectRow(CFG_SaveJournal),
    ownLogicRow(CFG_JournalSaveFile),
    switchRow(CFG_JournalSaveUnicode, &State::JournalSaveUnicode),
    switchRow(CFG_NotorietyQuery, &State::NotorietyQuery),
    switchRow(CFG_UseCircleTrans, &State::UseCircleTrans),
    numberRow(CFG_CircleTransRadius, &State::CircleTransRadius).andThen(Notify::CircleTransRadius),
    ownLogicRow(CFG_CircleTransPos),
    switchRow(CFG_FilterPWOn, &State::FilterPWOn),
    switchRow(CFG_Footsteps, &State::Footsteps),
    switchRow(CFG_ShowTips, &State::ShowTips),
    numberRow(CFG_LastTip, &State::LastTip),
    numberRow(CFG_CurrentVer, &State::CurrentVer),
    numberRow(CFG_BarkTimeModifier, &State::BarkTimeModifier),
    switchRow(CFG_ScaleBarkTimes, &State::ScaleBarkTimes),
    colourRow(CFG_CombatHueColor, &State::CombatHueColor),
    switchRow(CFG_FrameSkipping, &State::FrameSkipping),
    switchRow(CFG_AllowPathfind, &State::AllowPathfind),
    switchRow(CFG_HoldTabForCombat, &State::HoldTabForCombat),
    switchRow(CFG_OffsetGumps, &State::OffsetGumps),
    switchRow(CFG_AutoArrangeMinimized, &State::AutoArrangeMinimized),
    switchRow(CFG_UnicodeSpeech, &State::UnicodeSpeech),
    numberRow(CFG_AltKeyModNum, &State::AltKeyModNum),
    switchRow(CFG_Sound8Bit, &State::Sound8Bit),
    switchRow(CFG_ReverseSpeakers, &State::ReverseSpeakers),
    colourRow(CFG_ChatColorSelfText, &State::ChatColorSelfText),
    colourRow(CFG_ChatColorSelfName, &State::ChatColorSelfName),
    colourRow(CFG_ChatColorOpsText, &State::ChatColorOpsText),
    colourRow(CFG_ChatColorOpsName, &State::ChatColorOpsName),
    colourRow(CFG_ChatColorMutedText, &State::ChatColorMutedText),
    colourRow(CFG_ChatColorMutedName, &State::ChatColorMutedName),
    colourRow(CFG_ChatColorText, &State::ChatColorText),
    colourRow(CFG_ChatColorName, &State::ChatColorName),
    colourRow(CFG_ChatColorMenuOption, &State::ChatColorMenuOption),
    colourRow(CFG_ChatColorInput, &State::ChatColorInput),
    colourRow(CFG_ChatColorSystemMessage, &State::ChatColorSystemMessage),
    colourRow(CFG_ChatColorConferenceMenuBackground, &State::ChatColorConferenceMenuBackground),
    colourRow(CFG_ChatColorCommandMenuBackground, &State::ChatColorCommandMenuBackground),
    colourRow(CFG_ChatColorUserListBackground, &State::ChatColorUserListBackground),
    colourRow(CFG_ChatColorTextBackground, &State::ChatColorTextBackground),
    colourRow(CFG_ChatColorInputBackground, &State::ChatColorInputBackground),
    colourRow(CFG_ChatColorDialogBackground, &State::ChatColorDialogBackground),
    numberRow(CFG_ChatFontNumber, &State::ChatFontNumber),
    numberRow(CFG_ChatSpaceWidth, &State::ChatSpaceWidth),
    switchRow(CFG_ChatAntiAlias, &State::ChatAntiAlias),
    numberRow(CFG_BarkFontNumber, &State::BarkFontNumber),
    colourRow(CFG_ProfileColor1, &State::ProfileColor1),
    colourRow(CFG_ProfileColor2, &State::ProfileColor2),
    ownLogicRow(CFG_HighlightColorInnocent),
    ownLogicRow(CFG_HighlightColorFriend),
    ownLogicRow(CFG_HighlightColorCanAttack),
    ownLogicRow(CFG_HighlightColorCriminal),
    ownLogicRow(CFG_HighlightColorEnemy),
    ownLogicRow(CFG_HighlightColorMurderer),
    switchRow(CFG_AssumePlayAsGhost, &State::AssumePlayAsGhost),
    switchRow(CFG_UseToolTips, &State::UseToolTips),
    numberRow(CFG_ToolTipPreDelay, &State::ToolTipPreDelay, 100),
    numberRow(CFG_ToolTipFont, &State::ToolTipFont, 0, 2),
    colourRow(CFG_ToolTipTextColor, &State::ToolTipTextColor),
    ownLogicRow(CFG_PopupHelpEnabled),
    numberRow(CFG_PopupHelpPreDelay, &State::PopupHelpPreDelay, 100).andThen(Notify::PopupHelp),
    colourRow(CFG_PopupHelpTextColor, &State::PopupHelpTextColor).andThen(Notify::PopupHelp),
    numberRow(CFG_PopupHelpTextFont, &State::PopupHelpTextFont, 0, 2).andThen(Notify::PopupHelp),
    switchRow(CFG_PopupHelpSticky, &State::PopupHelpSticky, ON_YES_TRUE_1).andThen(Notify::PopupHelp),
    switchRow(CFG_PopupHelpPersistant, &State::PopupHelpPersistant, OFF_NO_FALSE_0, 0)
        .andThen(Notify::PopupHelp),
    numberRow(CFG_PartyMessageColor, &State::PartyMessageColor),
    switchRow(CFG_CensorFlesh, &State::CensorFlesh),
    switchRow(CFG_CensorBlood, &State::CensorBlood),
    colourRow(CFG_CensoredBloodColor, &State::CensoredBloodColor),
    switchRow(CFG_TranslationServer, &State::TranslationServer, ON_YES_TRUE_1)
        .with(KEY_ACCOUNT_WIDE)
        .andThen(Notify::Translation),
    addressRow(CFG_TranslationServerIPAddress, &State::TranslationServerAddress,
               &State::TranslationServerPort, true)
        .with(KEY_ACCOUNT_WIDE),
    textRow(CFG_TranslationServerTranslatorName, &State::TranslationServerTranslatorName)
        .with(KEY_ACCOUNT_WIDE),
    textRow(CFG_TranslationServerSystranNFWMarker, &State::TranslationServerSystranNFWMarker)
        .with(KEY_ACCOUNT_WIDE),
    textRow(CFG_TranslationServerSystranTopicalGlossaries, &State::TranslationServerSystranTopicalGlossaries)
        .with(KEY_ACCOUNT_WIDE),
    textRow(CFG_TranslationServerSystranDocumentType, &State::TranslationServerSystranDocumentType)
        .with(KEY_ACCOUNT_WIDE),
    switchRow(CFG_TranslationServerAutomatic, &State::TranslationServerAutomatic, ON_YES_TRUE_1),
    ownLogicRow(CFG_AllowWindowResize),
    // The speech limiter divides by it.
    numberRow(CFG_SpamLimit, &State::SpamLimit, 1),
    ownLogicRow(CFG_FileManagerAddSearchPath),
    noEffectRow(CFG_GMHelpQueueLinesPerRequest),
    noEffectRow(CFG_GMHelpQueueMaxCharactersPerLine),
    switchRow(CFG_ColoredLighting, &State::ColoredLighting),
    switchRow(CFG_ShadedFonts, &State::ShadedFonts),
    switchRow(CFG_ClientFirstLaunch, &State::ClientFirstLaunch),
    numberRow(CFG_SkillReportDiff, &State::SkillReportDiff, INT32_MIN, 100),
    switchRow(CFG_ShowIncomingNames, &State::ShowIncomingNames),
    switchRow(CFG_StatReport, &State::StatReport),
    numberRow(CFG_LastServerID, &State::LastServerID, 0),
    switchRow(CFG_DarkNights, &State::DarkNights),
    switchRow(CFG_AlwaysRun, &State::AlwaysRun),
    switchRow(CFG_NewbieDesktop, &State::NewbieDesktop),
    switchRow(CFG_SaveDesktop, &State::SaveDesktop),
    noEffectRow(CFG_CancelGumpOpen),
    switchRow(CFG_FilterWeather, &State::FilterWeather),
    noEffectRow(CFG_Season),
    noEffectRow(CFG_NumPassTries).with(KEY_ACCOUNT_WIDE | KEY_REMEMBER_RULE),
    switchRow(CFG_TreeCanopies, &State::TreeCanopies),
    switchRow(CFG_Desolation, &State::Desolation),
    switchRow(CFG_CombatMusic, &State::CombatMusic),
    numberRow(CFG_ClientLogin, &State::ClientLogin).with(KEY_ACCOUNT_WIDE),
    switchRow(CFG_ColorOutOfRange, &State::ColorOutOfRange).andThen(Notify::ColorOutOfRange),
    ownLogicRow(CFG_RuntimeDebugMsg),
    switchRow(CFG_ShiftForContext, &State::ShiftForContext),
    numberRow(CFG_QuestionFlags, &State::QuestionFlags),
    switchRow(CFG_DisableMenubar, &State::DisableMenubar),
    choiceRow(CFG_ItemPropsMode, &State::ItemPropsMode).andThen(Notify::ItemPropsMode),
    switchRow(CFG_ItemPropsIcon, &State::ItemPropsIcon),
    numberRow(CFG_HouseCacheSize, &State::HouseCacheSize).andThen(Notify::HouseCache),
    switchRow(CFG_CollectMetrics, &State::CollectMetrics),
};

// Row position by key id; every key has exactly one row.
constexpr std::array<int16_t, CFG_END> ROW_OF_ID = [] {
    // Worked out by the compiler. A row whose id lies outside 0 to CFG_END - 1 would index past
    // the array, which is not allowed in a constant expression and so fails to compile.
    std::array<int16_t, CFG_END> rows{};
    // Position 0 is a real row, so -1 has to stand for an id without one.
    rows.fill(-1);
    for (size_t i = 0; i < std::size(DIRECTIVES); ++i)
        rows[DIRECTIVES[i].id] = static_cast<int16_t>(i);
    return rows;
}();

// Compares the key list with the table in two steps. With equal counts and a row for every
// distinct key, no key can have two rows, because another would then be left without.
constexpr bool everyKeyHasOneRow()
{
    // Expands the key list macro to the bare ids, so the check follows the list by itself when
    // keys are added.
    const int ids[] = {
#define VT_CONFIG_KEY_ID(name, text, id) id,
        VT_CONFIG_KEYS(VT_CONFIG_KEY_ID)
#undef VT_CONFIG_KEY_ID
    };
    // Catches a row that was entered twice, which the lookup table alone would hide because the
    // later row overwrites the earlier one.
    if (std::size(ids) != std::size(DIRECTIVES))
        return false;
    for (int id : ids)
        if (ROW_OF_ID[id] < 0)
            return false;
    return true;
}
static_assert(everyKeyHasOneRow(), "every configuration key needs exactly one directive row");

// Returns null for an id outside the table or without a row, so callers can pass any number. The
// pointer leads into the constant table and stays valid for good.
const Directive* directiveOf(int id)
{
    if (id < 0 || id >= CFG_END || ROW_OF_ID[id] < 0)
        return nullptr;
    return &DIRECTIVES[ROW_OF_ID[id]];
}

// Compares whole words ignoring case; "yes please" or a word with a space after it does not match.
// An empty list matches nothing.
bool isListed(const char* const* words, const char* v)
{
    for (; *words; ++words)
        if (strcasecmp(v, *words) == 0)
            return true;
    return false;
}

// Cuts a long value to the buffer. The last byte is set by hand because strncpy writes no
// terminator when the source fills the space.
void copyChoice(char* dst, const char* v)
{
    std::strncpy(dst, v, Options::CHOICE_LENGTH - 1);
    dst[Options::CHOICE_LENGTH - 1] = 0;
}

// Reads "a.b.c.d,port" and needs all five numbers, the first four up to 255 and the port up to
// 65535. A text such as "a.b.c.d" without a port is refused.
bool numericAddress(const char* v, uint8_t address[4], uint16_t* port)
{
    if (!IsNumericAddress(v))
        return false;
    unsigned a, b, c, d, p;
    if (std::sscanf(v, "%u.%u.%u.%u,%u", &a, &b, &c, &d, &p) != 5 || a > 255 || b > 255 || c > 255 ||
        d > 255 || p > 65535)
        return false;
    // Nothing is written until every check has passed, so after a failure the caller still has its
    // old address and port.
    address[0] = static_cast<uint8_t>(a);
    address[1] = static_cast<uint8_t>(b);
    address[2] = static_cast<uint8_t>(c);
    address[3] = static_cast<uint8_t>(d);
    *port = static_cast<uint16_t>(p);
    return true;
}

// Appends one server in the order of reading. Entries beyond MAX_LOGIN_SERVERS are dropped
// silently, and the same server given twice takes two places.
void addLoginServer(std::vector<LoginConfig::LoginServerEntry>& list, const char* v)
{
    if (list.size() >= LoginConfig::MAX_LOGIN_SERVERS)
        return;
    // A text that is not a numeric address is kept whole as the name, without looking it up here;
    // the address then keeps the default of the entry.
    LoginConfig::LoginServerEntry e;
    if (!numericAddress(v, e.address, &e.port))
        e.name = v;
    list.push_back(e);
}

// Decodes into a local text first, so a value that cannot be decoded leaves the password already
// held in place.
void storePassword(std::string& dst, const char* v)
{
    std::string plain;
    if (UnprotectPassword(v, plain))
        dst = plain;
}

// `v` is the value as read, before any cut.
void tellSubsystems(Notify then, const char* v)
{
    // Must run after the option has been stored, because most of the cases pass on the new value
    // from the state and not from the text.
    const State& o = Options::state();
    OptionServices& services = GetOptionServices();
    switch (then) {
    case Notify::Nothing:
        break;
    case Notify::PopupHelp:
        services.popupHelpChanged();
        break;
    case Notify::ColorOutOfRange:
        services.setColorOutOfRange(o.ColorOutOfRange != 0);
        break;
    case Notify::CircleTransRadius:
        services.setCircleTransRadius(o.CircleTransRadius);
        break;
    case Notify::HouseCache:
        services.resizeHouseCache();
        break;
    case Notify::Translation:
        services.enableTranslation(o.TranslationServer != 0);
        break;
    // Works from the full text, since the copy in the choice buffer may have been cut.
    case Notify::GameAreaSize: {
        int width, height;
        GameAreaSizeOf(v, width, height);
        services.setScreenSize(width, height);
        break;
    }
    case Notify::ItemPropsMode:
        // A negative mode means the text names none; the subsystem then keeps its mode, although
        // the text itself has already been stored.
        if (int mode = ItemPropsModeOf(v); mode >= 0)
            services.setItemPropsMode(mode);
        break;
    }
}

// Handles the keys that touch several options, keep an old value in some cases or need a service
// call in between. The caller does not run tellSubsystems afterwards, so each case makes its own
// calls.
void applyOwnLogic(int id, const char* v)
{
    State& o = Options::state();
    LoginState& login = LoginConfig::state();
    OptionServices& services = GetOptionServices();
    // Computed for every key but used by a few; a text that does not start with a number gives 0.
    const int n = std::atoi(v);
    switch (id) {
    case CFG_HdUsage:
        // Any text other than "max" selects the cache setting, also an empty one.
        o.hdConfig = strcasecmp(v, "max") == 0 ? Options::MaxHD : Options::CacheConfig;
        break;
    case CFG_PageFlip:
        // "gdi" is the windowed full-screen mode unless "GDIFullScreen" said otherwise.
        if (!o.GDIFullScreenWasSet)
            o.GDIFullScreen = 0;
        // With "gdi" and no earlier GDIFullScreen key, page flipping ends up 0 and GDIFullScreen
        // 1; with "yes" they are 1 and 0.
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
        // Recorded for "no" as well, so that an explicit off also survives a PageFlip key read
        // later. If PageFlip came first, this key has just overwritten its choice, so the order of
        // the two does not matter.
        o.GDIFullScreenWasSet = 1;
        break;
    case CFG_EditServer: {
        // Work copies: when the text is neither a numeric address nor a host that resolves, the
        // stored server and the direct mode stay as they were.
        uint8_t a[4] = {};
        uint16_t p = 0;
        // The numeric form is tried first, so a host lookup happens only for other texts.
        if (numericAddress(v, a, &p) || ResolveHostAddress(v, a, &p)) {
            std::memcpy(o.EditServerAddress, a, 4);
            o.EditServerPort = p;
            // A set address speaks to the server directly: no seed and no ciphers.
            NetSettings::state().directServer = std::memcmp(a, "\0\0\0\0", 4) != 0;
        }
        break;
    }
    case CFG_Use565:
        // Called for both values of the key, and before the flag changes.
        services.resetPixelConstants555();
        o.Use565 = isListed(ON_YES, v);
        break;
    case CFG_OrderCache: {
        o.OrderCache = v;
        // Cleared first, so the words of this value alone decide. An OrderCacheOnStartup key sets
        // the same option, and whichever of the two keys is read last wins.
        o.OrderCacheOnStartup = 0;
        std::string words = v;
        size_t start = 0;
        // Splits at commas. For "items, Startup" the words are "items" and " Startup"; the second
        // loses its space and sets the option. The test includes the end position, so an empty
        // value or a trailing comma yields one empty word, which matches nothing.
        while (start <= words.size()) {
            size_t comma = words.find(',', start);
            std::string w =
                words.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Strips spaces only; a tab stays part of the word and prevents a match.
            while (!w.empty() && w.front() == ' ')
                w.erase(0, 1);
            while (!w.empty() && w.back() == ' ')
                w.pop_back();
            if (strcasecmp(w.c_str(), "startup") == 0)
                o.OrderCacheOnStartup = 1;
            // The last word has no comma after it, so the loop has to end here and not by its
            // condition.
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
    case CFG_RuntimeDebugMsg:
        // Only "on" counts, and a later file (a character's own) cannot turn it off again.
        if (strcasecmp(v, "on") == 0)
            o.RuntimeDebugMsg = 1;
        break;
    case CFG_LoginServer:
        addLoginServer(login.LoginServers, v);
        // A negative index means that no server is chosen yet. The first entry then selects
        // position 0, and later ones leave the choice alone.
        if (login.CurrentLoginServer < 0)
            login.CurrentLoginServer = 0;
        break;
    case CFG_BackupLoginServer:
        // Goes to a list of its own and does not touch the current server.
        addLoginServer(login.BackupLoginServers, v);
        break;
    case CFG_NextLoginKey:
        o.NextLoginKey = static_cast<uint8_t>(n);
        break;
    case CFG_DefaultChar:
        // The first character must be a digit because atoi turns any other text into 0, which
        // would select slot 0 by mistake. Numbers above 4 are ignored.
        if (n >= 0 && n <= 4 && v[0] >= '0' && v[0] <= '9')
            login.CurrentCharSlot = n;
        break;
    case CFG_Mouse:
        // Sets the same option as the MouseThread key, but words other than "slow" and "fast"
        // leave it unchanged here.
        if (strcasecmp(v, "slow") == 0)
            o.MouseThread = 0;
        else if (strcasecmp(v, "fast") == 0)
            o.MouseThread = 1;
        break;
    case CFG_JournalSaveFile:
        o.JournalSaveFile = v;
        // Naming a file also turns journal saving on; the SaveJournal key itself has no effect in
        // this table.
        o.SaveJournal = 1;
        break;
    case CFG_CircleTransPos:
        // A number that cannot be read leaves its coordinate as it was: "40" alone changes X and
        // keeps Y. The service is told the resulting pair in either case.
        std::sscanf(v, "%d,%d", &o.CircleTransPosX, &o.CircleTransPosY);
        services.setCircleTransCentre(o.CircleTransPosX, o.CircleTransPosY);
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
        // Relies on the six key ids being consecutive and in the same order as the array above; a
        // new or moved id must keep both in step.
        const int slot = id - CFG_HighlightColorInnocent;
        o.*hues[slot] = n;
        // The lowest bit is forced on, so the stored colour is never 0, not even for black.
        // "#FF0000" gives 31744 | 1 = 31745, while its hue number is 0 because atoi stops at the
        // "#".
        o.HighlightRgb[slot] = ParseColorText(v) | 1;
        break;
    }
    case CFG_PopupHelpEnabled:
        // Popup help is never turned on from the file; its own defaults decide.
        o.PopupHelpEnabled = 0;
        // Records that the key was present; it is set whatever the value says.
        o.PopupHelpConfigured = true;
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

// Lets a caller ask about a key without applying it. An unknown id gives 0, the same as a row
// without flags.
uint8_t ConfigKeyFlags(int id)
{
    const Directive* d = directiveOf(id);
    return d ? d->flags : 0;
}

// Applies one key and its value: finds the row, stores the value by the rule of its kind, then
// tells the subsystem named in the row. Keys take effect in the order of the calls, and a repeated
// key normally replaces the earlier value, except where applyOwnLogic collects or holds on to it.
void ApplyConfigDirective(int id, const char* v, bool)
{
    const Directive* d = directiveOf(id);
    // An unknown key or a missing value changes nothing; an empty text is still applied.
    if (!d || !v)
        return;
    State& o = Options::state();
    switch (d->kind) {
    case DirectiveKind::None:
        return;
    case DirectiveKind::Switch:
        // The logical not turns the listed value into its opposite, 1 into 0 and 0 into 1.
        o.*d->flag = isListed(d->words, v) ? d->whenListed : !d->whenListed;
        break;
    case DirectiveKind::Number:
        // A text that is no number counts as 0 and is then clamped: "abc" for the tooltip delay
        // gives 100, and 7 for the tooltip font gives 2.
        o.*d->number = std::clamp<int32_t>(std::atoi(v), d->min, d->max);
        break;
    case DirectiveKind::Colour:
        o.*d->number = ParseColorText(v);
        break;
    case DirectiveKind::Choice:
        copyChoice(o.*d->choice, v);
        break;
    case DirectiveKind::Text:
        // Texts shorter than the limit are kept whole.
        o.*d->text = std::string(v).substr(0, d->maxLength);
        break;
    case DirectiveKind::Address:
        // A good value is written straight into the option, so the body runs just for a bad value
        // on a row that asks for the default.
        if (!numericAddress(v, o.*d->address, &(o.*d->port)) && d->defaultWhenBad) {
            // Built once, on the first bad value, and never changed, so it keeps the initial
            // settings whatever has been read since.
            static const State defaults;
            std::memcpy(o.*d->address, defaults.*d->address, 4);
            o.*d->port = defaults.*d->port;
        }
        break;
    case DirectiveKind::Name:
        LoginConfig::state().*d->login = v;
        break;
    case DirectiveKind::Password:
        // The account password carries the remember rule and is taken only if RememberAcctPW is on
        // at this moment, so that key has to be applied before it. Passwords without the rule are
        // taken regardless.
        if (!(d->flags & KEY_REMEMBER_RULE) || o.RememberAcctPW)
            storePassword(LoginConfig::state().*d->login, v);
        break;
    case DirectiveKind::Own:
        // Returns without the common notification, so a listener added to such a row with andThen
        // would not be called.
        applyOwnLogic(d->id, v);
        return;
    }
    // Gets the text as read, because the stored option may hold a shortened copy.
    tellSubsystems(d->then, v);
}
