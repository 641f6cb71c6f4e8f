// The configuration keys in their table order with their ids. The ids equal the row positions
// except for four swapped pairs; files and callers use the ids, so they never change.
#pragma once

#include <cstdint>

// Holds the one list of configuration keys, from which other code builds what it needs, so that a
// key's identifier, file text and number stand in a single row. The list is a macro that takes
// another macro X and applies it to each row as X(identifier, text, id). The enum below is one
// such use: it keeps the identifier and the number and drops the text. The flags after it are
// separate bits that tell, for a key id, where the key may be read and how it is stored;
// ConfigKeyFlags gives them by id. Identifier and text can differ in case, as in Use565 and
// "use565", so take the file's spelling from the text.
#define VT_CONFIG_KEYS(X)                                                                                    \
    X(CdRomDataPath, "CdRomDataPath", 0)                                                                     \
    X(CacheSize, "CacheSize", 1)                                                                             \
    X(HdUsage, "HdUsage", 2)                                                                                 \
    X(PlayerName, "PlayerName", 3)                                                                           \
    X(Password, "Password", 4)                                                                               \
    X(Sound, "Sound", 5)                                                                                     \
    X(SoundVol, "SoundVol", 6)                                                                               \
    X(Music, "Music", 7)                                                                                     \
    X(MusicVol, "MusicVol", 8)                                                                               \
    X(ObscenityFilter, "ObscenityFilter", 9)                                                                 \
    X(ObsceneWord, "ObsceneWord", 10)                                                                        \
    X(FilterPassword, "FilterPassword", 11)                                                                  \
    X(PageFlip, "PageFlip", 12)                                                                              \
    X(GDIFullScreen, "GDIFullScreen", 13)                                                                    \
    X(FrameCounter, "FrameCounter", 14)                                                                      \
    X(SavePassword, "SavePassword", 15)                                                                      \
    X(FullScreen, "FullScreen", 16)                                                                          \
    X(FullScreenRes, "FullScreenRes", 17)                                                                    \
    X(GamePlayWindowSize, "GamePlayWindowSize", 18)                                                          \
    X(UserLanguageCodeString, "UserLanguageCodeString", 19)                                                  \
    X(EditServer, "EditServer", 20)                                                                          \
    X(UserCentral, "UserCentral", 21)                                                                        \
    X(ShowIntroAnim, "ShowIntroAnim", 23)                                                                    \
    X(Use565, "use565", 24)                                                                                  \
    X(EnableMessenger, "EnableMessenger", 25)                                                                \
    X(VTMessengerPing, "VTMessengerPing", 26)                                                                \
    X(AutoLogIn, "autoLogIn", 27)                                                                            \
    X(OrderCache, "OrderCache", 29)                                                                          \
    X(OrderCacheOnStartup, "OrderCacheOnStartup", 28)                                                        \
    X(RememberAcctPW, "RememberAcctPW", 30)                                                                  \
    X(GlobalQueue, "GlobalQueue", 31)                                                                        \
    X(LoginServerFile, "LoginServerFile", 32)                                                                \
    X(LoginServer, "LoginServer", 33)                                                                        \
    X(BackupLoginServer, "BackupLoginServer", 34)                                                            \
    X(AcctID, "AcctID", 35)                                                                                  \
    X(AcctLastName, "AcctLastName", 36)                                                                      \
    X(AcctPassword, "AcctPassword", 37)                                                                      \
    X(NextLoginKey, "NextLoginKey", 38)                                                                      \
    X(DefaultChar, "DefaultChar", 39)                                                                        \
    X(Mouse, "Mouse", 41)                                                                                    \
    X(MouseThread, "MouseThread", 40)                                                                        \
    X(UseVerData, "UseVerData", 42)                                                                          \
    X(SaveJournal, "SaveJournal", 43)                                                                        \
    X(JournalSaveFile, "JournalSaveFile", 44)                                                                \
    X(JournalSaveUnicode, "JournalSaveUnicode", 45)                                                          \
    X(NotorietyQuery, "NotorietyQuery", 46)                                                                  \
    X(UseCircleTrans, "UseCircleTrans", 47)                                                                  \
    X(CircleTransRadius, "CircleTransRadius", 48)                                                            \
    X(CircleTransPos, "CircleTransPos", 49)                                                                  \
    X(FilterPWOn, "FilterPWOn", 50)                                                                          \
    X(Footsteps, "Footsteps", 51)                                                                            \
    X(ShowTips, "ShowTips", 52)                                                                              \
    X(LastTip, "LastTip", 53)                                                                                \
    X(CurrentVer, "CurrentVer", 54)                                                                          \
    X(BarkTimeModifier, "BarkTimeModifier", 55)                                                              \
    X(ScaleBarkTimes, "ScaleBarkTimes", 56)                                                                  \
    X(CombatHueColor, "CombatHueColor", 57)                                                                  \
    X(FrameSkipping, "FrameSkipping", 58)                                                                    \
    X(AllowPathfind, "AllowPathfind", 59)                                                                    \
    X(HoldTabForCombat, "HoldTabForCombat", 60)                                                              \
    X(OffsetGumps, "OffsetGumps", 61)                                                                        \
    X(AutoArrangeMinimized, "AutoArrangeMinimized", 62)                                                      \
    X(UnicodeSpeech, "UnicodeSpeech", 63)                                                                    \
    X(AltKeyModNum, "AltKeyModNum", 64)                                                                      \
    X(Sound8Bit, "Sound8Bit", 65)                                                                            \
    X(ReverseSpeakers, "ReverseSpeakers", 66)                                                                \
    X(ChatColorSelfText, "ChatColorSelfText", 67)                                                            \
    X(ChatColorSelfName, "ChatColorSelfName", 68)                                                            \
    X(ChatColorOpsText, "ChatColorOpsText", 69)                                                              \
    X(ChatColorOpsName, "ChatColorOpsName", 70)                                                              \
    X(ChatColorMutedText, "ChatColorMutedText", 71)                                                          \
    X(ChatColorMutedName, "ChatColorMutedName", 72)                                                          \
    X(ChatColorText, "ChatColorText", 73)                                                                    \
    X(ChatColorName, "ChatColorName", 74)                                                                    \
    X(ChatColorMenuOption, "ChatColorMenuOption", 75)                                                        \
    X(ChatColorInput, "ChatColorInput", 76)                                                                  \
    X(ChatColorSystemMessage, "ChatColorSystemMessage", 77)                                                  \
    X(ChatColorConferenceMenuBackground, "ChatColorConferenceMenuBackground", 78)                            \
    X(ChatColorCommandMenuBackground, "ChatColorCommandMenuBackground", 79)                                  \
    X(ChatColorUserListBackground, "ChatColorUserListBackground", 80)                                        \
    X(ChatColorTextBackground, "ChatColorTextBackground", 81)                                                \
    X(ChatColorInputBackground, "ChatColorInputBackground", 82)                                              \
    X(ChatColorDialogBackground, "ChatColorDialogBackground", 83)                                            \
    X(ChatFontNumber, "ChatFontNumber", 84)                                                                  \
    X(ChatSpaceWidth, "ChatSpaceWidth", 85)                                                                  \
    X(ChatAntiAlias, "ChatAntiAlias", 86)                                                                    \
    X(BarkFontNumber, "BarkFontNumber", 87)                                                                  \
    X(ProfileColor1, "ProfileColor1", 88)                                                                    \
    X(ProfileColor2, "ProfileColor2", 89)                                                                    \
    X(HighlightColorInnocent, "HighlightColorInnocent", 90)                                                  \
    X(HighlightColorFriend, "HighlightColorFriend", 91)                                                      \
    X(HighlightColorCanAttack, "HighlightColorCanAttack", 92)                                                \
    X(HighlightColorCriminal, "HighlightColorCriminal", 93)                                                  \
    X(HighlightColorEnemy, "HighlightColorEnemy", 94)                                                        \
    X(HighlightColorMurderer, "HighlightColorMurderer", 95)                                                  \
    X(AssumePlayAsGhost, "AssumePlayAsGhost", 96)                                                            \
    X(UseToolTips, "UseToolTips", 97)                                                                        \
    X(ToolTipPreDelay, "ToolTipPreDelay", 99)                                                                \
    X(ToolTipFont, "ToolTipFont", 98)                                                                        \
    X(ToolTipTextColor, "ToolTipTextColor", 100)                                                             \
    X(PopupHelpEnabled, "PopupHelpEnabled", 101)                                                             \
    X(PopupHelpPreDelay, "PopupHelpPreDelay", 102)                                                           \
    X(PopupHelpTextColor, "PopupHelpTextColor", 103)                                                         \
    X(PopupHelpTextFont, "PopupHelpTextFont", 104)                                                           \
    X(PopupHelpSticky, "PopupHelpSticky", 105)                                                               \
    X(PopupHelpPersistant, "PopupHelpPersistant", 106)                                                       \
    X(PartyMessageColor, "PartyMessageColor", 107)                                                           \
    X(CensorFlesh, "CensorFlesh", 108)                                                                       \
    X(CensorBlood, "CensorBlood", 109)                                                                       \
    X(CensoredBloodColor, "CensoredBloodColor", 110)                                                         \
    X(TranslationServer, "TranslationServer", 111)                                                           \
    X(TranslationServerIPAddress, "TranslationServerIPAddress", 112)                                         \
    X(TranslationServerTranslatorName, "TranslationServerTranslatorName", 113)                               \
    X(TranslationServerSystranNFWMarker, "TranslationServerSystranNFWMarker", 114)                           \
    X(TranslationServerSystranTopicalGlossaries, "TranslationServerSystranTopicalGlossaries", 115)           \
    X(TranslationServerSystranDocumentType, "TranslationServerSystranDocumentType", 116)                     \
    X(TranslationServerAutomatic, "TranslationServerAutomatic", 117)                                         \
    X(AllowWindowResize, "AllowWindowResize", 119)                                                           \
    X(SpamLimit, "SpamLimit", 118)                                                                           \
    X(FileManagerAddSearchPath, "FileManagerAddSearchPath", 120)                                             \
    X(GMHelpQueueLinesPerRequest, "GMHelpQueueLinesPerRequest", 121)                                         \
    X(GMHelpQueueMaxCharactersPerLine, "GMHelpQueueMaxCharactersPerLine", 122)                               \
    X(ColoredLighting, "ColoredLighting", 123)                                                               \
    X(ShadedFonts, "ShadedFonts", 124)                                                                       \
    X(ClientFirstLaunch, "ClientFirstLaunch", 125)                                                           \
    X(SkillReportDiff, "SkillReportDiff", 126)                                                               \
    X(ShowIncomingNames, "ShowIncomingNames", 127)                                                           \
    X(StatReport, "StatReport", 128)                                                                         \
    X(LastServerID, "LastServerID", 129)                                                                     \
    X(DarkNights, "DarkNights", 130)                                                                         \
    X(AlwaysRun, "AlwaysRun", 131)                                                                           \
    X(NewbieDesktop, "NewbieDesktop", 132)                                                                   \
    X(SaveDesktop, "SaveDesktop", 133)                                                                       \
    X(CancelGumpOpen, "CancelGumpOpen", 134)                                                                 \
    X(FilterWeather, "FilterWeather", 135)                                                                   \
    X(Season, "Season", 136)                                                                                 \
    X(NumPassTries, "NumPassTries", 137)                                                                     \
    X(TreeCanopies, "TreeCanopies", 138)                                                                     \
    X(Desolation, "Desolation", 139)                                                                         \
    X(CombatMusic, "CombatMusic", 140)                                                                       \
    X(ClientLogin, "ClientLogin", 141)                                                                       \
    X(ColorOutOfRange, "ColorOutOfRange", 142)                                                               \
    X(RuntimeDebugMsg, "RuntimeDebugMsg", 143)                                                               \
    X(ShiftForContext, "ShiftForContext", 144)                                                               \
    X(QuestionFlags, "QuestionFlags", 145)                                                                   \
    X(DisableMenubar, "DisableMenubar", 146)                                                                 \
    X(ItemPropsMode, "ItemPropsMode", 147)                                                                   \
    X(ItemPropsIcon, "ItemPropsIcon", 148)                                                                   \
    X(HouseCacheSize, "HouseCacheSize", 149)                                                                 \
    X(CollectMetrics, "CollectMetrics", 150)

