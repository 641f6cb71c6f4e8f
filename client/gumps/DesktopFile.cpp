/*
 * Turns the bytes of a saved layout into records and back. The parser reads the serial, then for
 * each record the kind byte, a check of the bytes left against DesktopPayloadSize, and the fields
 * in that kind's order; the formatter writes the same fields in the same order. The file stores no
 * record lengths, so the size table and the two switches must agree for each kind: one byte of
 * difference would shift every record after it.
 */
#include "gumps/DesktopFile.h"

namespace {

// Little-endian reads that fail once the bytes run out.
class Reader {
public:
    explicit Reader(std::string_view bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_at; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(byte()) << (8 * i);
        return v;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    // Past the end this gives 0 and does not advance, so m_at never exceeds the size and remaining
    // cannot wrap below zero. A short read is not reported here; the parser checks the size first.
    uint8_t byte() { return m_at < m_bytes.size() ? static_cast<uint8_t>(m_bytes[m_at++]) : 0; }

private:
    std::string_view m_bytes;
    size_t m_at = 0;
};

// The lowest byte goes first whatever the machine's own order: 0x12345678 becomes 78 56 34 12.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(v >> (8 * i)));
}

void PutI32(std::string& out, int32_t v)
{
    PutU32(out, static_cast<uint32_t>(v));
}

void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

void PutByte(std::string& out, uint8_t v)
{
    out.push_back(static_cast<char>(v));
}

// Kinds whose x and y keep only their low 16 bits when read (and are written at least 0).
bool Short(uint8_t kind)
{
    return kind == DSK_SPELLBOOK || kind == DSK_ABILITYBOOK || kind == DSK_ITEMPROPS;
}

} // namespace

// Counts the bytes after the kind byte, x and y included. A container has 4 + 4 for the place, 4
// for the serial and 1 for the minimised flag, 13 in all; the chat has eight 32-bit values, 32. A
// new kind needs its size here as well as a case in both switches.
size_t DesktopPayloadSize(uint8_t kind)
{
    switch (kind) {
    case DSK_PAPERDOLL:
    case DSK_STATUS:
    case DSK_CLIENTCFG:
    case DSK_FIGHTING:
    case DSK_SPELLICON:
    case DSK_RADAR:
    case DSK_SKILLICON:
    case DSK_ABILITYICON:
        return 9;
    case DSK_TEXT:
    case DSK_CONTAINER:
    case DSK_SKILLS:
        return 13;
    case DSK_SPELLBOOK:
        return 14;
    case DSK_HELPTEXT:
    case DSK_ITEMPROPS:
        return 8;
    case DSK_CHAT:
        return 32;
    case DSK_GAMEWINDOW:
    case DSK_GMCHAT:
    case DSK_MSGRPAGE:
    case DSK_MAILBOX:
        return 24;
    case DSK_GAMEWINDOW_EX:
        return 25;
    case DSK_ABILITYBOOK:
        return 10;
    default:
        return 0;
    }
}

