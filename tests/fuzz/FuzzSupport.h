// What every fuzz target shares. The targets are built into one executable, fuzz_targets, and
// each is started by a link named after it, fuzz_NAME, which the build makes next to it: the
// library is linked once instead of once a target, and a target is still run, given its corpus
// and handed a crashing input again by its own name. A target is one source file, with its code in
// a namespace of its own (fuzz_NAME: the files are compiled in unity batches), that registers
//     const fuzz::Target target("NAME", TestOneInput, WriteSeeds[, Start]);
// and is listed with one vt_add_fuzz_target line in this folder's CMakeLists.txt. The input goes
// to the lowest-level function of the parser that takes bytes (or into a scratch file where the
// parser wants a path), and the target resets the module state it touches before each input.
//
// Run with VT_FUZZ_SEEDS=<folder>, a target first writes its seed inputs there (and ends with an
// error when it has none), then goes on as asked: scripts/fuzz.sh names the folder as a corpus of
// the same run, so a target starts one process, not one for its seeds and one to fuzz. The seeds
// come from the data kit and the test shard, so they follow the formats as they change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

using Bytes = std::vector<uint8_t>;

class Seeds {
public:
    explicit Seeds(std::string folder) : m_folder(std::move(folder)) {}
    void add(const std::string& name, const Bytes& bytes);
    void add(const std::string& name, std::string_view text);
    int count() const { return m_count; }

private:
    std::string m_folder;
    int m_count = 0;
};

// A folder of this process, removed at its end, with "install/" and "user/" below it (both
// ending in '/'). The user folder is the client's user folder and the install folder the file
// manager's installation folder from the start.
const std::string& ScratchFolder();
std::string InstallFolder();
std::string UserFolder();

void WriteFile(const std::string& path, const uint8_t* data, size_t size);
void WriteFile(const std::string& path, const Bytes& bytes);

// Fatal reports the parsers raised since the last call (a fuzz run counts them instead of ending).
int TakeFatalReports();

// Reads the front of an input as control fields; an exhausted input gives zeros.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
    // Up to n bytes from the current position.
    std::string_view take(size_t n);
    const uint8_t* rest() const { return m_data + m_at; }
    size_t remaining() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The demo installation, as the build wrote it, copied into the install folder (the process ends
// when it cannot be).
void CopyDemoInstallation();
// The demo installation copied into the install folder and opened, with hues, fonts, English texts
// and the gump manager started: what a target needs to make windows and labels.
void StartDemoGumps();
// StartDemoGumps, then the tile tables, the object manager and the map manager on a facet: what a
// target needs to put objects into the demo world and draw them.
void StartDemoWorld(int facet);

// One fuzz target, registered by one object at namespace scope. `start`, when given, is what the
// target needs before its first input; it runs once, from the fuzzer's initialisation (before the
// seeds are written), not from the first input: writing and opening the demo installation takes
// seconds, and on a loaded machine long enough to count as a hang of whatever input came first.
struct Target {
    using Input = int (*)(const uint8_t* data, size_t size);
    using SeedWriter = void (*)(Seeds& seeds);
    Target(const char* name, Input input, SeedWriter seeds, void (*start)() = nullptr);

    const char* name;
    Input input;
    SeedWriter seeds;
    void (*start)();
};

// The key an input byte types into a text entry: bytes below 16 stand for the editing keys, the
// others are typed as they are.
int KeyOf(uint8_t b);

// Little-endian appenders for seeds built in place.
void PutLE16(Bytes& out, uint16_t v);
void PutLE32(Bytes& out, uint32_t v);

} // namespace fuzz
