/*
 * Loads the help index, keeps the page history and builds the HTML of each kind of help page. The
 * history stores what to show, not finished HTML: OpenPage puts a request at the front, and
 * BuildCurrentPage makes the page from it when it is wanted. A page can therefore be recorded
 * while no viewer is open and appear once one is. The same state holds the topics, recent ids,
 * search results and the viewer's pointer, and is driven by the viewer, the server's help messages
 * and links in HTML text.
 */
#include "messenger/ContextHelpManager.h"

#include "core/FileManager.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"
#include "gumps/GumpText.h"
#include "gumps/HTMLDocument.h"
#include "gumps/WorldInput.h"
#include "messenger/ContextHelp.h"
#include "messenger/Messenger.h"
#include "net/PacketReader.h"
#include "world/Obj.h"
#include "world/ObjectManager.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr uint32_t RELATED_LINK_TEXT = 3010007;
constexpr uint32_t NO_RESULT_TEXT = 3010011;

std::u16string Text(uint32_t id)
{
    return GumpLocalizedText(id, false);
}

std::u16string Number(uint32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Upper(std::u16string text)
{
    for (char16_t& c : text)
        c = UnicodeToUpperChar(c);
    return text;
}

std::u16string Lower(std::u16string text)
{
    for (char16_t& c : text)
        c = UnicodeToLowerChar(c);
    return text;
}

// The link is a question mark and the decimal id, the form ContextHelp::OnLink reads back.
std::u16string TopicLink(uint32_t id, const std::u16string& title)
{
    return u"<A HREF=\"?" + Number(id) + u"\">" + title + u"</A>";
}

// An index or related-topics row: a "[+]" link to the topic's related topics when it has any.
std::u16string ListRow(uint32_t id, const HelpTopic& topic)
{
    std::u16string row;
    if (!topic.related.empty())
        row = u"<A HREF=\"?RelatedTopics" + Number(id) + u"\">[+]</A> ";
    else
        row = u"   ";
    return row + TopicLink(id, Text(topic.titleId)) + u"<BR>";
}

// Null for an id the index does not define. Looking it up this way, rather than with the map's own
// brackets, adds no empty topic.
const HelpTopic* FindTopic(uint32_t id)
{
    const auto& index = ContextHelpManager::state().index;
    const auto it = index.find(id);
    return it == index.end() ? nullptr : &it->second;
}

// The leading decimal number of a field; the line break stays on the last field.
uint32_t FieldNumber(const std::string& field)
{
    return static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 10));
}

// Takes one line of tab-separated numbers: topic, title, keywords, body, then any related topics.
// A leading '#' skips the line; a leading '@' keeps the topic off the index page, though links and
// searches still reach it. "@12, 301, 302, 303, 7, 9" with tabs between defines unlisted topic 12
// with related topics 7 and 9.
void ReadIndexLine(std::string line)
{
    if (line.empty() || line[0] == '#')
        return;
    // The length is taken before the '@' is removed and includes the line break.
    if (line.size() > ContextHelpManager::MAX_LINE) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "Bad index data likely, discarding entry for index: %d",
                      std::atoi(line.c_str()));
        VTReport::warning("Context Help Manager : %s\n", detail);
        return;
    }
    const bool listed = line[0] != '@';
    if (!listed)
        line.erase(0, 1);
    std::vector<uint32_t> fields;
    size_t start = 0;
    while (true) {
        // Two tabs in a row make an empty field, which reads as 0, so the later fields keep their
        // places.
        const size_t tab = line.find('\t', start);
        fields.push_back(
            FieldNumber(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    if (fields.size() < 4)
        return;
    auto& index = ContextHelpManager::state().index;
    // All four ids must be non-zero to define a topic, and a second definition replaces the first
    // along with its related list. If one is 0 but the topic already exists, the line only adds
    // related ids: 12, 0, 0, 0, 15 adds 15 to topic 12.
    if (fields[0] && fields[1] && fields[2] && fields[3]) {
        HelpTopic& topic = index[fields[0]];
        topic.titleId = fields[1];
        topic.keywordId = fields[2];
        topic.bodyId = fields[3];
        topic.listed = listed;
        topic.related.clear();
    }
    // A line that defined no topic makes none: its related ids go nowhere.
    const auto it = index.find(fields[0]);
    if (it != index.end())
        it->second.related.insert(it->second.related.end(), fields.begin() + 4, fields.end());
}

} // namespace

ContextHelpManager::State& ContextHelpManager::state()
{
    static State s;
    return s;
}

void ContextHelpManager::startup()
{
    InstallLinkServices();
    LoadIndex();
    // The index page goes into the history first, so there is a current page before any topic is
    // opened.
    OpenPage(HELP_PAGE_INDEX, 0, {});
}

void ContextHelpManager::LoadIndex()
{
    std::vector<uint8_t> bytes;
    // Without the file the topics stay as they were and startup goes on.
    if (!FileManager::load("helpindx.dat", bytes)) {
        VTReport::warning("Context Help Manager : Couldn't open help index file\n");
        return;
    }
    ReadIndex(std::string(bytes.begin(), bytes.end()));
}

// Topics are added to those already held; nothing is cleared first. Each line keeps its break, and
// a last line without one is read as well.
void ContextHelpManager::ReadIndex(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string::npos ? text.size() : lf + 1;
        std::string line = text.substr(start, end - start);
        // The index is a text file: a CR LF break is one line break, and counts as one character
        // towards the length limit.
        if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
            line.erase(line.size() - 2, 1);
        ReadIndexLine(std::move(line));
        start = end;
    }
}

