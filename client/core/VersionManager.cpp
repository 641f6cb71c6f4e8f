/*
 * Answers with one fixed version text and with block offsets read from a table of running sums,
 * built on first use.
 */
#include "core/VersionManager.h"

#include "core/VTReport.h"

#include <cstdio>

namespace {

struct VersionLayout {
    uint32_t offsets[CVersionManager::BLOCK_COUNT + 1] = {};
    // Entry i sums the blocks before i: 0, 299592, 365128 and so on; the extra last entry is the
    // total, 384754.
    VersionLayout()
    {
        for (int i = 0; i < CVersionManager::BLOCK_COUNT; ++i)
            offsets[i + 1] = offsets[i] + CVersionManager::BLOCK_SIZES[i];
    }
};

const VersionLayout& Layout()
{
    static const VersionLayout layout;
    return layout;
}

} // namespace

void CVersionManager::startup()
{
    VTReport::message("CVersionManager::startup: begin.\n");
    Layout();
}

const char* CVersionManager::GetVersionString()
{
    static char text[32];
    static const bool formatted = std::snprintf(text, sizeof text, "%d.%d.%d%s", 4, 0, 0, "q") > 0;
    (void)formatted;
    return text;
}

uint32_t CVersionManager::BlockOffset(int block)
{
    return block >= 0 && block < BLOCK_COUNT ? Layout().offsets[block] : 0;
}

uint32_t CVersionManager::TotalSize()
{
    return Layout().offsets[BLOCK_COUNT];
}
