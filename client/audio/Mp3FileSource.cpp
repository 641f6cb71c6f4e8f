#include "audio/Mp3FileSource.h"

#include "core/VTReport.h"

#include <cinttypes>
#include <cstring>

size_t Mp3AudioStart(const uint8_t* data, size_t size)
{
    size_t from = 0;
    // A tag block names its own length in four 7-bit bytes after a 6-byte head; its bytes may
    // well hold 0xFF, which would otherwise be taken for the first frame. Editors put their own
    // block in front of the one they found, so there may be several.
    constexpr size_t TAG_HEAD = 10;
    while (size - from >= TAG_HEAD && std::memcmp(data + from, "ID3", 3) == 0 &&
           (data[from + 6] | data[from + 7] | data[from + 8] | data[from + 9]) < 0x80) {
        const uint8_t* tag = data + from;
        const size_t body = (size_t{tag[6]} << 21) | (size_t{tag[7]} << 14) | (size_t{tag[8]} << 7) | tag[9];
        const bool footer = (tag[5] & 0x10) != 0;
        from += TAG_HEAD + body + (footer ? TAG_HEAD : 0);
        if (from > size)
            return size;
    }
    // Then the first sync word that the frames after it confirm: a stray 0xFF, or padding
    // that looks like a header, is passed over.
    while (from < size) {
        const void* ff = std::memchr(data + from, 0xFF, size - from);
        if (!ff)
            break;
        const size_t at = static_cast<size_t>(static_cast<const uint8_t*>(ff) - data);
        if (MpegAudioDecoder::StreamStartsAt(data, size, at))
            return at;
        from = at + 1;
    }
    return size;
}

Mp3FileSource::~Mp3FileSource()
{
    // The decoder reads from the mapping: it is closed before the view goes.
    m_decoder.Close();
    m_file.close();
}

bool Mp3FileSource::Open(const std::string& path)
{
    m_decoder.Close();
    m_rate = 0;
    m_path = path;
    m_formatChangeReported = false;
    if (!m_file.openRead(path) || m_file.size() == 0)
        return false;
    m_prefix = Mp3AudioStart(m_file.data(), m_file.size());
    if (m_prefix >= m_file.size())
        return false;
    m_dataSize = m_file.size() - m_prefix;
    if (m_decoder.Open(m_file.data() + m_prefix, m_dataSize) != 0)
        return false;
    m_rate = static_cast<uint32_t>(m_decoder.SamplingFrequency());
    return true;
}

size_t Mp3FileSource::Read(uint8_t* buffer, size_t bytes)
{
    if (!m_decoder.IsOpen() || m_decoder.BitPosition() / 8 > m_dataSize)
        return 0;
    const size_t got = m_decoder.Read(buffer, bytes);
    if (got < bytes && m_decoder.FormatChangeAt() != 0 && !m_formatChangeReported) {
        m_formatChangeReported = true;
        VTReport::warning("Mp3FileSource: '%s' changes its sampling frequency or layer at byte %" PRIu64
                          "; the song ends there.\n",
                          m_path.c_str(), uint64_t(m_prefix) + m_decoder.FormatChangeAt());
    }
    return got;
}

void Mp3FileSource::Rewind()
{
    if (m_decoder.IsOpen())
        m_decoder.Rewind();
}

std::unique_ptr<MusicSource> Mp3FileOpener::OpenFile(const std::string& path)
{
    auto source = std::make_unique<Mp3FileSource>();
    if (!source->Open(path))
        return nullptr;
    return source;
}