// Records the page as the current one but neither builds nor shows it; callers follow with
// BuildCurrentPage.
void ContextHelpManager::OpenPage(int32_t kind, uint32_t topicId, const std::u16string& text)
{
    State& s = state();
    if (kind == HELP_PAGE_TOPIC) {
        // A topic appears once in the recent list and moves to the front when opened again: 5, 7,
        // 9 becomes 9, 5, 7 after opening 9. The oldest is dropped before the new one goes in, so
        // the list stays within MAX_RECENT.
        std::erase(s.recent, topicId);
        if (s.recent.size() > MAX_RECENT - 1)
            s.recent.pop_back();
        s.recent.push_front(topicId);
    }
    // The history has its own limit, kept the same way, but repeated pages stay in it.
    if (s.history.size() > MAX_HISTORY - 1)
        s.history.pop_back();
    s.history.push_front(HelpPage{kind, topicId, text});
}

// Returns 0 only for topic 0, otherwise 1, even when no window could be shown. In that case the
// menu bar hint is switched on, and the topic is already current, so ContextHelp::Open will show
// it.
int ContextHelpManager::ShowTopic(uint32_t topicId, bool open)
{
    if (topicId == 0)
        return 0;
    State& s = state();
    OpenPage(HELP_PAGE_TOPIC, topicId, {});
    std::u16string page;
    BuildCurrentPage(page);
    if (!s.window) {
        if (open)
            s.window = new ContextHelp();
        if (!s.window) {
            Services().setMenuBarHint(true);
            return 1;
        }
    }
    // A topic the index lacks builds an empty page; an open viewer then keeps its text but still
    // comes to the front.
    if (!page.empty())
        s.window->SetPageText(page);
    s.window->ClampToScreen();
    s.window->BringToFront(false);
    return 1;
}

void ContextHelpManager::GoBack(std::u16string& out)
{
    State& s = state();
    out.clear();
    // The front entry is the page being left, so it is dropped and the one behind it built. With
    // topic 5 in front of the index page, the result is the index. The last entry is never
    // removed; from there the index page is built instead.
    if (s.history.size() > 1) {
        s.history.pop_front();
        BuildPage(s.history.front(), out);
    } else {
        BuildIndexPage(out);
    }
}

void ContextHelpManager::BuildCurrentPage(std::u16string& out)
{
    out.clear();
    const State& s = state();
    if (s.history.empty())
        BuildIndexPage(out);
    else
        BuildPage(s.history.front(), out);
}

