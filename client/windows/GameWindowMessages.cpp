/*
 * Turns window messages into calls on the game windows, opening new ones or finding those already
 * open. Most of the open handlers create a window and hand it to CGumpManager with no parent. The
 * handlers for books and trades look the window up by its object, and updates for a window that is
 * not open are dropped. No state is kept here: it lives in the windows and the services they use.
 */
#include "windows/GameWindowMessages.h"

#include "gumps/DesktopLayout.h"
#include "gumps/GumpManager.h"
#include "gumps/InputWindow.h"
#include "windows/BookGump.h"
#include "windows/GameWindowServices.h"
#include "windows/HueGumps.h"
#include "windows/PickerGumps.h"
#include "windows/ShopGump.h"
#include "windows/SpellbookGump.h"
#include "windows/StringQueryGump.h"
#include "windows/TipsGump.h"
#include "windows/TradeGump.h"

void GameWindowMessages::promptPending(uint32_t serial, uint32_t promptId, bool unicode)
{
    CInputWindow::SetPromptPending(serial, promptId, unicode);
}

void GameWindowMessages::openStringQuery(uint32_t serial, uint16_t context, const std::string& prompt,
                                         uint8_t flags, uint8_t kind, uint32_t limit,
                                         const std::string& description)
{
    // The constructor takes kind before flags, the reverse of this method's parameters. Both are
    // uint8_t, so the compiler would not notice a swap.
    CGumpManager::AddGump(new CStringQueryGump(serial, context, prompt, kind, flags, limit, description),
                          nullptr);
}

// Opens an object picker or a text picker for the same kind of entries. Only the text picker is
// made modal, and that happens after it has been added.
void GameWindowMessages::openPicker(bool objects, uint32_t serial, uint16_t menuId, const std::string& title,
                                    const std::vector<PickerEntry>& entries)
{
    CGump* window = nullptr;
    if (objects) {
        window = new CObjPickerGump(0, 0, title, serial, menuId, entries);
        CGumpManager::AddGump(window, nullptr);
    } else {
        window = new CStringPickerGump(title, serial, menuId, entries);
        CGumpManager::AddGump(window, nullptr);
        CGumpManager::SetModal(window);
    }
    // The texts keep the order of the entries, so an index means the same in both lists.
    std::vector<std::string> texts;
    for (const PickerEntry& e : entries)
        texts.push_back(e.text);
    GameWindows::Services().pickerOpened(window, title, serial, texts);
}

void GameWindowMessages::bookHeader(CDynamicObj* book, const BookHeader& header)
{
    // The shard's header is the book's title and author, also over a title the player has begun:
    // an open window takes them and keeps its pages, page count and flags.
    if (CBookGump* open = CBookGump::FindFor(book)) {
        open->SetHeader(header.title, header.author);
        return;
    }
    // Reached only when no window is open for this book, so a repeated header does not open a
    // second one.
    CGumpManager::AddGump(new CBookGump(0, 0, CBookGump::MESSAGE_ART, book, header.title, header.author,
                                        header.pageCount, header.writable, header.editable, header.form),
                          nullptr);
}

// A page is stored only in an open window, so the header that opens it has to come first; a page
// arriving before that is lost.
void GameWindowMessages::bookPage(CDynamicObj* book, uint16_t page, const std::vector<std::u16string>& lines)
{
    if (CBookGump* open = CBookGump::FindFor(book))
        open->StorePage(page, lines);
}

// Walks the manager's top-level list and skips windows already closing. The type check must
// precede the cast to CSpellbookGump.
void GameWindowMessages::spellbookContentChanged(CSpellbookObj*)
{
    // Every open spellbook, not only the one of this book, finds its opening page again.
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        if (g->IsSpellbookGump() && !g->closing)
            static_cast<CSpellbookGump*>(g)->Refresh();
}

void GameWindowMessages::openHuePicker(uint32_t serial, uint16_t value, uint16_t graphic)
{
    CHueGump::CHueGump_Server(serial, value, graphic);
}

void GameWindowMessages::openTips(bool tip, const std::string& text)
{
    // The layout's loaded flag is read at the moment of the call and passed along with the text.
    OpenTipsWindow(tip, text, DesktopLayout::state().layoutLoaded);
}

// Always adds a new window and does not look for an existing trade; the later messages find theirs
// through CTradeGump::Of.
void GameWindowMessages::openTrade(CMobile* partner, uint32_t own, uint32_t other, const std::string& name)
{
    CGumpManager::AddGump(new CTradeGump(partner, own, other, name), nullptr);
}

// Deletion is deferred through DeleteLater, and a container without a trade window is ignored.
void GameWindowMessages::closeTrade(CContainerObj* container)
{
    if (CTradeGump* window = CTradeGump::Of(container))
        CGumpManager::DeleteLater(window);
}

void GameWindowMessages::tradeAcceptStates(CContainerObj* container, bool own, bool other)
{
    if (CTradeGump* window = CTradeGump::Of(container))
        window->SetAcceptStates(own, other);
}

void GameWindowMessages::openSellList(CMobile* vendor, const std::vector<SellEntry>& entries)
{
    CShopGump::OpenSell(vendor, entries);
}
