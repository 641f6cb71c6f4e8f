#include "render/VectorWidth.h"

#include <benchmark/benchmark.h>

#include <string>

// The run's vector width (VT_VECTOR_WIDTH, or the processor's widest) goes into the report's
// context, where scripts/bench-ratios.sh reads which width a run measured.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("vector_width", std::to_string(render::VectorWidth()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
