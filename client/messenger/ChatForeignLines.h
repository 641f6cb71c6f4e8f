// Chat lines of other languages and the local translation service: a line is handed over with
// its language, and the translation, when it comes, is appended to the same text box as a line
// of its own in the chat text colour.
#pragma once

#include <string>

class ChatTextBox;

// The line under the pointer in `box`, when the service translates from its language.
void OfferChatLineUnderPointer(ChatTextBox* box);
// A sender's line for automatic translation; false when the service does not take it, and the
// caller shows the line as it came.
bool RequestChatTranslation(ChatTextBox* box, const char* language, const std::u16string& sender,
                            const std::u16string& text);