void ContextHelpManager::BuildPage(const HelpPage& page, std::u16string& out)
{
    out.clear();
    switch (page.kind) {
    case HELP_PAGE_INDEX:
        BuildIndexPage(out);
        break;
    case HELP_PAGE_TOPIC:
        BuildTopicPage(page.topicId, out);
        break;
    case HELP_PAGE_RELATED:
        BuildRelatedPage(page.topicId, out);
        break;
    case HELP_PAGE_SEARCH:
        // The search runs again each time its page is built, so going back to it does not depend
        // on older results. An empty query leaves the output empty, which the viewer takes as a
        // sign to keep its page.
        if (!page.text.empty()) {
            Search(page.text);
            BuildSearchPage(out);
        }
        break;
    default:
        break;
    }
}

void ContextHelpManager::BuildIndexPage(std::u16string& out)
{
    out.clear();
    for (const auto& [id, topic] : state().index)
        if (topic.listed)
            out += ListRow(id, topic);
}

void ContextHelpManager::BuildTopicPage(uint32_t topicId, std::u16string& out)
{
    out.clear();
    const HelpTopic* topic = FindTopic(topicId);
    // The output stays empty for an unknown topic, which is what ShowTopic tests.
    if (!topic)
        return;
    out = u"<U>" + Upper(Text(topic->titleId)) + u"</U>";
    if (!topic->related.empty())
        out += u" <A HREF=\"?RelatedTopics" + Number(topicId) + u"\">" + Text(RELATED_LINK_TEXT) + u"</A>";
    out += u"<BR>" + Text(topic->bodyId);
}

void ContextHelpManager::BuildRelatedPage(uint32_t topicId, std::u16string& out)
{
    out.clear();
    const HelpTopic* topic = FindTopic(topicId);
    if (!topic)
        return;
    out = TopicLink(topicId, Upper(Text(topic->titleId))) + u"<BR>";
    // Related ids that no index line defines are passed over rather than made into empty topics.
    for (uint32_t id : topic->related)
        if (const HelpTopic* related = FindTopic(id))
            out += ListRow(id, *related);
}

void ContextHelpManager::BuildRecentPage(std::u16string& out)
{
    out.clear();
    for (uint32_t id : state().recent)
        if (const HelpTopic* topic = FindTopic(id))
            out += TopicLink(id, Text(topic->titleId)) + u"<BR>";
}

// Reads the shared results, so Search must have run for the wanted query just before.
void ContextHelpManager::BuildSearchPage(std::u16string& out)
{
    out.clear();
    const State& s = state();
    if (s.results.empty()) {
        out = Text(NO_RESULT_TEXT);
        return;
    }
    for (uint32_t id : s.results)
        if (const HelpTopic* topic = FindTopic(id))
            out += TopicLink(id, Text(topic->titleId)) + u"<BR>";
}

// A topic matches if any one word occurs in its title, keywords or body, regardless of case and
// also inside longer words: "art" finds "start". Topics come in order of the first query word they
// match, so "sword shield" lists those with "sword" before those with only "shield". Returns the
// number of topics found.
int ContextHelpManager::Search(const std::u16string& query)
{
    State& s = state();
    s.results.clear();
    const std::u16string lowered = Lower(query);
    int added = 0;
    size_t start = 0;
    while (start < lowered.size()) {
        // With no separator left the search gives npos, which is cut to the text's length; start
        // then passes the end and the loop stops.
        const size_t end = std::min(lowered.find_first_of(u" \t", start), lowered.size());
        const std::u16string word = lowered.substr(start, end - start);
        start = end + 1;
        // Repeated spaces make empty words. They must be skipped, as an empty word would be found
        // in every topic.
        if (word.empty())
            continue;
        for (const auto& [id, topic] : s.index) {
            const bool match = Lower(Text(topic.titleId)).find(word) != std::u16string::npos ||
                               Lower(Text(topic.keywordId)).find(word) != std::u16string::npos ||
                               Lower(Text(topic.bodyId)).find(word) != std::u16string::npos;
            // A topic that matched an earlier word is not added again.
            if (match && std::find(s.results.begin(), s.results.end(), id) == s.results.end()) {
                s.results.push_back(id);
                ++added;
            }
        }
    }
    return added;
}

