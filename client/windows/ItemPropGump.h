// CItemPropGump: an object's properties shown inline, as a short-lived label over the object (the
// form servers without the item-property cache use): the title line and a bracketed list of up to
// ten localized entries with their numbers, after an optional text block. The label replaces the
// object's previous property label, goes into the journal and expires like speech. An item inside
// a container whose window is closed gets no label: Create answers null and nothing is shown.
#pragma once

#include "gumps/BarkGump.h"
#include "net/WorldMessages.h"

#include <cstdint>
#include <string>
#include <vector>

class CItemPropGump : public CBarkGump {
public:
    static constexpr int MAX_ENTRIES = 10;
    static constexpr uint16_t NO_ARGUMENT = 0xFFFF;
    static constexpr int TEXT_HUE = 1153;
    static constexpr uint32_t TEXT_BLOCK_ID = 1037009;
    static constexpr uint32_t ABORTED_ID = 1038000;
    static constexpr int TITLE_HEIGHT = 18;

    struct Entry {
        uint32_t textId = 0;
        uint16_t argument = NO_ARGUMENT;
    };

    // A label for `object` titled by a localized text, registered with no size yet; null when it
    // has nowhere to hang. `parent` is the window the object lies in (null in the world).
    static CItemPropGump* Create(uint32_t titleId, CGump* parent, CObj* object);

    // An eleventh and later entries are dropped.
    void AddEntry(uint32_t textId, uint16_t argument);
    // A length below 1 leaves no block.
    void SetTextBlock(const char* bytes, int length);
    // Lays the text out, journals both lines and shows the label.
    void BuildText();

    bool IsItemPropGump() override { return true; }

    std::u16string title;
    std::u16string body;
    std::vector<Entry> entries;
    bool entriesValid = true;
    std::string textBlock;

private:
    CItemPropGump(CObj* owner, CGump* attached);
};

// The inline properties as the 0xBF 0x10 handler hands them over (an entry marked
// ItemPropertyEntry::TEXT_BLOCK is a text block; `valid` false when the list was aborted).
CItemPropGump* ShowItemPropertyLabel(CObj* object, uint32_t titleId,
                                     const std::vector<ItemPropertyEntry>& entries, bool valid);