DesktopFile ParseDesktopFile(std::string_view bytes)
{
    DesktopFile file;
    Reader r(bytes);
    // An empty file is simply no layout, while one to three bytes count as cut short. Either way
    // hasSerial stays false, and LoadDesktop refuses the result.
    if (r.remaining() < 4) {
        file.truncated = !bytes.empty();
        return file;
    }
    file.playerSerial = r.u32();
    file.hasSerial = true;
    while (!r.atEnd()) {
        DesktopRecord d;
        d.kind = r.byte();
        // A record cut short ends the read: no window is made from values that were not there.
        if (r.remaining() < DesktopPayloadSize(d.kind)) {
            file.truncated = true;
            break;
        }
        // The game-window kinds begin with the area offset instead of x and y, so they are read
        // whole here, and the continue skips the shared place read below.
        switch (d.kind) {
        case DSK_GAMEWINDOW:
        case DSK_GAMEWINDOW_EX:
            d.areaX = r.i32();
            d.areaY = r.i32();
            d.windowLeft = r.i32();
            d.windowTop = r.i32();
            d.screenWidth = r.i32();
            d.screenHeight = r.i32();
            if (d.kind == DSK_GAMEWINDOW_EX)
                d.maximised = r.byte();
            file.records.push_back(d);
            continue;
        default:
            break;
        }
        // Each named kind has a payload, so only an unknown kind gets here. It is kept as a bare
        // kind byte, and the next byte is taken as the next record's kind.
        if (DesktopPayloadSize(d.kind) == 0) {
            file.records.push_back(d);
            continue;
        }
        d.x = r.i32();
        d.y = r.i32();
        switch (d.kind) {
        case DSK_PAPERDOLL:
        case DSK_STATUS:
        case DSK_CLIENTCFG:
        case DSK_FIGHTING:
            d.minimised = r.byte() == 1;
            break;
        case DSK_TEXT:
        case DSK_SKILLS:
            d.minimised = r.byte() == 1;
            d.width = r.u16();
            d.height = r.u16();
            break;
        case DSK_CONTAINER:
            d.serial = r.u32();
            d.minimised = r.byte() == 1;
            break;
        case DSK_SPELLBOOK:
            d.minimised = r.byte() == 1;
            d.page = r.byte();
            d.serial = r.u32();
            break;
        case DSK_SPELLICON:
        case DSK_RADAR:
        case DSK_SKILLICON:
        case DSK_ABILITYICON:
            d.number = r.byte();
            break;
        case DSK_CHAT:
            d.wide = r.i32();
            d.high = r.i32();
            d.panel1 = r.i32();
            d.panel2 = r.i32();
            d.minimised = r.i32() == 1;
            d.open = r.i32();
            break;
        case DSK_GMCHAT:
        case DSK_MSGRPAGE:
        case DSK_MAILBOX:
            d.wide = r.i32();
            d.high = r.i32();
            d.minimised = r.i32() == 1;
            d.open = r.i32();
            break;
        case DSK_ABILITYBOOK:
            d.minimised = r.byte() == 1;
            d.page = r.byte();
            break;
        default:
            break;
        }
        if (Short(d.kind)) {
            // A stored -1 reads as 65535 and 70000 as 4464. The formatter writes 0 for a negative
            // place of these kinds, so that it comes back as 0 and not as a place far to the right
            // or below.
            d.x &= 0xFFFF;
            d.y &= 0xFFFF;
        }
        file.records.push_back(d);
    }
    return file;
}

// Records go out in list order, which is also the order in which LoadDesktop acts on them. A radar
// at 10, 20 with number 1 takes ten bytes: 0F, 0A 00 00 00, 14 00 00 00, 01.
std::string FormatDesktopFile(const DesktopFile& file)
{
    std::string out;
    PutU32(out, file.playerSerial);
    for (const DesktopRecord& d : file.records) {
        PutByte(out, d.kind);
        if (d.kind == DSK_GAMEWINDOW || d.kind == DSK_GAMEWINDOW_EX) {
            PutI32(out, d.areaX);
            PutI32(out, d.areaY);
            PutI32(out, d.windowLeft);
            PutI32(out, d.windowTop);
            PutI32(out, d.screenWidth);
            PutI32(out, d.screenHeight);
            if (d.kind == DSK_GAMEWINDOW_EX)
                PutByte(out, d.maximised);
            continue;
        }
        // The kind byte is already out, and the parser expects nothing more for such a record.
        if (DesktopPayloadSize(d.kind) == 0)
            continue;
        PutI32(out, Short(d.kind) && d.x < 0 ? 0 : d.x);
        PutI32(out, Short(d.kind) && d.y < 0 ? 0 : d.y);
        const uint8_t minimised = d.minimised ? 1 : 0;
        switch (d.kind) {
        case DSK_PAPERDOLL:
        case DSK_STATUS:
        case DSK_CLIENTCFG:
        case DSK_FIGHTING:
            PutByte(out, minimised);
            break;
        case DSK_TEXT:
        case DSK_SKILLS:
            PutByte(out, minimised);
            PutU16(out, d.width);
            PutU16(out, d.height);
            break;
        case DSK_CONTAINER:
            PutU32(out, d.serial);
            PutByte(out, minimised);
            break;
        case DSK_SPELLBOOK:
            PutByte(out, minimised);
            PutByte(out, d.page);
            PutU32(out, d.serial);
            break;
        case DSK_SPELLICON:
        case DSK_RADAR:
        case DSK_SKILLICON:
        case DSK_ABILITYICON:
            PutByte(out, d.number);
            break;
        case DSK_CHAT:
            PutI32(out, d.wide);
            PutI32(out, d.high);
            PutI32(out, d.panel1);
            PutI32(out, d.panel2);
            // The flag is a 32-bit value in this kind; a single byte would leave the record three
            // bytes short of its size in the table.
            PutI32(out, minimised);
            PutI32(out, d.open);
            break;
        case DSK_GMCHAT:
        case DSK_MSGRPAGE:
        case DSK_MAILBOX:
            PutI32(out, d.wide);
            PutI32(out, d.high);
            PutI32(out, minimised);
            PutI32(out, d.open);
            break;
        case DSK_ABILITYBOOK:
            PutByte(out, minimised);
            PutByte(out, d.page);
            break;
        default:
            break;
        }
    }
    return out;
}
