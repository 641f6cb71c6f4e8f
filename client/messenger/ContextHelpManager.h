// The help system's pages: the topic index read from "helpindx.dat", and the HTML pages built from
// it (the index of listed topics, a topic, its related topics, the recently shown topics and
// search results), with the history behind "back" and the list of recent topics. It opens or
// updates the help window (ContextHelp.h).
#pragma once

#include "core/KeptPtr.h"
#include "core/ServiceSlot.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class ContextHelp;
class PacketReader;

struct HelpTopic {
    uint32_t titleId = 0;
    // Searched, never shown.
    uint32_t keywordId = 0;
    uint32_t bodyId = 0;
    // Shown on the index page.
    bool listed = true;
    std::vector<uint32_t> related;
};

enum HelpPageKind : int32_t {
    HELP_PAGE_INDEX = 0,
    HELP_PAGE_TOPIC = 1,
    HELP_PAGE_RELATED = 2,
    HELP_PAGE_SEARCH = 3,
    HELP_PAGE_NONE = 4,
};

struct HelpPage {
    int32_t kind = HELP_PAGE_NONE;
    uint32_t topicId = 0;
    // The query of a search page.
    std::u16string text;
};

// What the help pages need of the menu bar and the screen. The shell installs its own; the
// defaults know no menu bar and a 640 x 480 game area.
class ContextHelpServices {
public:
    virtual ~ContextHelpServices() = default;
    // The menu bar's help button shows that a topic waits to be read.
    virtual void setMenuBarHint(bool /*on*/) = 0;
    virtual int gameAreaWidth() = 0;
    virtual int gameAreaHeight() = 0;
    // The customer of the staff page call being worked on; 0 for none.
    virtual uint32_t pageCustomerSerial() = 0;
};

// What answers while nothing else is installed: tools, tests and fuzz targets.
class NullContextHelpServices : public ContextHelpServices {
public:
    void setMenuBarHint(bool /*on*/) override {}
    int gameAreaWidth() override { return 640; }
    int gameAreaHeight() override { return 480; }
    uint32_t pageCustomerSerial() override { return 0; }
};

class ContextHelpManager {
public:
    static constexpr size_t MAX_RECENT = 16;
    static constexpr size_t MAX_HISTORY = 31;
    // Index lines longer than this (line break counted) are dropped.
    static constexpr size_t MAX_LINE = 510;

    struct State {
        std::map<uint32_t, HelpTopic> index;
        std::deque<uint32_t> recent;
        std::deque<HelpPage> history;
        std::vector<uint32_t> results;
        KeptPtr<ContextHelp> window;
        ServiceSlot<ContextHelpServices, NullContextHelpServices> services;
    };
    static State& state();
    static ContextHelpServices& Services() { return state().services.get(); }
    static void SetServices(ContextHelpServices* services) { state().services.install(services); }

    static void startup();
    static void LoadIndex();
    // The index file's text; every line as the file reader sees it.
    static void ReadIndex(const std::string& text);

    // Returns 0 for topic 0, else 1. Without a window and `open` false only the hint is set.
    static int ShowTopic(uint32_t topicId, bool open);
    static void OpenPage(int32_t kind, uint32_t topicId, const std::u16string& text);
    static void GoBack(std::u16string& out);
    static void BuildCurrentPage(std::u16string& out);
    static void BuildPage(const HelpPage& page, std::u16string& out);
    static void BuildIndexPage(std::u16string& out);
    static void BuildTopicPage(uint32_t topicId, std::u16string& out);
    static void BuildRelatedPage(uint32_t topicId, std::u16string& out);
    static void BuildRecentPage(std::u16string& out);
    static void BuildSearchPage(std::u16string& out);
    // The number of topics added to the results.
    static int Search(const std::u16string& query);
    // 0xBF 0x17, the reader after the sub-command.
    static void HandleHelpCommand(PacketReader& reader);
    static void ClearMenuBarHint();
    // The 0xBF 0x17 message as the extended-command dispatcher passes it on: the whole message and
    // the offset after the sub-command.
    static void HandleHelpMessage(const uint8_t* message, uint32_t length, uint32_t offset);
    // Help and messenger links of every HTML text come here.
    static void InstallLinkServices();
};
