// The client's version: the text every version request is answered with, and the layout of the
// eight version blocks whose offsets the direct-server data edits compute.
#pragma once

#include <cstddef>
#include <cstdint>

class CVersionManager {
public:
    static constexpr int BLOCK_COUNT = 8;
    static constexpr uint32_t BLOCK_SIZES[BLOCK_COUNT] = {299592, 65536, 1024, 2048, 128, 8192, 52, 8182};

    static void startup();
    // "4.0.0q"; the same buffer for the whole run.
    static const char* GetVersionString();
    // The offset of a block: the sum of the sizes before it; 0 for a block outside the layout.
    static uint32_t BlockOffset(int block);
    static uint32_t TotalSize();
};
