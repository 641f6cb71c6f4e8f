/*
 * Formats a trace into a fixed buffer and passes it to the current sink, which starts out as
 * standard error.
 */
#include "core/DebugTrace.h"

#include <cstdio>

namespace {

void WriteToStderr(const char* line)
{
    std::fputs(line, stderr);
}

namespace debugtrace {

struct State {
    DebugTraceSink sink = WriteToStderr;
};

State& state()
{
    static State s;
    return s;
}

} // namespace debugtrace

} // namespace

void DebugTrace(const char* file, int line, const char* text)
{
    char buffer[256];
    // A line too long for the buffer loses its newline along with the rest of its tail.
    std::snprintf(buffer, sizeof buffer, "%s(%d): %s\n", file ? file : "", line, text ? text : "");
    debugtrace::state().sink(buffer);
}

void SetDebugTraceSink(DebugTraceSink sink)
{
    debugtrace::state().sink = sink ? sink : WriteToStderr;
}
