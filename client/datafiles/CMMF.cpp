#include "datafiles/CMMF.h"

#include "core/VTReport.h"

#include <cstring>
#include <sys/mman.h>

CMMF::CMMF(const char* path)
{
    VTReport::print("CMMF::CMMF: begin. file '%s'\n", path ? path : "(null)");
    setName(path);
}

void CMMF::setName(const char* path)
{
    if (!path) {
        VTReport::fatal("CMMF::setName: new_name == NULL\n");
        return;
    }
    m_name = path;
}

const uint8_t* CMMF::Open(bool showErrors)
{
    if (m_name.empty())
        return nullptr;
    if (!m_file.openRead(m_name)) {
        if (showErrors)
            VTReport::error("Failed to open mmf %s: Error %s.\n", m_name.c_str(), m_file.lastError().c_str());
        return nullptr;
    }
    if (m_file.size() == 0) {
        if (showErrors)
            VTReport::error("Failed to create mapping for mmf %s: Error file is empty.\n", m_name.c_str());
        m_file.close();
        return nullptr;
    }
    return m_file.data();
}

void CMMF::Close()
{
    m_file.close();
}

int CMMF::Read(int64_t offset, int32_t length, void* destination) const
{
    if (!view() || offset < 0 || length < 0 || offset > size() || length > size() - offset)
        return 0;
    std::memcpy(destination, m_file.data() + offset, static_cast<size_t>(length));
    return length;
}

CMMF_Wr::CMMF_Wr(const char* path, int64_t size) : m_size(size)
{
    VTReport::print("CMMF_Wr::CMMF_Wr(const char *theName, int theSize): begin.\n");
    if (!path) {
        VTReport::fatal("CMMF::setName: new_name == NULL\n");
        return;
    }
    m_name = path;
}

CMMF_Wr::~CMMF_Wr()
{
    Close();
}

uint8_t* CMMF_Wr::Open()
{
    if (m_name.empty() || m_size <= 0)
        return nullptr;
    if (!m_file.openReadWrite(m_name, static_cast<size_t>(m_size))) {
        VTReport::error("Failed to open mmf_wr %s: Error %s.\n", m_name.c_str(), m_file.lastError().c_str());
        return nullptr;
    }
    return m_file.writableData();
}

void CMMF_Wr::Close()
{
    if (m_file.writableData())
        msync(m_file.writableData(), m_file.size(), MS_SYNC);
    m_file.close();
}

void CMMF_Wr::CloseScratch()
{
    m_file.close();
}
