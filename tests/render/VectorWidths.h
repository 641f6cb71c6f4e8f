// The vector kernels' tests run at every width the processor has: each wide width is a test
// parameter, compared with the plain loops of the 128-bit path, and a width the processor lacks
// skips.
#pragma once

#include "render/VectorWidth.h"

#include <gtest/gtest.h>

#include <string>

namespace rendertest {

constexpr int WIDE_VECTOR_WIDTHS[] = {512, 256};

inline bool WidthHere(int bits)
{
    return render::WidestVectorWidth() >= bits;
}

// Puts `bits` in use for a scope and the width it found back after it: a run of the tests under
// VT_VECTOR_WIDTH keeps its own width from case to case, also when an assertion ends one early.
class ScopedVectorWidth {
public:
    explicit ScopedVectorWidth(int bits) : m_previous(render::VectorWidth()) { render::UseVectorWidth(bits); }
    ~ScopedVectorWidth() { render::UseVectorWidth(m_previous); }
    ScopedVectorWidth(const ScopedVectorWidth&) = delete;
    ScopedVectorWidth& operator=(const ScopedVectorWidth&) = delete;

private:
    int m_previous;
};

inline std::string WidthName(const ::testing::TestParamInfo<int>& info)
{
    return std::to_string(info.param) + "bits";
}

} // namespace rendertest
