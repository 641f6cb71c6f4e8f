// "Multicache.dat" as the client reads it: whatever the text, every design kept has at least its
// house record and no more than a design message can name, the cache stays within its size, and
// what is saved reads back to the same designs.
#include "config/ConfigOptions.h"
#include "fuzz/FuzzSupport.h"
#include "world/MultiCache.h"

#include <cstdlib>
#include <string>

namespace fuzz_multi_cache {

int TestOneInput(const uint8_t* data, size_t size)
{
    Options::state().HouseCacheSize = 20;
    MultiCache::LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (MultiCache::Entries().size() > 20)
        std::abort();
    for (const auto& e : MultiCache::Entries())
        if (e->ComponentCount() < 1 || e->ComponentCount() > MultiCache::MAX_COMPONENTS)
            std::abort();
    const size_t kept = MultiCache::Entries().size();
    const std::string saved = MultiCache::SaveText();
    MultiCache::LoadText(saved);
    if (MultiCache::Entries().size() != kept)
        std::abort();
    MultiCache::Clear();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    seeds.add("two", std::string_view(" ver 5\n"
                                      "1073741833\t4\t2\t100\t200\t0\t3\n"
                                      "1\t0\t0\t0\t0\n"
                                      "201\t0\t1\t-2\t7\n"
                                      "1073741834\t1\t1\t10\t20\t5\n"
                                      "1\t0\t0\t0\t0\n"));
    seeds.add("old", std::string_view(" ver 4\n1\t1\t1\t0\t0\t0\t1\n1\t0\t0\t0\t0\n"));
    seeds.add("cut", std::string_view(" ver 5\n7\t1\t3\t0\t0\t0\t1\n1\t0\t0\t0\t0\n"));
}

const fuzz::Target target("multi_cache", TestOneInput, WriteSeeds);

} // namespace fuzz_multi_cache
