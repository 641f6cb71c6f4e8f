// The IFF reader walking a whole image: every FORM entered and left, every chunk read as texts
// or 32-bit values (chosen by its tag) and left with or without the unread-data check.
#include "fuzz/FuzzSupport.h"
#include "iff/Iff.h"

namespace fuzz_iff {

namespace {

// Drives the reader through an image by the image's own structure, and builds small images as
// seeds. Walk handles one level, calling itself for a FORM and handing a chunk's contents to
// WalkChunk. All of them move the read position of one Iff object, so each enter has to be matched
// by an exit before the next sibling is looked at. A refused enter or exit ends that level at
// once.
void WalkChunk(Iff& iff, IffTag tag)
{
    char text[16];
    while (iff.charsLeft() > 0) {
        const size_t before = iff.getPosition();
        if (tag & 1)
            iff.readString(text, sizeof text);
        else
            iff.readInt32((tag & 2) != 0);
        // A read that does not advance would otherwise repeat forever, as charsLeft() would stay
        // above zero.
        if (iff.getPosition() == before)
            break;
    }
}

void Walk(Iff& iff, size_t size, int depth)
{
    // The top level has no enclosing FORM to ask for its end, so it compares the position with the
    // image size instead.
    while (depth == 0 ? iff.getPosition() < size : !iff.atEndOfForm()) {
        if (iff.isForm()) {
            if (!iff.enterForm())
                return;
            Walk(iff, size, depth + 1);
            if (!iff.exitForm())
                return;
            continue;
        }
        const IffTag tag = iff.getCurrentTag();
        if (!iff.isChunk(tag) || !iff.enterChunk(tag))
            return;
        WalkChunk(iff, tag);
        // A tag ending in 'D' (0x44) has bit 4 set and asks for the check; 'A' (0x41) and 'B'
        // (0x42) do not.
        if (!iff.exitChunk(tag, (tag & 4) != 0))
            return;
    }
}

void PutBE32(fuzz::Bytes& b, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<uint8_t>(v >> shift));
}

fuzz::Bytes Chunk(const char* tag, const fuzz::Bytes& data)
{
    fuzz::Bytes b(tag, tag + 4);
    PutBE32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    // The pad byte keeps the next chunk on an even offset and is not counted in the size: 3 data
    // bytes give size 3 and 12 bytes in all.
    if (data.size() & 1)
        b.push_back(0);
    return b;
}

fuzz::Bytes Form(const char* type, const std::vector<fuzz::Bytes>& children)
{
    // The type is part of the body, so the FORM size counts its 4 bytes along with the children.
    fuzz::Bytes body(type, type + 4);
    for (const auto& c : children)
        body.insert(body.end(), c.begin(), c.end());
    fuzz::Bytes b{'F', 'O', 'R', 'M'};
    PutBE32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

} // namespace

int TestOneInput(const uint8_t* data, size_t size)
{
    Iff iff(data, size);
    iff.setFileName("fuzz.iff");
    Walk(iff, size, 0);
    // Reports are taken and dropped, so a malformed image does not fail the run.
    fuzz::TakeFatalReports();
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    const fuzz::Bytes text{'e', 'n', 'g', 0, 'a', 'b', 'c', 0};
    const fuzz::Bytes numbers{0, 0, 0, 7, 0, 0, 1, 0};
    // Tags ending in 'A' (odd) hold texts, in 'B' or 'D' numbers.
    seeds.add("nested", Form("DATA", {Form("LANG", {Chunk("CODA", text), Chunk("NUMB", numbers)}),
                                      Chunk("TAIL", {1, 2, 3})}));
    seeds.add("flat", Chunk("NAMA", text));
    seeds.add("odd", Form("ODDS", {Chunk("PADA", {'x', 0, 'y'}), Chunk("NUMD", numbers)}));
}

const fuzz::Target target("iff", TestOneInput, WriteSeeds);

} // namespace fuzz_iff
