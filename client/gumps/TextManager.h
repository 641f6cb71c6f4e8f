// TextManager: the text the player sees scroll by. It keeps the journal (the last 100 lines of
// speech and system text), appends every journal line to the journal file while the player has
// asked for one, refreshes the views that show the journal, shows system messages as ownerless
// speech labels, and offers the 8-bit speech senders (one of them through the spam limiter).
//
// The journal file is the one "JournalSaveFile" names, the player's own setting: a path as it
// stands, a bare name in the user folder (the working folder). It is opened for appending on the
// first line and kept open, so a failure never truncates what it holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <list>
#include <string>

class CBarkGump;

struct JournalEntry {
    std::string text;           // 8-bit lines
    std::u16string unicodeText; // UTF-16 lines
    int32_t hue = 0;
    int32_t width = 0; // measured with bitmap font 9 (8-bit) or the current Unicode font
    int32_t height = 0;
    bool unicode = false;
    int32_t extra = 0;
};

// A window that shows the journal from a top line on (the journal windows, the mahjong table's
// text pane). Views register while they exist.
class JournalView {
public:
    virtual ~JournalView() = default;
    // The entry shown first, or null before the view was laid out.
    virtual const JournalEntry* TopLine() = 0;
    virtual void SetTopLine(const JournalEntry* entry) = 0;
    // A line was added: lay out from the newest line when there is no top line yet, place the
    // thumb and repaint.
    virtual void JournalChanged() = 0;
};

class TextManager {
public:
    static constexpr size_t MAX_JOURNAL = 100;
    static constexpr int JOURNAL_FONT = 9;

    static void startup();
    // Frees the journal and closes the journal file.
    static void shutdown();

    static void AddJournalEntry(const std::u16string& text, int32_t hue);
    static void AddJournalEntryAscii(const std::string& text, int32_t hue);
    // The list step alone (no file, no view refresh).
    static void StoreJournalLine(const std::string& text, int32_t hue, int32_t extra);
    static void StoreJournalLineUnicode(const std::u16string& text, int32_t hue, int32_t extra);
    // The file step alone.
    static void SaveJournalLine(const std::string& text);
    static void SaveJournalLineUnicode(const std::u16string& text);

    // While set, new lines are not journaled (labels of an object that came back are shown again).
    static void SetJournalSuppressed(bool on);
    static bool JournalSuppressed();

    static const std::list<JournalEntry>& Journal();
    static void AddView(JournalView* view);
    static void RemoveView(JournalView* view);

    // A system line at the bottom of the game area (an ownerless label, journaled); null when the
    // bitmap font does not exist.
    static CBarkGump* SystemMessage(int hue, int font, const char* text);

    // Closes the journal file (the next line opens it again); tests use it to read the file.
    static void CloseJournalFile();

private:
    struct State;
    static State& state();
    static void Append(JournalEntry entry);
    static void RefreshViews();
    static FILE* JournalFile();
};

// 8-bit speech: the text widened (zero extension) and sent as Unicode speech in the mode; the
// first form goes out at once, the second through the spam limiter.
void SendSpeechAscii(const std::string& text, int mode);
void QueueOrSendSpeechAscii(const std::string& text, int mode);
