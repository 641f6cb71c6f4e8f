// One-line traces for the developer: "file(line): text", cut to 255 characters. They go to the
// trace sink (standard error unless replaced), never into the report log.
#pragma once

void DebugTrace(const char* file, int line, const char* text);

using DebugTraceSink = void (*)(const char* line);
// Replaces the sink; null restores standard error. Tests capture traces with it.
void SetDebugTraceSink(DebugTraceSink sink);
