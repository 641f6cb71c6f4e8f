/*
 * Walks a nested, tagged image with one read position and a stack of open entries. Entering a FORM
 * or chunk checks its header, stacks it in push and moves the position past the header; reads then
 * advance inside it, and leaving sets the position from the stacked length, however much was read.
 * The position never passes the end of the innermost entry, and the unsigned subtractions
 * innermostEnd() - m_position depend on that. A structural error becomes a fatal report or marks
 * the reader failed, as m_errorsFatal decides.
 */
#include "iff/Iff.h"

#include "core/VTReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t INITIAL_STACK_CAPACITY = 64;

// A tag as printable text; bytes outside printable ASCII show as '.' so that a damaged tag can
// neither cut nor garble a report line.
std::string TagText(IffTag tag)
{
    std::string text(4, '.');
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>(tag >> (24 - 8 * i));
        if (c >= 0x20 && c < 0x7F)
            text[i] = c;
    }
    return text;
}

} // namespace

// A null image gets size 0, so the length tests fail before anything is read through the pointer.
Iff::Iff(const uint8_t* image, size_t size) : m_image(image), m_size(image ? size : 0)
{
    m_stack.reserve(INITIAL_STACK_CAPACITY);
}

void Iff::setFileName(const char* name)
{
    m_fileName = name ? name : "";
}

// The 8 bytes are the tag and the length field, which the stored length does not count: an entry
// at 20 with length 5 ends at 33.
size_t Iff::innermostEnd() const
{
    if (m_stack.empty())
        return m_size;
    const Entry& e = m_stack.back();
    return e.start + 8 + e.length;
}

