// The option variables, one X-macro list per option table. Each entry is (variable, key text,
// built-in default); ConfigOptions.h declares the variables from these lists and ConfigOptions.cpp
// defines them and builds the tables, so a variable, its key and its default are written once.
#pragma once

// Holds the names and built-in defaults of the options, and the keys of those in a table, as macro
// lists that take another macro, X, and apply it to every row. Options::State passes one that
// turns a row into a member, so X(Sound, "Sound", 1) becomes uint8_t Sound = 1;. Rows from all the
// lists land in that one struct, so a variable name may occur only once across them. The getters
// and setters find a table row by its key, ignoring case, so the keys of one table must differ in
// more than case. Each row but a list's last needs its trailing backslash.
#define VT_SWITCH_OPTIONS(X)                                                                                 \
    X(Sound, "Sound", 1)                                                                                     \
    X(Music, "Music", 1)                                                                                     \
    X(Footsteps, "Footsteps", 1)                                                                             \
    X(AllowPathfind, "AllowPathfind", 1)                                                                     \
    X(HoldTabForCombat, "HoldTabForCombat", 1)                                                               \
    X(OffsetGumps, "OffsetGumps", 1)                                                                         \
    X(AutoArrangeMinimized, "AutoArrangeMinimized", 1)                                                       \
    X(AssumePlayAsGhost, "AssumePlayAsGhost", 0)                                                             \
    X(UseCircleTrans, "UseCircleTrans", 0)                                                                   \
    X(ScaleBarkTimes, "ScaleBarkTimes", 1)                                                                   \
    X(FrameSkipping, "FrameSkipping", 0)                                                                     \
    X(NotorietyQuery, "NotorietyQuery", 1)                                                                   \
    X(ShowIntroAnim, "ShowIntroAnim", 0)                                                                     \
    X(OrderCacheOnStartup, "OrderCacheOnStartup", 0)                                                         \
    X(SaveJournal, "SaveJournal", 0)                                                                         \
    X(JournalSaveUnicode, "JournalSaveUnicode", 0)                                                           \
    X(RememberAcctPW, "RememberAcctPW", 0)                                                                   \
    X(GlobalQueue, "GlobalQueue", 0)                                                                         \
    X(FilterPWOn, "FilterPWOn", 0)                                                                           \
    X(ObscenityFilter, "ObscenityFilter", 1)                                                                 \
    X(FullScreen, "FullScreen", 0)                                                                           \
    X(UseToolTips, "UseToolTips", 1)                                                                         \
    X(PopupHelpEnabled, "PopupHelpEnabled", 1)                                                               \
    X(PopupHelpSticky, "PopupHelpSticky", 0)                                                                 \
    X(PopupHelpPersistant, "PopupHelpPersistant", 1)                                                         \
    X(TranslationServer, "TranslationServer", 0)                                                             \
    X(TranslationServerAutomatic, "TranslationServerAutomatic", 1)                                           \
    X(ColoredLighting, "ColoredLighting", 1)                                                                 \
    X(ShadedFonts, "ShadedFonts", 0)                                                                         \
    X(ShowIncomingNames, "ShowIncomingNames", 1)                                                             \
    X(StatReport, "StatReport", 1)                                                                           \
    X(DarkNights, "DarkNights", 0)                                                                           \
    X(AlwaysRun, "AlwaysRun", 0)                                                                             \
    X(NewbieDesktop, "NewbieDesktop", 0)                                                                     \
    X(SaveDesktop, "SaveDesktop", 1)                                                                         \
    X(TreeCanopies, "TreeCanopies", 0)                                                                       \
    X(Desolation, "Desolation", 1)                                                                           \
    X(CombatMusic, "CombatMusic", 1)                                                                         \
    X(ColorOutOfRange, "ColorOutOfRange", 1)                                                                 \
    X(ShiftForContext, "ShiftForContext", 0)                                                                 \
    X(DisableMenubar, "DisableMenubar", 0)                                                                   \
    X(ItemPropsIcon, "ItemPropsIcon", 1)                                                                     \
    X(CollectMetrics, "CollectMetrics", 1)

