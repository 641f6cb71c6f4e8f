// The effect of every configuration key.
#include "config/ConfigFile.h"
#include "config/ConfigOptions.h"
#include "config/StoredPassword.h"
#include "core/FileManager.h"
#include "csocket/ProtocolSettings.h"
#include "render/HueManager.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool isOn(const char* v)
{
    return strcasecmp(v, "on") == 0 || strcasecmp(v, "yes") == 0;
}

bool isOnTrue(const char* v)
{
    return isOn(v) || strcasecmp(v, "true") == 0 || std::strcmp(v, "1") == 0;
}

bool isOffFalse(const char* v)
{
    return strcasecmp(v, "off") == 0 || strcasecmp(v, "no") == 0 || strcasecmp(v, "false") == 0 ||
           std::strcmp(v, "0") == 0;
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

template <typename F> void hook(const F& fn, auto... args)
{
    if (fn)
        fn(args...);
}

} // namespace

void ApplyConfigDirective(int id, const char* v, bool)
{
    using namespace Options;
    OptionHooks& h = GetOptionHooks();
    const int n = std::atoi(v);
    switch (id) {
    // Plain switches.
    case CFG_Sound:
        Sound = isOn(v);
        break;
    case CFG_Music:
        Music = isOn(v);
        break;
    case CFG_ObscenityFilter:
        ObscenityFilter = isOn(v);
        break;
    case CFG_FrameCounter:
        FrameCounter = isOn(v);
        break;
    case CFG_FullScreen:
        FullScreen = isOn(v);
        break;
    case CFG_ShowIntroAnim:
        ShowIntroAnim = isOn(v);
        break;
    case CFG_AutoLogIn:
        AutoLogIn = isOn(v);
        break;
    case CFG_OrderCacheOnStartup:
        OrderCacheOnStartup = isOn(v);
        break;
    case CFG_RememberAcctPW:
        RememberAcctPW = isOn(v);
        break;
    case CFG_UseVerData:
        UseVerData = isOn(v);
        break;
    case CFG_JournalSaveUnicode:
        JournalSaveUnicode = isOn(v);
        break;
    case CFG_NotorietyQuery:
        NotorietyQuery = isOn(v);
        break;
    case CFG_UseCircleTrans:
        UseCircleTrans = isOn(v);
        break;
    case CFG_FilterPWOn:
        FilterPWOn = isOn(v);
        break;
    case CFG_Footsteps:
        Footsteps = isOn(v);
        break;
    case CFG_ShowTips:
        ShowTips = isOn(v);
        break;
    case CFG_ScaleBarkTimes:
        ScaleBarkTimes = isOn(v);
        break;
    case CFG_FrameSkipping:
        FrameSkipping = isOn(v);
        break;
    case CFG_AllowPathfind:
        AllowPathfind = isOn(v);
        break;
    case CFG_HoldTabForCombat:
        HoldTabForCombat = isOn(v);
        break;
    case CFG_OffsetGumps:
        OffsetGumps = isOn(v);
        break;
    case CFG_AutoArrangeMinimized:
        AutoArrangeMinimized = isOn(v);
        break;
    case CFG_UnicodeSpeech:
        UnicodeSpeech = isOn(v);
        break;
    case CFG_Sound8Bit:
        Sound8Bit = isOn(v);
        break;
    case CFG_ReverseSpeakers:
        ReverseSpeakers = isOn(v);
        break;
    case CFG_ChatAntiAlias:
        ChatAntiAlias = isOn(v);
        break;
    case CFG_AssumePlayAsGhost:
        AssumePlayAsGhost = isOn(v);
        break;
    case CFG_UseToolTips:
        UseToolTips = isOn(v);
        break;
    case CFG_CensorFlesh:
        CensorFlesh = isOn(v);
        break;
    case CFG_CensorBlood:
        CensorBlood = isOn(v);
        break;
    case CFG_ColoredLighting:
        ColoredLighting = isOn(v);
        break;
    case CFG_ShadedFonts:
        ShadedFonts = isOn(v);
        break;
    case CFG_ClientFirstLaunch:
        ClientFirstLaunch = isOn(v);
        break;
    case CFG_ShowIncomingNames:
        ShowIncomingNames = isOn(v);
        break;
    case CFG_StatReport:
        StatReport = isOn(v);
        break;
    case CFG_DarkNights:
        DarkNights = isOn(v);
        break;
    case CFG_AlwaysRun:
        AlwaysRun = isOn(v);
        break;
    case CFG_NewbieDesktop:
        NewbieDesktop = isOn(v);
        break;
    case CFG_FilterWeather:
        FilterWeather = isOn(v);
        break;
    case CFG_TreeCanopies:
        TreeCanopies = isOn(v);
        break;
    case CFG_Desolation:
        Desolation = isOn(v);
        break;
    case CFG_CombatMusic:
        CombatMusic = isOn(v);
        break;
    case CFG_ShiftForContext:
        ShiftForContext = isOn(v);
        break;
    case CFG_DisableMenubar:
        DisableMenubar = isOn(v);
        break;
    case CFG_ItemPropsIcon:
        ItemPropsIcon = isOn(v);
        break;
    case CFG_CollectMetrics:
        CollectMetrics = isOn(v);
        break;
    case CFG_ColorOutOfRange:
        ColorOutOfRange = isOn(v);
        hook(h.setColorOutOfRange, ColorOutOfRange != 0);
        break;

    // Plain numbers.
    case CFG_CacheSize:
        CacheSize = n;
        break;
    case CFG_SoundVol:
        SoundVol = n;
        break;
    case CFG_MusicVol:
        MusicVol = n;
        break;
    case CFG_LastTip:
        LastTip = n;
        break;
    case CFG_CurrentVer:
        CurrentVer = n;
        break;
    case CFG_BarkTimeModifier:
        BarkTimeModifier = n;
        break;
    case CFG_AltKeyModNum:
        AltKeyModNum = n;
        break;
    case CFG_ChatFontNumber:
        ChatFontNumber = n;
        break;
    case CFG_ChatSpaceWidth:
        ChatSpaceWidth = n;
        break;
    case CFG_BarkFontNumber:
        BarkFontNumber = n;
        break;
    // The speech limiter divides by it.
    case CFG_SpamLimit:
        SpamLimit = n < 1 ? 1 : n;
        break;
    case CFG_ClientLogin:
        ClientLogin = n;
        break;
    case CFG_QuestionFlags:
        QuestionFlags = n;
        break;
    case CFG_CircleTransRadius:
        CircleTransRadius = n;
        hook(h.setCircleTransRadius, n);
        break;
    case CFG_HouseCacheSize:
        HouseCacheSize = n;
        hook(h.resizeHouseCache);
        break;
    case CFG_PartyMessageColor:
        PartyMessageColor = n;
        break;

    // Plain colours.
    case CFG_CombatHueColor:
        CombatHueColor = render::ParseColorText(v);
        break;
    case CFG_ChatColorSelfText:
        ChatColorSelfText = render::ParseColorText(v);
        break;
    case CFG_ChatColorSelfName:
        ChatColorSelfName = render::ParseColorText(v);
        break;
    case CFG_ChatColorOpsText:
        ChatColorOpsText = render::ParseColorText(v);
        break;
    case CFG_ChatColorOpsName:
        ChatColorOpsName = render::ParseColorText(v);
        break;
    case CFG_ChatColorMutedText:
        ChatColorMutedText = render::ParseColorText(v);
        break;
    case CFG_ChatColorMutedName:
        ChatColorMutedName = render::ParseColorText(v);
        break;
    case CFG_ChatColorText:
        ChatColorText = render::ParseColorText(v);
        break;
    case CFG_ChatColorName:
        ChatColorName = render::ParseColorText(v);
        break;
    case CFG_ChatColorMenuOption:
        ChatColorMenuOption = render::ParseColorText(v);
        break;
    case CFG_ChatColorInput:
        ChatColorInput = render::ParseColorText(v);
        break;
    case CFG_ChatColorSystemMessage:
        ChatColorSystemMessage = render::ParseColorText(v);
        break;
    case CFG_ChatColorConferenceMenuBackground:
        ChatColorConferenceMenuBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorCommandMenuBackground:
        ChatColorCommandMenuBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorUserListBackground:
        ChatColorUserListBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorTextBackground:
        ChatColorTextBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorInputBackground:
        ChatColorInputBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorDialogBackground:
        ChatColorDialogBackground = render::ParseColorText(v);
        break;
    case CFG_ProfileColor1:
        ProfileColor1 = render::ParseColorText(v);
        break;
    case CFG_ProfileColor2:
        ProfileColor2 = render::ParseColorText(v);
        break;
    case CFG_ToolTipTextColor:
        ToolTipTextColor = render::ParseColorText(v);
        break;
    case CFG_CensoredBloodColor:
        CensoredBloodColor = render::ParseColorText(v);
        break;

    // Telling rows.
    case CFG_CdRomDataPath:
        CdRomDataPath = std::string(v).substr(0, 260);
        break;
    case CFG_HdUsage:
        hdConfig = strcasecmp(v, "max") == 0 ? MaxHD : CacheConfig;
        break;
    case CFG_PlayerName:
        LoginConfig::CharacterName = v;
        break;
    case CFG_AcctID:
        LoginConfig::AccountName = v;
        break;
    case CFG_AcctLastName:
        LoginConfig::AccountLastName = v;
        break;
    case CFG_Password:
        storePassword(LoginConfig::Password, v);
        break;
    case CFG_FilterPassword:
        storePassword(LoginConfig::FilterPassword, v);
        break;
    case CFG_AcctPassword:
        if (RememberAcctPW)
            storePassword(LoginConfig::AccountPassword, v);
        break;
    case CFG_PageFlip:
        if (!GDIFullScreenWasSet)
            GDIFullScreen = 0;
        if (isOn(v)) {
            PageFlip = 1;
        } else {
            PageFlip = 0;
            if (strcasecmp(v, "gdi") == 0 && !GDIFullScreenWasSet)
                GDIFullScreen = 1;
        }
        break;
    case CFG_GDIFullScreen:
        GDIFullScreen = isOn(v);
        GDIFullScreenWasSet = 1;
        break;
    case CFG_FullScreenRes:
        copyChoice(FullScreenRes, v);
        break;
    case CFG_GamePlayWindowSize: {
        copyChoice(GamePlayWindowSize, v);
        int w = 0, ht = 0;
        std::sscanf(v, "%dx%d", &w, &ht);
        bool large = w == 800 && ht == 600;
        hook(h.setScreenSize, large ? 800 : 640, large ? 600 : 480);
        break;
    }
    case CFG_EditServer: {
        uint8_t a[4] = {};
        uint16_t p = 0;
        if (numericAddress(v, a, &p) || ResolveHostAddress(v, a, &p)) {
            std::memcpy(EditServerAddress, a, 4);
            EditServerPort = p;
            // A set address speaks to the server directly: no seed and no ciphers.
            NetSettings::state().directServer = std::memcmp(a, "\0\0\0\0", 4) != 0;
        }
        break;
    }
    case CFG_UserCentral:
        numericAddress(v, UserCentralAddress, &UserCentralPort);
        break;
    case CFG_Use565:
        hook(h.resetPixelConstants555);
        Use565 = isOn(v);
        break;
    case CFG_EnableMessenger:
        EnableMessenger = isOn(v) || strcasecmp(v, "true") == 0;
        break;
    case CFG_VTMessengerPing:
        VTMessengerPing = isOn(v) || strcasecmp(v, "true") == 0;
        break;
    case CFG_OrderCache: {
        OrderCache = v;
        OrderCacheOnStartup = 0;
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
                OrderCacheOnStartup = 1;
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        break;
    }
    case CFG_GlobalQueue:
        if (isOn(v))
            GlobalQueue = 1;
        break;
    case CFG_LoginServerFile:
        LoginServerFile = v;
        break;
    case CFG_LoginServer:
        addLoginServer(LoginConfig::LoginServers, v);
        if (LoginConfig::CurrentLoginServer < 0)
            LoginConfig::CurrentLoginServer = 0;
        break;
    case CFG_BackupLoginServer:
        addLoginServer(LoginConfig::BackupLoginServers, v);
        break;
    case CFG_NextLoginKey:
        NextLoginKey = static_cast<uint8_t>(n);
        break;
    case CFG_DefaultChar:
        if (n >= 0 && n <= 4 && v[0] >= '0' && v[0] <= '9')
            LoginConfig::CurrentCharSlot = n;
        break;
    case CFG_MouseThread:
        MouseThread = isOn(v) || strcasecmp(v, "fast") == 0;
        break;
    case CFG_Mouse:
        if (strcasecmp(v, "slow") == 0)
            MouseThread = 0;
        else if (strcasecmp(v, "fast") == 0)
            MouseThread = 1;
        break;
    case CFG_JournalSaveFile:
        JournalSaveFile = v;
        SaveJournal = 1;
        break;
    case CFG_CircleTransPos:
        std::sscanf(v, "%d,%d", &CircleTransPosX, &CircleTransPosY);
        break;
    case CFG_HighlightColorInnocent:
    case CFG_HighlightColorFriend:
    case CFG_HighlightColorCanAttack:
    case CFG_HighlightColorCriminal:
    case CFG_HighlightColorEnemy:
    case CFG_HighlightColorMurderer: {
        // The option rows hold hue numbers; the 15-bit colour is kept beside them.
        int32_t* hues[] = {&HighlightColorInnocent, &HighlightColorFriend, &HighlightColorCanAttack,
                           &HighlightColorCriminal, &HighlightColorEnemy,  &HighlightColorMurderer};
        int slot = id - CFG_HighlightColorInnocent;
        *hues[slot] = n;
        HighlightRgb[slot] = render::ParseColorText(v) | 1;
        break;
    }
    case CFG_ToolTipFont:
        ToolTipFont = n < 0 ? 0 : n > 2 ? 2 : n;
        break;
    case CFG_PopupHelpTextFont:
        PopupHelpTextFont = n < 0 ? 0 : n > 2 ? 2 : n;
        hook(h.popupHelpChanged);
        break;
    case CFG_ToolTipPreDelay:
        ToolTipPreDelay = n < 100 ? 100 : n;
        break;
    case CFG_PopupHelpPreDelay:
        PopupHelpPreDelay = n < 100 ? 100 : n;
        hook(h.popupHelpChanged);
        break;
    case CFG_PopupHelpTextColor:
        PopupHelpTextColor = render::ParseColorText(v);
        hook(h.popupHelpChanged);
        break;
    case CFG_PopupHelpEnabled:
        // Popup help is never turned on from the file; its own defaults decide.
        PopupHelpEnabled = 0;
        hook(h.popupHelpChanged);
        break;
    case CFG_PopupHelpSticky:
        PopupHelpSticky = isOnTrue(v);
        hook(h.popupHelpChanged);
        break;
    case CFG_PopupHelpPersistant:
        PopupHelpPersistant = isOffFalse(v) ? 0 : 1;
        hook(h.popupHelpChanged);
        break;
    case CFG_TranslationServer:
        TranslationServer = isOnTrue(v);
        hook(h.enableTranslation, TranslationServer != 0);
        break;
    case CFG_TranslationServerIPAddress:
        if (!numericAddress(v, TranslationServerAddress, &TranslationServerPort)) {
            const uint8_t loopback[4] = {127, 0, 0, 1};
            std::memcpy(TranslationServerAddress, loopback, 4);
            TranslationServerPort = 28888;
        }
        break;
    case CFG_TranslationServerTranslatorName:
        TranslationServerTranslatorName = v;
        break;
    case CFG_TranslationServerSystranNFWMarker:
        TranslationServerSystranNFWMarker = v;
        break;
    case CFG_TranslationServerSystranTopicalGlossaries:
        TranslationServerSystranTopicalGlossaries = v;
        break;
    case CFG_TranslationServerSystranDocumentType:
        TranslationServerSystranDocumentType = v;
        break;
    case CFG_TranslationServerAutomatic:
        TranslationServerAutomatic = isOnTrue(v);
        break;
    case CFG_AllowWindowResize:
        if (isOnTrue(v))
            AllowWindowResize = 1;
        else if (isOffFalse(v))
            AllowWindowResize = 0;
        break;
    case CFG_FileManagerAddSearchPath:
        FileManager::addSearchPath(v, 1, 0);
        break;
    case CFG_SkillReportDiff:
        SkillReportDiff = n > 100 ? 100 : n;
        break;
    case CFG_LastServerID:
        LastServerID = n < 0 ? 0 : n;
        break;
    case CFG_RuntimeDebugMsg:
        RuntimeDebugMsg = strcasecmp(v, "on") == 0;
        break;
    case CFG_ItemPropsMode: {
        copyChoice(ItemPropsMode, v);
        const char* modes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
        for (int i = 0; i < 4; ++i)
            if (strncasecmp(v, modes[i], std::strlen(modes[i])) == 0)
                hook(h.setItemPropsMode, i);
        break;
    }
    default:
        // Read elsewhere or without effect when read.
        break;
    }
}
