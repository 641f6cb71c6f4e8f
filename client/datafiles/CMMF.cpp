#include "datafiles/CMMF.h"

#include "core/VTReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace {
namespace cmmf {

// The player sees the failure in a box; the log keeps the reason in words beside it.
void ShowError(const char* format, const std::string& name, int code, const std::string& reason)
{
    char text[1200];
    std::snprintf(text, sizeof text, format, name.c_str(), code);
    VTReport::error("%s (%s)\n", text, reason.c_str());
    VTReport::Services().showMessageBox(text, "MMF Error");
}

// Memory ran out while opening or mapping: the client ends through its out-of-memory handler, the
// run time's new-handler, as when an allocation fails. Should the handler come back, the failure
// is handled as any other.
void EndWhenOutOfMemory(int code)
{
    if (code != ENOMEM)
        return;
    if (std::new_handler handler = std::get_new_handler()) {
        try {
            handler();
        } catch (const std::bad_alloc&) {
        }
    }
}

} // namespace cmmf
} // namespace

CMMF::CMMF(const char* path)
{
    VTReport::message("CMMF::CMMF: begin. file '%s'\n", path ? path : "(null)");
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
        cmmf::EndWhenOutOfMemory(m_file.lastErrno());
        if (showErrors)
            cmmf::ShowError(m_file.failedMapping() ? "Failed to create mapping for mmf %s: Error %d."
                                                   : "Failed to open mmf %s: Error %d.",
                            m_name, m_file.lastErrno(), m_file.lastError());
        return nullptr;
    }
    if (m_file.size() == 0) {
        // An empty file has nothing to map: the system refuses a mapping of no bytes.
        if (showErrors)
            cmmf::ShowError("Failed to create mapping for mmf %s: Error %d.", m_name, EINVAL,
                            "the file is empty");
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
    VTReport::message("CMMF_Wr::CMMF_Wr(const char *theName, int theSize): begin.\n");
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
        cmmf::EndWhenOutOfMemory(m_file.lastErrno());
        if (!m_file.failedMapping()) {
            cmmf::ShowError("Failed to open mmf_wr %s: Error %d.", m_name, m_file.lastErrno(),
                            m_file.lastError());
            return nullptr;
        }
        // The file is there but cannot take its size or be mapped: the log says so, the player
        // is not stopped by a box, and the caller carries on without it.
        VTReport::error("CMMF_Wr::Open: Failed to create mapping for mmf_wr %s: Error %d. (%s)\n",
                        m_name.c_str(), m_file.lastErrno(), m_file.lastError().c_str());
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
