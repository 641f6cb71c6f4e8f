// "helpindx.dat" as the help pages read it: the index text, then every page built from what it
// gave (the index, each topic with its related topics, the recent topics) and a search for a word
// taken from the input.
#include "datakit/MessengerData.h"
#include "fuzz/FuzzSupport.h"
#include "messenger/ContextHelpManager.h"

#include <algorithm>
#include <string>

namespace fuzz_help_index {

namespace {

constexpr size_t TOPIC_LIMIT = 64;

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    ContextHelpManager::State& s = ContextHelpManager::state();
    s.index.clear();
    s.recent.clear();
    s.history.clear();
    s.results.clear();
    const std::string text(reinterpret_cast<const char*>(data), size);
    ContextHelpManager::ReadIndex(text);
    std::u16string page;
    ContextHelpManager::BuildIndexPage(page);
    size_t topics = 0;
    for (const auto& [id, topic] : s.index) {
        if (++topics > TOPIC_LIMIT)
            break;
        page.clear();
        ContextHelpManager::BuildTopicPage(id, page);
        page.clear();
        ContextHelpManager::BuildRelatedPage(id, page);
        ContextHelpManager::OpenPage(HELP_PAGE_TOPIC, id, {});
    }
    page.clear();
    ContextHelpManager::BuildRecentPage(page);
    // The first word of the text, as the player might type it.
    const size_t word = text.find_first_of(" \t\r\n");
    std::u16string query;
    for (char c : text.substr(0, std::min<size_t>(word, 40)))
        query.push_back(static_cast<unsigned char>(c));
    ContextHelpManager::Search(query);
    page.clear();
    ContextHelpManager::BuildSearchPage(page);
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("demo", datakit::HelpIndexText());
    seeds.add("long_line", "5\t1\t2\t3\t" + std::string(600, '7') + "\n6\t1\t2\t3\n7\t1\t2");
    seeds.add("unended", std::string("12\t3011000\t3011001\t3011002\t10"));
}

const fuzz::Target target("help_index", TestOneInput, WriteSeeds, fuzz::StartDemoGumps);

} // namespace fuzz_help_index
