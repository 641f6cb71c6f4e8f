#include "core/DebugTrace.h"

#include <cstdio>

namespace {

void WriteToStderr(const char* line)
{
    std::fputs(line, stderr);
}

DebugTraceSink g_sink = WriteToStderr;

} // namespace

void DebugTrace(const char* file, int line, const char* text)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%s(%d): %s\n", file ? file : "", line, text ? text : "");
    g_sink(buffer);
}

void SetDebugTraceSink(DebugTraceSink sink)
{
    g_sink = sink ? sink : WriteToStderr;
}
