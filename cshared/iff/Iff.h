// Iff: a reader of files in the IFF layout (nested FORMs and CHUNKs with four-character tags and
// big-endian lengths) that are already in memory. The caller loads the image, enters and leaves
// FORMs and CHUNKs by tag and reads strings and 32-bit integers at the current position; the
// reader never owns or frees the image.
//
// Every length is checked against the end of the entry that holds it (the image's end at the top
// level) and every read against the end of the innermost entry, so a damaged image gives an error
// naming the path of entries ("/DATA/LANG/CODE"), never a read outside the image. Structural
// errors are fatal reports, unless the caller reads files it does not trust: then they are error
// lines, the call fails and the reader remembers that it failed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A four-character tag, first character in the high byte.
using IffTag = uint32_t;

constexpr IffTag MakeIffTag(char a, char b, char c, char d)
{
    return IffTag(uint8_t(a)) << 24 | IffTag(uint8_t(b)) << 16 | IffTag(uint8_t(c)) << 8 | IffTag(uint8_t(d));
}

constexpr IffTag IFF_TAG_FORM = MakeIffTag('F', 'O', 'R', 'M');

class Iff {
public:
    Iff(const uint8_t* image, size_t size);

    void setFileName(const char* name);
    // With false, structural errors are logged as errors instead of ending the program; the
    // caller checks each result or `failed` and gives up on the file.
    void setErrorsFatal(bool fatal) { m_errorsFatal = fatal; }
    // Whether any structural error has been reported since construction.
    bool failed() const { return m_failed; }

    // The four bytes at the current position (no advance); 0 when fewer remain.
    IffTag getCurrentTag() const;
    // Whether a FORM of that type (0: any) starts at the current position.
    bool isForm(IffTag type = 0);
    // Whether the tag (0 never matches) is at the current position.
    bool isChunk(IffTag tag);
    bool enterForm(IffTag type = 0);
    bool enterChunk(IffTag tag);
    // Leaves the innermost entry, skipping the pad byte of an odd length; with check set, unread
    // data in it is an error. The tag only names the entry in error texts.
    bool exitChunk(IffTag tag = 0, bool check = false);
    // Leaves the innermost entry to the byte after it.
    bool exitForm(IffTag type = 0);
    // Passes over the FORM or chunk at the current position.
    bool skipEntry();
    // Whether the current position is the end of the innermost entry (false at the top level).
    bool atEndOfForm() const;
    // Bytes from the current position to the end of the innermost entry.
    unsigned charsLeft();
    // Copies a zero-terminated text into dst (at most dstSize bytes, terminator included) and
    // advances past it. A text that does not fit, or runs past the entry, is an error that leaves
    // the position where it was and dst empty or cut.
    bool readString(char* dst, size_t dstSize);
    // The 32-bit value at the current position, big-endian when asked, else little-endian; 0
    // when fewer than 4 bytes remain.
    int32_t readInt32(bool bigEndian);
    // The next `count` bytes of the innermost entry, advancing past them; null (an error) when
    // fewer remain.
    const uint8_t* readBytes(size_t count);

    // Reports "File:<name>, Path:/<tags>: <message> Tag at current position = '<tag>'." with the
    // function text, as a fatal report or as a warning. A fatal report of a reader whose errors
    // are not fatal is logged as an error and marks the reader failed.
    void error(const char* function, const char* message, bool fatal);

    int getDepth() const { return static_cast<int>(m_stack.size()); }
    size_t getPosition() const { return m_position; }

private:
    struct Entry {
        size_t start;    // position of the FORM tag or of the chunk tag
        uint32_t length; // as read from the image
        IffTag tag;      // the FORM's type, or the chunk's tag
    };

    size_t innermostEnd() const;
    uint32_t readBigEndian(size_t at) const;
    bool hasData();
    bool push(IffTag tag, uint32_t length, size_t headerSize, const char* kind, const char* function);
    void errorf(const char* function, bool fatal, const char* format, ...)
        __attribute__((format(printf, 4, 5)));

    const uint8_t* m_image;
    size_t m_size;
    size_t m_position = 0;
    std::vector<Entry> m_stack;
    std::string m_fileName;
    bool m_errorsFatal = true;
    bool m_failed = false;
};
