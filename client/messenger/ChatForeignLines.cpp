/*
 * Hands a chat line to the translation service and puts the answer back into the text box it came
 * from. The box pointer travels through the service as user data, so the callback must check it in
 * the pointer registry first.
 */
#include "messenger/ChatForeignLines.h"

#include "core/PointerRegistry.h"
#include "gumps/ChatWidget.h"
#include "gumps/TranslationServer.h"

namespace {

// The box may have closed while the service worked.
void Translated(void* userData, uint32_t, const char16_t* prefix, const char16_t* translated)
{
    auto* box = static_cast<ChatTextBox*>(userData);
    if (PointerRegistry::state().IsValid(box))
        ChatLineCallback(box, 0, prefix, translated);
}

} // namespace

void OfferChatLineUnderPointer(ChatTextBox* box)
{
    const ChatLine* line = box ? box->GetEntryAtPointer(nullptr) : nullptr;
    if (line && LanguageTranslationServer::setSourceLanguage(line->tag))
        LanguageTranslationServer::request(nullptr, line->text.c_str(), Translated, box, 0);
}

bool RequestChatTranslation(ChatTextBox* box, const char* language, const std::u16string& sender,
                            const std::u16string& text)
{
    // Short-circuits: no request is made when the language is refused, and a result of -1 counts
    // as refused too.
    return LanguageTranslationServer::setSourceLanguage(language) &&
           LanguageTranslationServer::request(sender.c_str(), text.c_str(), Translated, box, 0) != -1;
}
