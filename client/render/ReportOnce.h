// Problems noticed by drawing code (a missing font, say) would repeat on every frame; they are
// written to the log, and their box shown, the first time only.
#pragma once

namespace render {

// Logs "caption: text" as an error the first time this text is reported; true when it logged.
bool ReportOnce(const char* text, const char* caption);
// The same, and the message box with the text and caption, the first time only.
void ShowBoxOnce(const char* text, const char* caption);
// Forgets what was reported (tests).
void ResetReportOnce();

} // namespace render