// The order of these rows matters: State::pendingRestarts has one slot per row in this order, so
// MouseThread, the fourth row, uses index 3, and code that walks the slots must walk this list in
// step. RESTART_OPTION_COUNT follows by itself, because a macro that yields +1 for a row turns the
// nine rows into 0 +1 +1 ... = 9. The member made from a row holds the value this run works with,
// while a change from the options window waits in the row's slot. Switches in VT_SWITCH_OPTIONS
// get no such slot.
#define VT_RESTART_OPTIONS(X)                                                                                \
    X(Sound8Bit, "Sound8Bit", 0)                                                                             \
    X(ReverseSpeakers, "ReverseSpeakers", 0)                                                                 \
    X(UnicodeSpeech, "UnicodeSpeech", 0)                                                                     \
    X(MouseThread, "MouseThread", 1)                                                                         \
    X(PageFlip, "PageFlip", 1)                                                                               \
    X(GDIFullScreen, "GDIFullScreen", 0)                                                                     \
    X(Use565, "Use565", 0)                                                                                   \
    X(EnableMessenger, "EnableMessenger", 1)                                                                 \
    X(VTMessengerPing, "VTMessengerPing", 1)

// (variable, key, default, hue flag)
#define VT_COLOR_OPTIONS(X)                                                                                  \
    X(ChatColorInput, "ChatColorInput", 0x7BDE, 0)                                                           \
    X(ChatColorMenuOption, "ChatColorMenuOption", 0x7FE0, 0)                                                 \
    X(ChatColorName, "ChatColorName", 0x3DE0, 0)                                                             \
    X(ChatColorText, "ChatColorText", 0x7FE0, 0)                                                             \
    X(ChatColorMutedName, "ChatColorMutedName", 0x000F, 0)                                                   \
    X(ChatColorMutedText, "ChatColorMutedText", 0x001F, 0)                                                   \
    X(ChatColorOpsName, "ChatColorOpsName", 0x3C0F, 0)                                                       \
    X(ChatColorOpsText, "ChatColorOpsText", 0x7C1F, 0)                                                       \
    X(ChatColorSelfName, "ChatColorSelfName", 0x3DEF, 0)                                                     \
    X(ChatColorSelfText, "ChatColorSelfText", 0x7FFF, 0)                                                     \
    X(ChatColorSystemMessage, "ChatColorSystemMessage", 0x03E0, 0)                                           \
    X(ChatColorTextBackground, "ChatColorTextBackground", 0, 0)                                              \
    X(ChatColorInputBackground, "ChatColorInputBackground", 0, 0)                                            \
    X(ChatColorUserListBackground, "ChatColorUserListBackground", 0, 0)                                      \
    X(ChatColorConferenceMenuBackground, "ChatColorConferenceMenuBackground", 0x0C63, 0)                     \
    X(ChatColorCommandMenuBackground, "ChatColorCommandMenuBackground", 0x0C63, 0)                           \
    X(ChatColorDialogBackground, "ChatColorDialogBackground", 0, 0)                                          \
    X(ToolTipTextColor, "ToolTipTextColor", 0x7FFF, 0)                                                       \
    X(HighlightColorInnocent, "HighlightColorInnocent", 89, 1)                                               \
    X(HighlightColorFriend, "HighlightColorFriend", 63, 1)                                                   \
    X(HighlightColorCanAttack, "HighlightColorCanAttack", 946, 1)                                            \
    X(HighlightColorCriminal, "HighlightColorCriminal", 946, 1)                                              \
    X(HighlightColorEnemy, "HighlightColorEnemy", 144, 1)                                                    \
    X(HighlightColorMurderer, "HighlightColorMurderer", 34, 1)                                               \
    X(PopupHelpTextColor, "PopupHelpTextColor", 0x7FFF, 0)                                                   \
    X(PartyMessageColor, "PartyMessageColor", 144, 1)

