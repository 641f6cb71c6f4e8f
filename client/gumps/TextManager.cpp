/*
 * Takes each journal line through three steps in order: an entry in the list, a line in the
 * journal file if one is wanted, and a call to every registered view. All of it shares one State
 * object. The suppressed flag is tested by the two AddJournalEntry forms alone; the Store and Save
 * steps run regardless. System messages and 8-bit speech don't touch the list here: they are
 * handed on as a label or as widened Unicode speech.
 */
#include "gumps/TextManager.h"

#include "config/ConfigOptions.h"
#include "core/FileManager.h"
#include "core/VTReport.h"
#include "gumps/BarkGump.h"
#include "gumps/UnicodeSpeech.h"
#include "render/FontManager.h"
#include "render/UnicodeFont.h"

#include <algorithm>
#include <vector>

struct TextManager::State {
    std::list<JournalEntry> journal;
    bool suppressed = false;
    // Hues whose lines are stored with hue 0; empty in this client.
    std::vector<int32_t> filteredHues;
    std::vector<JournalView*> views;
    FILE* file = nullptr;
};

// Built on the first call, so it is ready whatever order the program's static objects start in.
TextManager::State& TextManager::state()
{
    static State s;
    return s;
}

void TextManager::startup()
{
    VTReport::print("TextManager::startup: begin.\n");
    state().journal.clear();
    CBarkGump::SetNamePrefix(BARK_PREFIX_NONE, "");
    InstallBarkLabels();
}

void TextManager::shutdown()
{
    State& s = state();
    s.journal.clear();
    CloseJournalFile();
    UninstallBarkLabels();
}

void TextManager::SetJournalSuppressed(bool on)
{
    state().suppressed = on;
}

bool TextManager::JournalSuppressed()
{
    return state().suppressed;
}

const std::list<JournalEntry>& TextManager::Journal()
{
    return state().journal;
}

// Null and already registered views are ignored, so a view hears of each new line once.
void TextManager::AddView(JournalView* view)
{
    if (view && std::find(state().views.begin(), state().views.end(), view) == state().views.end())
        state().views.push_back(view);
}

void TextManager::RemoveView(JournalView* view)
{
    auto& v = state().views;
    v.erase(std::remove(v.begin(), v.end(), view), v.end());
}

// Makes room before adding: with 100 entries held, the oldest goes and the count is 100 again
// afterwards. Views keep plain pointers to their top entry; since this is a std::list, adding or
// dropping one entry leaves the addresses of the others valid.
void TextManager::Append(JournalEntry entry)
{
    State& s = state();
    if (std::find(s.filteredHues.begin(), s.filteredHues.end(), entry.hue) != s.filteredHues.end())
        entry.hue = 0;
    if (s.journal.size() >= MAX_JOURNAL) {
        // A view whose top line is about to be freed must move to the next one before pop_front,
        // or it would hold a dangling pointer.
        const JournalEntry* oldest = &s.journal.front();
        const JournalEntry* second = s.journal.size() > 1 ? &*std::next(s.journal.begin()) : nullptr;
        for (JournalView* view : s.views)
            if (view->TopLine() == oldest)
                view->SetTopLine(second);
        s.journal.pop_front();
    }
    s.journal.push_back(std::move(entry));
}

void TextManager::StoreJournalLine(const std::string& text, int32_t hue, int32_t extra)
{
    JournalEntry e;
    e.text = text;
    e.hue = hue;
    e.extra = extra;
    int ascent = 0;
    // The size is measured once, here, and kept with the entry.
    render::FontManager::CalcInfo(JOURNAL_FONT, text.c_str(), &e.width, &e.height, &ascent);
    Append(std::move(e));
}

void TextManager::StoreJournalLineUnicode(const std::u16string& text, int32_t hue, int32_t extra)
{
    JournalEntry e;
    e.unicodeText = text;
    e.unicode = true;
    e.hue = hue;
    e.extra = extra;
    int third = 0;
    render::UnicodeCalcInfo(text.c_str(), &e.width, &e.height, &third);
    Append(std::move(e));
}

void TextManager::RefreshViews()
{
    // A view may close itself while it repaints; walk a copy.
    const std::vector<JournalView*> views = state().views;
    // Each view is looked up again in the live list, because an earlier view's JournalChanged may
    // have removed it since the copy was made.
    for (JournalView* view : views)
        if (std::find(state().views.begin(), state().views.end(), view) != state().views.end())
            view->JournalChanged();
}

void TextManager::AddJournalEntry(const std::u16string& text, int32_t hue)
{
    if (state().suppressed)
        return;
    // The entry must be in the list before the views are told, or they would lay themselves out
    // without it.
    StoreJournalLineUnicode(text, hue, 0);
    SaveJournalLineUnicode(text);
    RefreshViews();
}