// Each row becomes one enumerator with its written id: X(SoundVol, "SoundVol", 6) turns into
// "CFG_SoundVol = 6,". Because the number comes from the row and not from counting, moving a row
// changes no id. Do not use a row's position as its id: OrderCache is 29 and stands before
// OrderCacheOnStartup with 28, and no row has id 22, so ShowIntroAnim is 23 right after
// UserCentral with 21. CFG_END is one past the highest id, 150, and not the number of rows; it is
// set by hand, so a new highest id must raise it too.
enum ConfigKeyId : int {
#define VT_CONFIG_KEY_ID(name, text, id) CFG_##name = id,
    VT_CONFIG_KEYS(VT_CONFIG_KEY_ID)
#undef VT_CONFIG_KEY_ID
        CFG_END = 151,
};

// What a key's row says about where it may be read and how it is written.
enum ConfigKeyFlag : uint8_t {
    // The flags are powers of two, so one row can carry several at once: KEY_ACCOUNT_WIDE |
    // KEY_PASSWORD is 3. Test them with & and not with ==, or a row that has a second flag will be
    // missed. A new flag needs the next free bit, 16; the uint8_t base leaves room up to 128. This
    // one is about reading: the key is taken from the main file, and a line for it in the
    // character's copy has no effect.
    KEY_ACCOUNT_WIDE = 1,  // a character's own "vt.cfg" does not set it
    // Callers hand such a value in clear to saveConfigDirective and get it in clear from
    // getVTCfgDirective; the protected form exists in the file alone. A line that does hold a
    // clear value is recognised by IsClearPasswordLine, and RewriteOptionBlock leaves it out when
    // it writes the file again. A new key that stores a secret needs this flag from the start,
    // since the flag is what marks its value for protection.
    KEY_PASSWORD = 2,      // stored protected, never in clear
    // Two conditions are joined here: the remember switch must be on, and the file must be the
    // main one. RewriteOptionBlock carries out a rule of the same kind, but it compares the start
    // of each line with AcctPassword, RememberAcctPW and NumPassTries and does not look at this
    // flag. When the set of keys under the rule changes, both places have to be changed, or a
    // rewrite will keep lines that the flag says must go.
    KEY_REMEMBER_RULE = 4, // kept only while the account password is remembered, never per character
    // This limits the source file, while KEY_ACCOUNT_WIDE only sets the main "vt.cfg" apart from a
    // character's copy. A line for such a key in either "vt.cfg" is therefore not a way to set it.
    // The value 8 is the highest bit in use, and an unknown id gives 0, which reads the same as a
    // known key with no flags.
    KEY_LOGIN_FILE = 8,    // read from the login file only
};
// The flags of a key id (0 for an unknown id).
uint8_t ConfigKeyFlags(int id);
