// The span family: every picture reaches a 16-bit destination through one of these. A span gets
// a destination run, a source run of the same length and the length, and composites the source
// into the destination. "Run" spans serve run-length item art, whose runs hold only opaque
// pixels; "Span" spans serve images with transparent (0) pixels and leave the destination there.
//
// Each span exists as a plain reference version (namespace render::ref, reading like the rule
// it implements) and, where measuring showed it pays, a fast version under the plain name; the
// two must agree byte for byte (see SpanKinds()).
#pragma once

#include "render/Pixel.h"

#include <cstddef>

namespace render {

using SpanFunc = void (*)(Pixel* dst, const Pixel* src, int count);

// Module-level state the spans read; callers set it right before drawing.
// The current hue is a 0-based row of the hue table (hue number n is row n - 1).
void SetCurrentHue(int row);
int GetCurrentHue();
// The stipple phase alternates per call; tests and golden scenes reset it for repeatable output.
void ResetStipplePhase();

// Spans for run data: every source pixel is drawn.
void SpanCopy(Pixel* dst, const Pixel* src, int count);
void RunHue(Pixel* dst, const Pixel* src, int count);
void RunHuePartial(Pixel* dst, const Pixel* src, int count);
void RunBlend75(Pixel* dst, const Pixel* src, int count);
void RunBlend25(Pixel* dst, const Pixel* src, int count);
void RunHueBlend(Pixel* dst, const Pixel* src, int count);
void RunHuePartialBlend(Pixel* dst, const Pixel* src, int count);
void RunHueGreen(Pixel* dst, const Pixel* src, int count);
void RunHueGreenTranslucent(Pixel* dst, const Pixel* src, int count);
void RunTranslucent(Pixel* dst, const Pixel* src, int count);
void RunTint(Pixel* dst, const Pixel* src, int count);

// Spans for images with transparent pixels: a source 0 leaves the destination unchanged.
void SpanCopyTransparent(Pixel* dst, const Pixel* src, int count);
void SpanStipple(Pixel* dst, const Pixel* src, int count);
void SpanBlend75(Pixel* dst, const Pixel* src, int count);
void SpanBlendHalf(Pixel* dst, const Pixel* src, int count);
void SpanHue(Pixel* dst, const Pixel* src, int count);
void SpanHuePartialCurrent(Pixel* dst, const Pixel* src, int count);
void SpanHueBlend(Pixel* dst, const Pixel* src, int count);
void SpanHuePartialBlend(Pixel* dst, const Pixel* src, int count);
// Grey source pixels take the colour of `hueRow` at their red channel; others are copied.
void SpanHuePartial(Pixel* dst, const Pixel* src, int count, int hueRow);

namespace ref {
void SpanCopy(Pixel* dst, const Pixel* src, int count);
void RunHue(Pixel* dst, const Pixel* src, int count);
void RunBlend75(Pixel* dst, const Pixel* src, int count);
void RunBlend25(Pixel* dst, const Pixel* src, int count);
void SpanCopyTransparent(Pixel* dst, const Pixel* src, int count);
void SpanBlend75(Pixel* dst, const Pixel* src, int count);
void SpanBlendHalf(Pixel* dst, const Pixel* src, int count);
void SpanHue(Pixel* dst, const Pixel* src, int count);
void RunTranslucent(Pixel* dst, const Pixel* src, int count);
} // namespace ref

// Every span kind with its reference and its fast version (the same function where no fast one
// exists); the comparison test and the benchmarks walk this table. `transparentSource` tells
// whether the span is meant for images with 0 pixels (run spans may not be given any).
struct SpanKindInfo {
    const char* name;
    SpanFunc reference;
    SpanFunc fast;
    bool transparentSource;
};
const SpanKindInfo* SpanKinds(size_t& count);

} // namespace render
