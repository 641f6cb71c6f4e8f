#include "render/VectorWidth.h"

#include "core/VTReport.h"

#include <cstdlib>
#include <cstring>

namespace render {

namespace {

int ProcessorWidest()
{
#if defined(__x86_64__)
    if (!__builtin_cpu_supports("bmi2"))
        return 128;
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"))
        return 512;
    if (__builtin_cpu_supports("avx2"))
        return 256;
#endif
    return 128;
}

} // namespace

// The environment is read here, once: a width changing between frames would make no sense.
VectorWidths::State VectorWidths::Chosen()
{
    State made;
    made.widest = ProcessorWidest();
    const char* complaint = nullptr;
    const char* setting = std::getenv("VT_VECTOR_WIDTH");
    made.inUse = ChooseVectorWidth(setting, made.widest, complaint);
    if (complaint)
        VTReport::warning("VT_VECTOR_WIDTH=%s: %s; the %d-bit kernels run.\n", setting, complaint,
                          made.inUse);
    return made;
}

int ChooseVectorWidth(const char* setting, int widest, const char*& complaint)
{
    complaint = nullptr;
    if (!setting || !*setting)
        return widest;
    const int bits = std::strcmp(setting, "512") == 0   ? 512
                     : std::strcmp(setting, "256") == 0 ? 256
                     : std::strcmp(setting, "128") == 0 ? 128
                                                        : 0;
    if (bits == 0) {
        complaint = "not a width (512, 256 or 128)";
        return widest;
    }
    if (bits > widest) {
        complaint = "this processor has no vectors that wide";
        return widest;
    }
    return bits;
}

int UseVectorWidth(int bits)
{
    VectorWidths::State& s = VectorWidths::state();
    s.inUse = bits >= 512 && s.widest >= 512 ? 512 : bits >= 256 && s.widest >= 256 ? 256 : 128;
    return s.inUse;
}

} // namespace render
