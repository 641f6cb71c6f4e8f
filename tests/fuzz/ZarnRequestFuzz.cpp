// The automation hook's remote calls against the whole table with live objects: a window, a
// server gump with an element, a container holding an item, and a byte buffer, made afresh for
// each input so that their handles are the same every time (seeds name them). The input is a run
// of calls: a position byte (over the table's rows and a few past it), a 16-bit little-endian
// request length and the request. Decoding must stay within the request, references must be
// checked, and a refusal must leave exactly 1, 1, 1.
#include "fuzz/FuzzSupport.h"

#include "core/PointerRegistry.h"
#include "core/XdrBuffer.h"
#include "datafiles/DefTables.h"
#include "gumps/GenericGump.h"
#include "gumps/Gump.h"
#include "gumps/GumpManager.h"
#include "testhook/ZarnHandles.h"
#include "testhook/ZarnRows.h"
#include "testhook/ZarnStubTable.h"
#include "world/ContainerObj.h"
#include "world/ObjectManager.h"

#include <vector>

namespace fuzz_zarn_request {

namespace {

constexpr int MAX_CALLS = 16;

// The handles of each input's objects, in the order they are made after a clear.
struct Live {
    uint32_t window, gump, element, container, item, buffer;
};

void Start()
{
    fuzz::StartDemoGumps();
    DefTables::Load();
    CObjectManager::startup();
}

// The first graphic the tile data make a container of.
int ContainerGraphic()
{
    for (int g = 1; g < 0x4000; ++g)
        if (CObjectManager::IsContainerGraphic(g))
            return g;
    return 0x0E75;
}

Live Make(CGump*& window, GenericGump*& gump, CDynamicObj*& container, CDynamicObj*& item)
{
    ZarnHandles::Clear();
    window = new CGump();
    CGumpManager::AddGump(window, nullptr);
    gump = new GenericGump(10, 10, "{ resizepic 0 0 2600 200 100 }{ button 20 20 247 248 1 0 5 }", {}, 0, 9);
    CGumpManager::AddGump(gump, nullptr);
    container = CObjectManager::CreateObject(0x40000010, ContainerGraphic(), 0);
    item = CObjectManager::CreateObject(0x40000011, 0x0EED, 0);
    if (container->IsContainer())
        CObj::AddToContainer(item, static_cast<CContainerObj*>(container), 5, 5, 0);
    Live live{};
    live.window = ZarnHandles::ForWindow(window);
    live.gump = ZarnHandles::ForWindow(gump);
    live.element = gump->elements.empty() ? 0 : ZarnHandles::ForElement(gump, gump->elements.back().get());
    live.container = ZarnHandles::ForObject(container);
    live.item = ZarnHandles::ForObject(item);
    live.buffer = ZarnHandles::NewBuffer(64);
    return live;
}

void Unmake(CDynamicObj* container, CDynamicObj* item)
{
    // A call may have moved, removed or closed any of them.
    if (PointerRegistry::state().IsValid(item))
        item->Release();
    if (PointerRegistry::state().IsValid(container))
        container->Release();
    CGumpManager::DeletePending();
    while (CGumpManager::Head())
        delete CGumpManager::Head();
    ZarnHandles::Clear();
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536)
        return 0;
    CGump* window = nullptr;
    GenericGump* gump = nullptr;
    CDynamicObj *container = nullptr, *item = nullptr;
    Make(window, gump, container, item);
    size_t at = 0;
    for (int calls = 0; calls < MAX_CALLS && at + 3 <= size; ++calls) {
        const int position = data[at];
        const size_t length = size_t(data[at + 1] | data[at + 2] << 8);
        at += 3;
        const size_t n = std::min(length, size - at);
        // The process's own end is not a finding.
        if (position == 15) {
            at += n;
            continue;
        }
        XdrBuffer buffer;
        buffer.Append(data + at, uint32_t(n));
        at += n;
        RunZarnStub(position, buffer);
        if (buffer.Size() < 12 || buffer.Data()[3] != 1 || buffer.Data()[7] != 1)
            __builtin_trap();
        const bool refused = buffer.Data()[11] == 1;
        if (refused && buffer.Size() != 12)
            __builtin_trap();
    }
    Unmake(container, item);
    if (fuzz::TakeFatalReports() != 0)
        __builtin_trap();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    CGump* window = nullptr;
    GenericGump* gump = nullptr;
    CDynamicObj *container = nullptr, *item = nullptr;
    const Live live = Make(window, gump, container, item);
    Unmake(container, item);
    auto call = [](fuzz::Bytes& out, int position, const std::vector<int32_t>& words) {
        XdrBuffer b;
        for (int32_t w : words)
            b.PutInt(w);
        out.push_back(uint8_t(position));
        out.push_back(uint8_t(b.Size()));
        out.push_back(uint8_t(b.Size() >> 8));
        out.insert(out.end(), b.Data(), b.Data() + b.Size());
    };
    fuzz::Bytes globals;
    call(globals, 20, {0, 0});
    call(globals, 62, {2, 0, 0, 0, 5, 2, 6});
    call(globals, 113, {0, 0, 2, 0x02000000});
    call(globals, 126, {1, 0, 1, 5, 0x68656c6c, 0x6f000000});
    seeds.add("zarn_globals", globals);
    fuzz::Bytes objects;
    call(objects, 45, {0, int32_t(live.item)});
    call(objects, 46, {0, int32_t(live.item)});
    call(objects, 49, {0, int32_t(live.container)});
    call(objects, 22, {1, int32_t(live.item)});
    call(objects, 21, {2, 0, int32_t(live.item)});
    call(objects, 40, {0, int32_t(live.item), 0, int32_t(live.container)});
    call(objects, 24, {0, int32_t(live.item)});
    call(objects, 45, {0, int32_t(live.item)});
    seeds.add("zarn_objects", objects);
    fuzz::Bytes windows;
    call(windows, 99, {2, 4, int32_t(live.window)});
    call(windows, 87, {0, int32_t(live.window), 0, 30, 0, 40});
    call(windows, 154, {0, int32_t(live.gump)});
    call(windows, 84, {0, int32_t(live.element)});
    call(windows, 85, {0, int32_t(live.element), 0, 1, 0, int32_t(live.gump)});
    call(windows, 127, {0, 0});
    call(windows, 92, {0, int32_t(live.window)});
    seeds.add("zarn_windows", windows);
    fuzz::Bytes buffers;
    call(buffers, 115, {0, 0, 0, int32_t(live.buffer), 0, 1, 0, 0, 0, 0, 0, 4});
    call(buffers, 116, {0, 0, 0, int32_t(live.buffer), 0, 1, 0, 2, 0, 0, 0, 7});
    call(buffers, 56, {0, 0, 0, int32_t(live.buffer)});
    call(buffers, 13, {2, 8, 0, 0, 8});
    call(buffers, 14, {0, 0, 0, int32_t(live.buffer)});
    seeds.add("zarn_buffers", buffers);
    seeds.add("zarn_cut", fuzz::Bytes{62, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    // Every row once, on an object of the kind it asks for and with arguments of its types, so
    // that each row's own work is reached from the start; sixteen rows to an input.
    auto objectWord = [&](uint32_t on) -> int32_t {
        if (on & (ON_OBJECT | ON_MOBILE | ON_CONTAINER | ON_PLAYER))
            return int32_t(on == ON_OBJECT ? live.item : live.container);
        if (on & ON_SERVER_GUMP)
            return int32_t(live.gump);
        if (on & (ON_ELEMENT | ON_TEXT_ELEMENT))
            return int32_t(live.element);
        if (on & (ON_WINDOW | ON_INPUT | ON_LIST_BOX))
            return int32_t(live.window);
        return 0;
    };
    fuzz::Bytes rows;
    int inInput = 0;
    for (int position = 0; position < int(ZARN_STUB_ROWS); ++position) {
        if (position == 15)
            continue;
        const ZarnRowDef& def = ZarnRowDefAt(size_t(position));
        const bool text = def.result == ZarnResult::Text;
        std::vector<int32_t> words = {text ? 1 : 0, objectWord(def.on)};
        for (ZarnArg arg : def.args) {
            switch (arg) {
            case ZarnArg::Text:
                words.insert(words.end(), {1, 0});
                break;
            case ZarnArg::Object:
            case ZarnArg::ObjectOrZero:
                words.insert(words.end(), {0, int32_t(live.item)});
                break;
            case ZarnArg::Window:
            case ZarnArg::WindowOrZero:
                words.insert(words.end(), {0, int32_t(live.window)});
                break;
            case ZarnArg::Buffer:
                words.insert(words.end(), {0, int32_t(live.buffer)});
                break;
            default:
                words.insert(words.end(), {0, 1});
                break;
            }
        }
        call(rows, position, words);
        if (++inInput == MAX_CALLS) {
            seeds.add("zarn_rows_" + std::to_string(position), rows);
            rows.clear();
            inInput = 0;
        }
    }
    if (!rows.empty())
        seeds.add("zarn_rows_end", rows);

    // Small inputs a ten-minute run found that reach paths the seeds above do not.
    const fuzz::Bytes found[] = {
        {0x08},
        {0x0f, 0x00, 0x00},
        {0x72, 0x00, 0x00},
        {0xff, 0x00, 0x60},
        {0x0f, 0x00, 0x00, 0x0f, 0x00, 0x00},
        {0x83, 0x00, 0x00, 0x83, 0x08, 0x08},
        {0x70, 0x61, 0x67, 0x65, 0x00, 0x00, 0x00},
        {0x50, 0x00, 0x00, 0x50, 0x00, 0x01, 0x00, 0x01},
        {0x01, 0x00, 0x00, 0x26, 0x8d, 0x00, 0x00, 0x00, 0x00, 0x01},
        {0x50, 0x00, 0x00, 0x50, 0x00, 0x00, 0x50, 0x00, 0x00, 0xf1},
        {0x01, 0x00, 0x00, 0x26, 0x00, 0x00, 0x26, 0x00, 0x00, 0x00, 0x01},
        {0x27, 0x08, 0x00, 0x00, 0x00, 0x5f, 0x00, 0x01, 0x00, 0x00, 0x05},
        {0x3a, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x7c, 0x08, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00},
        {0x90, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x01, 0x09, 0x09},
        {0x0f, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x0f, 0xf6, 0x00, 0x0f, 0xf6, 0x00},
        {0x50, 0x00, 0x00, 0x50, 0x00, 0x00, 0x50, 0x00, 0x00, 0x50, 0x00, 0x00, 0xf1},
        {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x6f, 0x04, 0xf3, 0x00},
        {0x2d, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80, 0x14, 0x27, 0x00, 0x00, 0x06},
        {0x63, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x21, 0x00, 0x04, 0x00, 0x00, 0x01},
        {0x73, 0x30, 0x00, 0x00, 0x00, 0x00, 0x30, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x63, 0x0c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x9a, 0x08, 0x00, 0x39, 0xca, 0x00, 0x00, 0x01, 0x06},
    };
    for (size_t i = 0; i < std::size(found); ++i)
        seeds.add("zarn_found_" + std::to_string(i), found[i]);
}

const fuzz::Target target("zarn_request", TestOneInput, WriteSeeds, Start);

} // namespace fuzz_zarn_request
