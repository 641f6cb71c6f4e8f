// The width of the vector kernels the drawing runs: 512, 256 or 128 bits. The kernels of each
// width write exactly the pixels of the plain loops, so the choice changes only the time a frame
// takes; forcing a narrower one measures and tests on one machine what another would run.
#pragma once

namespace render {

// Every width, the widest first.
constexpr int VECTOR_WIDTHS[] = {512, 256, 128};

class VectorWidths {
public:
    struct State {
        // The widest this processor runs: 512 with 512-bit byte and word operations, 256 with
        // 256-bit integer operations, each with the bit-field instructions the kernels' lane
        // masks use; else 128, the generic 16-byte vectors every processor the client builds for
        // has.
        int widest = 128;
        int inUse = 128;
    };
    // Here, not behind a call: the walks ask for the width per item and per run.
    static State& state()
    {
        static State s = Chosen();
        return s;
    }

private:
    // The width in use, chosen on first use: the widest, or the one "VT_VECTOR_WIDTH" in the
    // environment names ("512", "256" or "128"). A width the processor lacks, or any other text,
    // is answered with the widest it has and one log line.
    static State Chosen();
};

inline int WidestVectorWidth()
{
    return VectorWidths::state().widest;
}

inline int VectorWidth()
{
    return VectorWidths::state().inUse;
}

// Puts `bits` in use, or the widest the processor has below it; answers the width now in use.
// For tests and benchmarks that compare the widths in one process.
int UseVectorWidth(int bits);

// The width from the text of "VT_VECTOR_WIDTH" (null when it is not set) on a processor whose
// widest is `widest`; `complaint` gets the log line's text when the text is not honoured as it
// stands, else it is left empty.
int ChooseVectorWidth(const char* setting, int widest, const char*& complaint);

} // namespace render