void TextManager::AddJournalEntryAscii(const std::string& text, int32_t hue)
{
    if (state().suppressed)
        return;
    StoreJournalLine(text, hue, 0);
    SaveJournalLine(text);
    RefreshViews();
}

// --- the journal file --------------------------------------------------------------------------

FILE* TextManager::JournalFile()
{
    State& s = state();
    const Options::State& o = Options::state();
    // Checked for every line, so switching the option off stops the writing even while the file is
    // still open. A failed open leaves the pointer null, and the next line tries again.
    if (!o.SaveJournal || o.JournalSaveFile.empty())
        return nullptr;
    // The player's own setting names the file: a folder of its own, or the user folder (the
    // working folder) for a bare name. Opened for appending: what the file holds is never cut.
    if (!s.file)
        s.file = FileManager::openAbsolute(o.JournalSaveFile.c_str(), "a+b");
    return s.file;
}

void TextManager::CloseJournalFile()
{
    if (state().file) {
        FileManager::close(state().file);
        // Null marks the file as closed: a second close does nothing and the next line to be saved
        // reopens it.
        state().file = nullptr;
    }
}

void TextManager::SaveJournalLine(const std::string& text)
{
    FILE* f = JournalFile();
    if (!f)
        return;
    // In a Unicode file the widened text goes through the other form, which adds the line end and
    // flushes. The cast to unsigned char keeps byte 0xE9 as 0x00E9 where a signed char would give
    // 0xFFE9.
    if (Options::state().JournalSaveUnicode) {
        std::u16string wide(text.size(), u'\0');
        for (size_t i = 0; i < text.size(); ++i)
            wide[i] = static_cast<unsigned char>(text[i]);
        SaveJournalLineUnicode(wide);
        return;
    }
    std::string line = text.substr(0, text.find('\0'));
    line += '\n';
    FileManager::write(line.data(), 1, line.size(), f);
    std::fflush(f);
}

void TextManager::SaveJournalLineUnicode(const std::u16string& text)
{
    FILE* f = JournalFile();
    if (!f)
        return;
    // Without a NUL, find returns npos and substr takes the whole text.
    const std::u16string units = text.substr(0, text.find(u'\0'));
    std::vector<uint8_t> bytes;
    if (Options::state().JournalSaveUnicode) {
        bytes.reserve(units.size() * 2 + 4);
        for (char16_t u : units) {
            // Low byte first: 0x0041 is written as 41 00.
            bytes.push_back(static_cast<uint8_t>(u & 0xFF));
            bytes.push_back(static_cast<uint8_t>(u >> 8));
        }
        // The line end is two more 16-bit units, 0x000A and then 0x000D, which are the 4 extra
        // bytes reserved above.
        for (uint8_t b : {0x0A, 0x00, 0x0D, 0x00})
            bytes.push_back(b);
    } else {
        // Units of 128 and above are left out, not replaced, so a five-unit word with one accented
        // letter is saved as four bytes.
        for (char16_t u : units)
            if (u < 128)
                bytes.push_back(static_cast<uint8_t>(u));
        bytes.push_back('\n');
    }
    FileManager::write(bytes.data(), 1, bytes.size(), f);
    std::fflush(f);
}

// --- system messages and 8-bit speech ------------------------------------------------------------

CBarkGump* TextManager::SystemMessage(int hue, int font, const char* text)
{
    if (!text || !render::FontManager::FontExists(font))
        return nullptr;
    // The name prefix is set for the class as a whole, so it is cleared first; one set for an
    // earlier label could otherwise apply to this message.
    CBarkGump::SetNamePrefix(BARK_PREFIX_NONE, "");
    return CBarkGump::Create(nullptr, text, hue, font, nullptr, false);
}

namespace {

// Widens up to the first NUL, so the length of the result is the number of characters really sent.
std::u16string JournalWiden(const std::string& text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char c : text) {
        if (c == '\0')
            break;
        wide.push_back(static_cast<unsigned char>(c));
    }
    return wide;
}

} // namespace

void SendSpeechAscii(const std::string& text, int mode)
{
    SendUnicodeSpeech(JournalWiden(text), mode);
}

void QueueOrSendSpeechAscii(const std::string& text, int mode)
{
    if (Speech().CanSpeak()) {
        SendSpeechAscii(text, mode);
        // The limiter is charged with the widened length, 5 for "hello". Queued text is not
        // counted here.
        Speech().AddSpeechCount(static_cast<int>(JournalWiden(text).size()));
    } else {
        Speech().ShowSpamNotice();
        Speech().QueueSpeech(text, mode);
    }
}
