#include "audio/Mp3FileSource.h"

#include <cstring>

size_t Mp3AudioStart(const uint8_t* data, size_t size)
{
    size_t from = 0;
    // A tag block names its own length in four 7-bit bytes after a 6-byte head; its bytes may
    // well hold 0xFF, which would otherwise be taken for the first frame.
    constexpr size_t TAG_HEAD = 10;
    if (size >= TAG_HEAD && std::memcmp(data, "ID3", 3) == 0 &&
        (data[6] | data[7] | data[8] | data[9]) < 0x80) {
        const size_t body =
            (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9];
        const bool footer = (data[5] & 0x10) != 0;
        from = TAG_HEAD + body + (footer ? TAG_HEAD : 0);
        if (from > size)
            return size;
    }
    const void* ff = std::memchr(data + from, 0xFF, size - from);
    return ff ? static_cast<size_t>(static_cast<const uint8_t*>(ff) - data) : size;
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
    return m_decoder.Read(buffer, bytes);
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