// Rows become int32_t members, so X(SoundVol, "SoundVol", 255) gives int32_t SoundVol = 255;. A
// row has no column for a lowest or highest value, so nothing in the list bounds what may be
// stored, and a limit is a matter for the code that writes or uses the number. Assigning a member
// does not by itself reach another subsystem: SoundVol, MusicVol, CircleTransRadius and
// HouseCacheSize have matching calls in OptionServices for that. In the saved block these rows
// come after the colours and before the fonts.
#define VT_INT_OPTIONS(X)                                                                                    \
    X(SkillReportDiff, "SkillReportDiff", 10)                                                                \
    X(SoundVol, "SoundVol", 255)                                                                             \
    X(MusicVol, "MusicVol", 255)                                                                             \
    X(BarkTimeModifier, "BarkTimeModifier", 100)                                                             \
    X(CircleTransRadius, "CircleTransRadius", 64)                                                            \
    X(ToolTipPreDelay, "ToolTipPreDelay", 1000)                                                              \
    X(PopupHelpPreDelay, "PopupHelpPreDelay", 1000)                                                          \
    X(QuestionFlags, "QuestionFlags", 0)                                                                     \
    X(HouseCacheSize, "HouseCacheSize", 300)

// Font numbers are int32_t members made by the same macro as the integers, but this list puts them
// in a table of their own, reached through GetFontOption and SetFontOption. Moving a row to
// VT_INT_OPTIONS would still compile, since both lists have three columns, yet the font calls
// would no longer find its key and its line would move to the integer part of the saved block. As
// in the other lists, no // comment may stand between the rows: continued lines are joined before
// comments are removed, so it would swallow the rows after it.
#define VT_FONT_OPTIONS(X)                                                                                   \
    X(ChatFontNumber, "ChatFontNumber", 2)                                                                   \
    X(BarkFontNumber, "BarkFontNumber", 0)                                                                   \
    X(PopupHelpTextFont, "PopupHelpTextFont", 1)                                                             \
    X(ToolTipFont, "ToolTipFont", 1)

// Each row becomes a char array of CHOICE_LENGTH (512) bytes, so its default must be a string
// literal of at most 511 characters, which leaves room for the terminator; the bytes after
// "640x480" start as zeros. Code that stores a new text has to keep to the same limit. Some texts
// are also parsed: GameAreaSizeOf turns "800x600" into 800 x 600 and other texts into 640 x 480,
// and ItemPropsModeOf gives the mode an ItemPropsMode text begins with, or -1, so rewording a
// default can change what they make of it.
#define VT_CHOICE_OPTIONS(X)                                                                                 \
    X(FullScreenRes, "FullScreenRes", "640x480")                                                             \
    X(GamePlayWindowSize, "GamePlayWindowSize", "640x480")                                                   \
    X(Language, "Language", "English")                                                                       \
    X(ItemPropsMode, "ItemPropsMode", "Follow Mouse")

// Switches, numbers and colours that the configuration file sets but no option table lists.
#define VT_CONFIG_SWITCHES(X)                                                                                \
    X(FrameCounter, 0)                                                                                       \
    X(AutoLogIn, 0)                                                                                          \
    X(UseVerData, 1)                                                                                         \
    X(ShowTips, 1)                                                                                           \
    X(ChatAntiAlias, 0)                                                                                      \
    X(CensorFlesh, 0)                                                                                        \
    X(CensorBlood, 0)                                                                                        \
    X(ClientFirstLaunch, 1)                                                                                  \
    X(FilterWeather, 0)                                                                                      \
    X(AllowWindowResize, 1)                                                                                  \
    X(RuntimeDebugMsg, 0)

// Rows here have two columns and no key, so they need a two-parameter macro; one written for the
// three columns of a table does not fit them. State makes int32_t members of them: X(CacheSize,
// 25) gives int32_t CacheSize = 25;. Being in no table, they are out of reach of GetIntOption and
// SetIntOption, and code uses the member directly. To give one a place in the options window's
// lookups and the saved block, move its row to VT_INT_OPTIONS and add a key; a row left in both
// lists would declare the member twice.
#define VT_CONFIG_NUMBERS(X)                                                                                 \
    X(CacheSize, 25)                                                                                         \
    X(LastTip, 0)                                                                                            \
    X(CurrentVer, 0)                                                                                         \
    X(AltKeyModNum, 0)                                                                                       \
    X(ChatSpaceWidth, 0)                                                                                     \
    X(SpamLimit, 30)                                                                                         \
    X(ClientLogin, 0)                                                                                        \
    X(LastServerID, 0)                                                                                       \
    X(CombatHueColor, 0)                                                                                     \
    X(ProfileColor1, 0x0860)                                                                                 \
    X(ProfileColor2, 0x0860)                                                                                 \
    X(CensoredBloodColor, 0x03E0)
