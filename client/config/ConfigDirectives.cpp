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

} // namespace

void ApplyConfigDirective(int id, const char* v, bool)
{
    Options::State& o = Options::state();
    OptionServices& services = GetOptionServices();
    const int n = std::atoi(v);
    switch (id) {
    // Plain switches.
    case CFG_Sound:
        o.Sound = isOn(v);
        break;
    case CFG_Music:
        o.Music = isOn(v);
        break;
    case CFG_ObscenityFilter:
        o.ObscenityFilter = isOn(v);
        break;
    case CFG_FrameCounter:
        o.FrameCounter = isOn(v);
        break;
    case CFG_FullScreen:
        o.FullScreen = isOn(v);
        break;
    case CFG_ShowIntroAnim:
        o.ShowIntroAnim = isOn(v);
        break;
    case CFG_AutoLogIn:
        o.AutoLogIn = isOn(v);
        break;
    case CFG_OrderCacheOnStartup:
        o.OrderCacheOnStartup = isOn(v);
        break;
    case CFG_RememberAcctPW:
        o.RememberAcctPW = isOn(v);
        break;
    case CFG_UseVerData:
        o.UseVerData = isOn(v);
        break;
    case CFG_JournalSaveUnicode:
        o.JournalSaveUnicode = isOn(v);
        break;
    case CFG_NotorietyQuery:
        o.NotorietyQuery = isOn(v);
        break;
    case CFG_UseCircleTrans:
        o.UseCircleTrans = isOn(v);
        break;
    case CFG_FilterPWOn:
        o.FilterPWOn = isOn(v);
        break;
    case CFG_Footsteps:
        o.Footsteps = isOn(v);
        break;
    case CFG_ShowTips:
        o.ShowTips = isOn(v);
        break;
    case CFG_ScaleBarkTimes:
        o.ScaleBarkTimes = isOn(v);
        break;
    case CFG_FrameSkipping:
        o.FrameSkipping = isOn(v);
        break;
    case CFG_AllowPathfind:
        o.AllowPathfind = isOn(v);
        break;
    case CFG_HoldTabForCombat:
        o.HoldTabForCombat = isOn(v);
        break;
    case CFG_OffsetGumps:
        o.OffsetGumps = isOn(v);
        break;
    case CFG_AutoArrangeMinimized:
        o.AutoArrangeMinimized = isOn(v);
        break;
    case CFG_UnicodeSpeech:
        o.UnicodeSpeech = isOn(v);
        break;
    case CFG_Sound8Bit:
        o.Sound8Bit = isOn(v);
        break;
    case CFG_ReverseSpeakers:
        o.ReverseSpeakers = isOn(v);
        break;
    case CFG_ChatAntiAlias:
        o.ChatAntiAlias = isOn(v);
        break;
    case CFG_AssumePlayAsGhost:
        o.AssumePlayAsGhost = isOn(v);
        break;
    case CFG_UseToolTips:
        o.UseToolTips = isOn(v);
        break;
    case CFG_CensorFlesh:
        o.CensorFlesh = isOn(v);
        break;
    case CFG_CensorBlood:
        o.CensorBlood = isOn(v);
        break;
    case CFG_ColoredLighting:
        o.ColoredLighting = isOn(v);
        break;
    case CFG_ShadedFonts:
        o.ShadedFonts = isOn(v);
        break;
    case CFG_ClientFirstLaunch:
        o.ClientFirstLaunch = isOn(v);
        break;
    case CFG_ShowIncomingNames:
        o.ShowIncomingNames = isOn(v);
        break;
    case CFG_StatReport:
        o.StatReport = isOn(v);
        break;
    case CFG_DarkNights:
        o.DarkNights = isOn(v);
        break;
    case CFG_AlwaysRun:
        o.AlwaysRun = isOn(v);
        break;
    case CFG_NewbieDesktop:
        o.NewbieDesktop = isOn(v);
        break;
    case CFG_FilterWeather:
        o.FilterWeather = isOn(v);
        break;
    case CFG_TreeCanopies:
        o.TreeCanopies = isOn(v);
        break;
    case CFG_Desolation:
        o.Desolation = isOn(v);
        break;
    case CFG_CombatMusic:
        o.CombatMusic = isOn(v);
        break;
    case CFG_ShiftForContext:
        o.ShiftForContext = isOn(v);
        break;
    case CFG_DisableMenubar:
        o.DisableMenubar = isOn(v);
        break;
    case CFG_ItemPropsIcon:
        o.ItemPropsIcon = isOn(v);
        break;
    case CFG_CollectMetrics:
        o.CollectMetrics = isOn(v);
        break;
    case CFG_ColorOutOfRange:
        o.ColorOutOfRange = isOn(v);
        services.setColorOutOfRange(o.ColorOutOfRange != 0);
        break;

    // Plain numbers.
    case CFG_CacheSize:
        o.CacheSize = n;
        break;
    case CFG_SoundVol:
        o.SoundVol = n;
        break;
    case CFG_MusicVol:
        o.MusicVol = n;
        break;
    case CFG_LastTip:
        o.LastTip = n;
        break;
    case CFG_CurrentVer:
        o.CurrentVer = n;
        break;
    case CFG_BarkTimeModifier:
        o.BarkTimeModifier = n;
        break;
    case CFG_AltKeyModNum:
        o.AltKeyModNum = n;
        break;
    case CFG_ChatFontNumber:
        o.ChatFontNumber = n;
        break;
    case CFG_ChatSpaceWidth:
        o.ChatSpaceWidth = n;
        break;
    case CFG_BarkFontNumber:
        o.BarkFontNumber = n;
        break;
    // The speech limiter divides by it.
    case CFG_SpamLimit:
        o.SpamLimit = n < 1 ? 1 : n;
        break;
    case CFG_ClientLogin:
        o.ClientLogin = n;
        break;
    case CFG_QuestionFlags:
        o.QuestionFlags = n;
        break;
    case CFG_CircleTransRadius:
        o.CircleTransRadius = n;
        services.setCircleTransRadius(n);
        break;
    case CFG_HouseCacheSize:
        o.HouseCacheSize = n;
        services.resizeHouseCache();
        break;
    case CFG_PartyMessageColor:
        o.PartyMessageColor = n;
        break;

    // Plain colours.
    case CFG_CombatHueColor:
        o.CombatHueColor = render::ParseColorText(v);
        break;
    case CFG_ChatColorSelfText:
        o.ChatColorSelfText = render::ParseColorText(v);
        break;
    case CFG_ChatColorSelfName:
        o.ChatColorSelfName = render::ParseColorText(v);
        break;
    case CFG_ChatColorOpsText:
        o.ChatColorOpsText = render::ParseColorText(v);
        break;
    case CFG_ChatColorOpsName:
        o.ChatColorOpsName = render::ParseColorText(v);
        break;
    case CFG_ChatColorMutedText:
        o.ChatColorMutedText = render::ParseColorText(v);
        break;
    case CFG_ChatColorMutedName:
        o.ChatColorMutedName = render::ParseColorText(v);
        break;
    case CFG_ChatColorText:
        o.ChatColorText = render::ParseColorText(v);
        break;
    case CFG_ChatColorName:
        o.ChatColorName = render::ParseColorText(v);
        break;
    case CFG_ChatColorMenuOption:
        o.ChatColorMenuOption = render::ParseColorText(v);
        break;
    case CFG_ChatColorInput:
        o.ChatColorInput = render::ParseColorText(v);
        break;
    case CFG_ChatColorSystemMessage:
        o.ChatColorSystemMessage = render::ParseColorText(v);
        break;
    case CFG_ChatColorConferenceMenuBackground:
        o.ChatColorConferenceMenuBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorCommandMenuBackground:
        o.ChatColorCommandMenuBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorUserListBackground:
        o.ChatColorUserListBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorTextBackground:
        o.ChatColorTextBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorInputBackground:
        o.ChatColorInputBackground = render::ParseColorText(v);
        break;
    case CFG_ChatColorDialogBackground:
        o.ChatColorDialogBackground = render::ParseColorText(v);
        break;
    case CFG_ProfileColor1:
        o.ProfileColor1 = render::ParseColorText(v);
        break;
    case CFG_ProfileColor2:
        o.ProfileColor2 = render::ParseColorText(v);
        break;
    case CFG_ToolTipTextColor:
        o.ToolTipTextColor = render::ParseColorText(v);
        break;
    case CFG_CensoredBloodColor:
        o.CensoredBloodColor = render::ParseColorText(v);
        break;

    // Telling rows.
    case CFG_CdRomDataPath:
        o.CdRomDataPath = std::string(v).substr(0, 260);
        break;
    case CFG_HdUsage:
        o.hdConfig = strcasecmp(v, "max") == 0 ? Options::MaxHD : Options::CacheConfig;
        break;
    case CFG_PlayerName:
        LoginConfig::state().CharacterName = v;
        break;
    case CFG_AcctID:
        LoginConfig::state().AccountName = v;
        break;
    case CFG_AcctLastName:
        LoginConfig::state().AccountLastName = v;
        break;
    case CFG_Password:
        storePassword(LoginConfig::state().Password, v);
        break;
    case CFG_FilterPassword:
        storePassword(LoginConfig::state().FilterPassword, v);
        break;
    case CFG_AcctPassword:
        if (o.RememberAcctPW)
            storePassword(LoginConfig::state().AccountPassword, v);
        break;
    case CFG_PageFlip:
        if (!o.GDIFullScreenWasSet)
            o.GDIFullScreen = 0;
        if (isOn(v)) {
            o.PageFlip = 1;
        } else {
            o.PageFlip = 0;
            if (strcasecmp(v, "gdi") == 0 && !o.GDIFullScreenWasSet)
                o.GDIFullScreen = 1;
        }
        break;
    case CFG_GDIFullScreen:
        o.GDIFullScreen = isOn(v);
        o.GDIFullScreenWasSet = 1;
        break;
    case CFG_FullScreenRes:
        copyChoice(o.FullScreenRes, v);
        break;
    case CFG_GamePlayWindowSize: {
        copyChoice(o.GamePlayWindowSize, v);
        int w = 0, ht = 0;
        std::sscanf(v, "%dx%d", &w, &ht);
        bool large = w == 800 && ht == 600;
        services.setScreenSize(large ? 800 : 640, large ? 600 : 480);
        break;
    }
    case CFG_EditServer: {
        uint8_t a[4] = {};
        uint16_t p = 0;
        if (numericAddress(v, a, &p) || ResolveHostAddress(v, a, &p)) {
            std::memcpy(o.EditServerAddress, a, 4);
            o.EditServerPort = p;
            // A set address speaks to the server directly: no seed and no ciphers.
            NetSettings::state().directServer = std::memcmp(a, "\0\0\0\0", 4) != 0;
        }
        break;
    }
    case CFG_UserCentral:
        numericAddress(v, o.UserCentralAddress, &o.UserCentralPort);
        break;
    case CFG_Use565:
        services.resetPixelConstants555();
        o.Use565 = isOn(v);
        break;
    case CFG_EnableMessenger:
        o.EnableMessenger = isOn(v) || strcasecmp(v, "true") == 0;
        break;
    case CFG_VTMessengerPing:
        o.VTMessengerPing = isOn(v) || strcasecmp(v, "true") == 0;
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
        if (isOn(v))
            o.GlobalQueue = 1;
        break;
    case CFG_LoginServerFile:
        o.LoginServerFile = v;
        break;
    case CFG_LoginServer:
        addLoginServer(LoginConfig::state().LoginServers, v);
        if (LoginConfig::state().CurrentLoginServer < 0)
            LoginConfig::state().CurrentLoginServer = 0;
        break;
    case CFG_BackupLoginServer:
        addLoginServer(LoginConfig::state().BackupLoginServers, v);
        break;
    case CFG_NextLoginKey:
        o.NextLoginKey = static_cast<uint8_t>(n);
        break;
    case CFG_DefaultChar:
        if (n >= 0 && n <= 4 && v[0] >= '0' && v[0] <= '9')
            LoginConfig::state().CurrentCharSlot = n;
        break;
    case CFG_MouseThread:
        o.MouseThread = isOn(v) || strcasecmp(v, "fast") == 0;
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
        int32_t* hues[] = {&o.HighlightColorInnocent, &o.HighlightColorFriend, &o.HighlightColorCanAttack,
                           &o.HighlightColorCriminal, &o.HighlightColorEnemy,  &o.HighlightColorMurderer};
        int slot = id - CFG_HighlightColorInnocent;
        *hues[slot] = n;
        o.HighlightRgb[slot] = render::ParseColorText(v) | 1;
        break;
    }
    case CFG_ToolTipFont:
        o.ToolTipFont = n < 0 ? 0 : n > 2 ? 2 : n;
        break;
    case CFG_PopupHelpTextFont:
        o.PopupHelpTextFont = n < 0 ? 0 : n > 2 ? 2 : n;
        services.popupHelpChanged();
        break;
    case CFG_ToolTipPreDelay:
        o.ToolTipPreDelay = n < 100 ? 100 : n;
        break;
    case CFG_PopupHelpPreDelay:
        o.PopupHelpPreDelay = n < 100 ? 100 : n;
        services.popupHelpChanged();
        break;
    case CFG_PopupHelpTextColor:
        o.PopupHelpTextColor = render::ParseColorText(v);
        services.popupHelpChanged();
        break;
    case CFG_PopupHelpEnabled:
        // Popup help is never turned on from the file; its own defaults decide.
        o.PopupHelpEnabled = 0;
        services.popupHelpChanged();
        break;
    case CFG_PopupHelpSticky:
        o.PopupHelpSticky = isOnTrue(v);
        services.popupHelpChanged();
        break;
    case CFG_PopupHelpPersistant:
        o.PopupHelpPersistant = isOffFalse(v) ? 0 : 1;
        services.popupHelpChanged();
        break;
    case CFG_TranslationServer:
        o.TranslationServer = isOnTrue(v);
        services.enableTranslation(o.TranslationServer != 0);
        break;
    case CFG_TranslationServerIPAddress:
        if (!numericAddress(v, o.TranslationServerAddress, &o.TranslationServerPort)) {
            const uint8_t loopback[4] = {127, 0, 0, 1};
            std::memcpy(o.TranslationServerAddress, loopback, 4);
            o.TranslationServerPort = 28888;
        }
        break;
    case CFG_TranslationServerTranslatorName:
        o.TranslationServerTranslatorName = v;
        break;
    case CFG_TranslationServerSystranNFWMarker:
        o.TranslationServerSystranNFWMarker = v;
        break;
    case CFG_TranslationServerSystranTopicalGlossaries:
        o.TranslationServerSystranTopicalGlossaries = v;
        break;
    case CFG_TranslationServerSystranDocumentType:
        o.TranslationServerSystranDocumentType = v;
        break;
    case CFG_TranslationServerAutomatic:
        o.TranslationServerAutomatic = isOnTrue(v);
        break;
    case CFG_AllowWindowResize:
        if (isOnTrue(v))
            o.AllowWindowResize = 1;
        else if (isOffFalse(v))
            o.AllowWindowResize = 0;
        break;
    case CFG_FileManagerAddSearchPath:
        FileManager::addSearchPath(v, 1, 0);
        break;
    case CFG_SkillReportDiff:
        o.SkillReportDiff = n > 100 ? 100 : n;
        break;
    case CFG_LastServerID:
        o.LastServerID = n < 0 ? 0 : n;
        break;
    case CFG_RuntimeDebugMsg:
        o.RuntimeDebugMsg = strcasecmp(v, "on") == 0;
        break;
    case CFG_ItemPropsMode: {
        copyChoice(o.ItemPropsMode, v);
        const char* modes[] = {"At Icon", "Always Up", "Follow Mouse", "Single Click"};
        for (int i = 0; i < 4; ++i)
            if (strncasecmp(v, modes[i], std::strlen(modes[i])) == 0)
                services.setItemPropsMode(i);
        break;
    }
    default:
        // Read elsewhere or without effect when read.
        break;
    }
}