uint32_t Iff::readBigEndian(size_t at) const
{
    const uint8_t* p = m_image + at;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

IffTag Iff::getCurrentTag() const
{
    // Limited by the image's end, not by the innermost entry, so at the end of an entry this gives
    // the tag that follows it.
    return m_position + 4 <= m_size ? readBigEndian(m_position) : 0;
}

bool Iff::hasData()
{
    if (m_image)
        return true;
    if (m_errorsFatal) {
        VTReport::fatal("FILE:%s, Function:Iff::isForm: no current data!\n", "Iff.cpp");
    } else {
        m_failed = true;
        VTReport::error("FILE:%s, Function:Iff::isForm: no current data!\n", "Iff.cpp");
    }
    return false;
}

bool Iff::isForm(IffTag type)
{
    if (!hasData())
        return false;
    // Twelve bytes hold the FORM tag, the length and the type. The size test has to come first,
    // because readBigEndian checks nothing itself.
    if (innermostEnd() - m_position < 12 || readBigEndian(m_position) != IFF_TAG_FORM)
        return false;
    return type == 0 || readBigEndian(m_position + 8) == type;
}

bool Iff::isChunk(IffTag tag)
{
    if (!hasData())
        return false;
    return tag != 0 && innermostEnd() - m_position >= 4 && readBigEndian(m_position) == tag;
}

// The end is summed in 64 bits so that a huge length cannot wrap and pass the test. headerSize - 8
// is the part of the header that the length covers, 4 for a FORM and 0 for a chunk; a FORM of
// length 3 is refused, since the position would otherwise land beyond the new entry's end.
bool Iff::push(IffTag tag, uint32_t length, size_t headerSize, const char* kind, const char* function)
{
    // A FORM's length covers its type tag.
    if (uint64_t(m_position) + 8 + length > innermostEnd() || length < headerSize - 8) {
        errorf(function, true, "%s '%s' of length %u does not fit in its parent.", kind, TagText(tag).c_str(),
               length);
        return false;
    }
    m_stack.push_back({m_position, length, tag});
    m_position += headerSize;
    return true;
}

bool Iff::enterForm(IffTag type)
{
    static const char* const FUNCTION = "bool Iff::enterForm (IffTag tag)";
    // Returning here keeps a missing image to one report, since isForm would report it again.
    if (!hasData())
        return false;
    if (!isForm(type)) {
        errorf(FUNCTION, true, "Cannot enter FORM '%s'", TagText(type).c_str());
        return false;
    }
    // The type goes on the stack instead of the FORM tag, so that report paths tell FORMs apart.
    return push(readBigEndian(m_position + 8), readBigEndian(m_position + 4), 12, "FORM", FUNCTION);
}

bool Iff::enterChunk(IffTag tag)
{
    static const char* const FUNCTION = "bool Iff::enterChunk (IffTag tag)";
    // No hasData call is needed: without an image both the end and the position are 0, so the size
    // test fails.
    if (tag == 0 || innermostEnd() - m_position < 8 || readBigEndian(m_position) != tag) {
        errorf(FUNCTION, true, "Cannot enter CHUNK '%s'", TagText(tag).c_str());
        return false;
    }
    return push(tag, readBigEndian(m_position + 4), 8, "CHUNK", FUNCTION);
}

bool Iff::exitChunk(IffTag tag, bool check)
{
    static const char* const FUNCTION = "bool Iff::exitChunk (IffTag tag)";
    if (m_stack.empty()) {
        if (tag)
            errorf(FUNCTION, true, "depth <= 0. Cannot exit CHUNK '%s'", TagText(tag).c_str());
        else
            errorf(FUNCTION, true, "depth <= 0. Cannot exit CHUNK");
        return false;
    }
    // Taken before the pop, because afterwards innermostEnd describes the parent.
    const size_t end = innermostEnd();
    if (check && m_position != end) {
        errorf(FUNCTION, true, "extra data in CHUNK");
        return false;
    }
    // An entry at 20 with length 5 ends at 33, so the next one starts at 34, unless the parent
    // ends at 33 too.
    const bool padded = m_stack.back().length & 1;
    m_stack.pop_back();
    // The pad byte of a chunk at the very end of a damaged parent may be missing.
    m_position = end + (padded && end < innermostEnd() ? 1 : 0);
    return true;
}

bool Iff::exitForm(IffTag type)
{
    static const char* const FUNCTION = "bool Iff::exitForm (IffTag tag)";
    if (m_stack.empty()) {
        if (type)
            errorf(FUNCTION, true, "depth <= 0. Cannot exit FORM '%s'", TagText(type).c_str());
        else
            errorf(FUNCTION, true, "depth <= 0. Cannot exit FORM");
        return false;
    }
    // Jumps to the end whatever is still unread, so a caller may leave a FORM early.
    m_position = innermostEnd();
    m_stack.pop_back();
    return true;
}

bool Iff::skipEntry()
{
    if (isForm())
        return enterForm() && exitForm();
    // A tag of 0 makes enterChunk report and fail, so a loop that skips entries stops instead of
    // staying at one position.
    const IffTag tag = getCurrentTag();
    return enterChunk(tag) && exitChunk(tag, false);
}

bool Iff::atEndOfForm() const
{
    return !m_stack.empty() && m_position == innermostEnd();
}

unsigned Iff::charsLeft()
{
    if (m_stack.empty()) {
        errorf("unsigned int Iff::charsLeft (void)", true, "depth <= 0");
        return 0;
    }
    return static_cast<unsigned>(innermostEnd() - m_position);
}

bool Iff::readString(char* dst, size_t dstSize)
{
    static const char* const FUNCTION = "void Iff::readString";
    if (dst && dstSize)
        dst[0] = 0;
    const unsigned left = charsLeft();
    if (left < 4) {
        errorf(FUNCTION, true, "At end of CHUNK. Not enough data ?");
        return false;
    }
    // The search covers only the bytes left in the entry, so a missing terminator is noticed
    // without reading beyond it.
    const void* terminator = std::memchr(m_image + m_position, 0, left);
    if (!terminator) {
        errorf(FUNCTION, true, "String runs past the end of its CHUNK.");
        return false;
    }
    const size_t length = static_cast<const uint8_t*>(terminator) - (m_image + m_position);
    if (!dst || length + 1 > dstSize) {
        if (dst && dstSize) {
            std::memcpy(dst, m_image + m_position, dstSize - 1);
            dst[dstSize - 1] = 0;
        }
        errorf(FUNCTION, true, "String of %zu characters does not fit its destination of %zu bytes.", length,
               dstSize);
        return false;
    }
    std::memcpy(dst, m_image + m_position, length + 1);
    m_position += length + 1;
    return true;
}

int32_t Iff::readInt32(bool bigEndian)
{
    if (charsLeft() < 4) {
        errorf("int Iff::readInt32", true, "At end of CHUNK. Not enough data ?");
        return 0;
    }
    const uint32_t big = readBigEndian(m_position);
    m_position += 4;
    if (bigEndian)
        return static_cast<int32_t>(big);
    // Reverses the bytes: 05 00 00 00 in the image was read as 0x05000000 and becomes 5.
    return static_cast<int32_t>((big >> 24) | ((big >> 8) & 0xFF00) | ((big << 8) & 0xFF0000) | (big << 24));
}

const uint8_t* Iff::readBytes(size_t count)
{
    if (charsLeft() < count) {
        errorf("const uint8_t* Iff::readBytes", true, "At end of CHUNK. Not enough data ?");
        return nullptr;
    }
    const uint8_t* data = m_image + m_position;
    m_position += count;
    return data;
}

void Iff::error(const char* function, const char* message, bool fatal)
{
    std::string text = "File:" + m_fileName + ", Path:";
    for (const Entry& e : m_stack)
        text += "/" + TagText(e.tag);
    text += ": ";
    text += message ? message : "";
    text += " Tag at current position = '" + TagText(getCurrentTag()) + "'.";
    // Only fatal errors mark the reader failed. A warning leaves failed() as it was, so a caller
    // can report an oddity and read on.
    if (fatal && !m_errorsFatal) {
        m_failed = true;
        VTReport::error("%s %s\n", text.c_str(), function ? function : "");
    } else if (fatal)
        VTReport::fatal("%s %s\n", text.c_str(), function ? function : "");
    else
        VTReport::warning("%s %s\n", text.c_str(), function ? function : "");
}

void Iff::errorf(const char* function, bool fatal, const char* format, ...)
{
    // vsnprintf cuts a longer message to 255 characters and still terminates it.
    char message[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    error(function, message, fatal);
}