void ContextHelpManager::HandleHelpCommand(PacketReader& reader)
{
    // Fields past the message's end read as 0.
    uint8_t command = 0;
    reader.GetByte(command);
    // Commands 3 to 5 act on this window and do nothing when it is null; command 1 can open one
    // through ShowTopic.
    ContextHelp* window = state().window;
    switch (command) {
    case 1: {
        uint32_t topic = 0;
        uint8_t open = 0;
        reader.GetLong(topic);
        reader.GetByte(open);
        ShowTopic(topic, open != 0);
        break;
    }
    case 2:
        ClearMenuBarHint();
        break;
    case 3: {
        uint8_t place = 0;
        reader.GetByte(place);
        if (!window)
            break;
        // Places run from left to right and top to bottom in a 3 x 3 grid. Place 6 is column 2,
        // row 1: in an 800 x 600 area the window goes to 400, 150. Any other value leaves the
        // position but still brings the window to the front.
        if (place >= 1 && place <= 9) {
            const int column = (place - 1) % 3, row = (place - 1) / 3;
            const int w = Services().gameAreaWidth(), h = Services().gameAreaHeight();
            window->x = column == 0 ? 0 : column == 1 ? (w - ContextHelp::WIDTH) / 2 : w - ContextHelp::WIDTH;
            window->y = row == 0 ? 0 : row == 1 ? (h - ContextHelp::HEIGHT) / 2 : h - ContextHelp::HEIGHT;
        }
        window->ClampToScreen();
        window->BringToFront(false);
        break;
    }
    case 4: {
        // This setting and the next belong to the window, so a newly opened viewer starts out
        // movable and can be closed with the right button.
        uint8_t locked = 0;
        reader.GetByte(locked);
        if (window)
            window->movable = locked == 0;
        break;
    }
    case 5: {
        uint8_t keep = 0;
        reader.GetByte(keep);
        if (window)
            window->keepOpen = keep != 0;
        break;
    }
    default:
        break;
    }
}

void ContextHelpManager::HandleHelpMessage(const uint8_t* message, uint32_t length, uint32_t offset)
{
    PacketReader reader(message, length);
    // The offset counts from the start of the message, while the reader already stands behind the
    // header, so only the difference is skipped: header 3 and offset 5 skip 2 bytes. A smaller
    // offset is refused first, as the unsigned subtraction would wrap round to a huge skip.
    if (offset < reader.HeaderSize() || !reader.Skip(offset - reader.HeaderSize()))
        return;
    HandleHelpCommand(reader);
}

void ContextHelpManager::ClearMenuBarHint()
{
    Services().setMenuBarHint(false);
}

namespace {

// Link clicks in any HTML text reach the help pages and the messenger through these.
class MessengerLinkServices : public HTMLLinkServices {
public:
    void ShowHelpTopic(int topic, bool force) override
    {
        // The force flag decides whether a closed viewer is opened or only the hint is switched
        // on.
        ContextHelpManager::ShowTopic(static_cast<uint32_t>(topic), force);
    }
    bool HelpLink(const std::u16string& address) override
    {
        ContextHelp* window = ContextHelp::Find();
        // False tells the caller that no viewer was there to take the link.
        if (!window)
            return false;
        window->OnLink(address);
        return true;
    }
    void MessengerSendWideText(int command, const std::u16string& text) override
    {
        ::MessengerSendWideText(command, text);
    }
    // A staff member answering a target from the page text picks the call's customer.
    bool AnswerTargetWithPageCustomer() override
    {
        const uint32_t customer = ContextHelpManager::Services().pageCustomerSerial();
        // Serial 0 means no customer and is not looked up. The target is answered only if the
        // object exists in the world and a target is being asked for; otherwise false is returned
        // and nothing changes.
        CDynamicObj* obj = customer != 0 ? CObjectManager::GetObjBySerial(customer) : nullptr;
        WorldInputServices& input = worldinput::Services();
        if (!obj || !input.targeting())
            return false;
        input.answerTarget(obj);
        return true;
    }
};

} // namespace

void ContextHelpManager::InstallLinkServices()
{
    // Static, so the pointer handed over stays valid after this function returns.
    static MessengerLinkServices links;
    InstallHTMLLinkServices(&links);
}
