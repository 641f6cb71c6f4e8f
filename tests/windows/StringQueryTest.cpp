// The text query dialog's answers: the message the OK and cancel buttons build for a text field,
// a number field and a dialog without a field, and the dialog closing after either.
#include "gumps/GumpFixture.h"

#include "gumps/InputControlGump.h"
#include "net/PacketBuffer.h"
#include "windows/StringQueryGump.h"

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One row of the table below. The name becomes the suffix of the generated test's name, so
// GoogleTest needs it unique and made of letters, digits and underscores.
struct QueryCase {
    const char* name;
    uint8_t kind;
    const char* typed;
    // Which button answers: the rows use 1 for OK and 0 for cancel, and the value goes into the
    // message as its tenth byte.
    uint8_t index;
    Bytes text; // the length with its terminator, then the text with it
};

class StringQuery : public GumpFixture, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(StringQuery, AnswersWithTheFieldsText)
{
    const QueryCase& c = GetParam();
    auto* dialog = new CStringQueryGump(0x01020304, 0x0506, "How many?", c.kind, 0, 500, "Up to 500");
    CGumpManager::AddGump(dialog, nullptr);
    // Keys go to whatever holds the focus, so adding the dialog must already have focused its
    // field. With an empty string the loop never asks for the focus, which is why the row without
    // a field types nothing.
    for (const char* p = c.typed; *p; ++p)
        CGumpManager::GetFocus()->OnKey((unsigned char)*p);
    PacketBuffer buffer(256);
    dialog->BuildAnswer(buffer, c.index);
    // The fixed part is ten bytes: the id, a two-byte length, the two numbers given to the
    // constructor with their high bytes first, and the button. The text block follows.
    Bytes expected = {0xAC, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, c.index};
    expected.insert(expected.end(), c.text.begin(), c.text.end());
    // The length counts the whole message and is known only once the text is in. For "250" it is
    // 10 + 6 = 16; the high byte stays 0 because every row is far below 256 bytes.
    expected[2] = (uint8_t)expected.size();
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Length()), expected);
}

// An untouched number field answers "0", while an empty text field and a dialog without a field
// both answer a lone terminator with length 1.
INSTANTIATE_TEST_SUITE_P(Fields, StringQuery,
                         testing::Values(QueryCase{"number_zero", 2, "", 1, {0, 2, '0', 0}},
                                         QueryCase{"number", 2, "250", 1, {0, 4, '2', '5', '0', 0}},
                                         QueryCase{"empty_text", 1, "", 1, {0, 1, 0}},
                                         QueryCase{"text", 1, "Bob", 1, {0, 4, 'B', 'o', 'b', 0}},
                                         QueryCase{
                                             "cancel_keeps_the_text", 1, "Bob", 0, {0, 4, 'B', 'o', 'b', 0}},
                                         QueryCase{"no_field", 7, "", 1, {0, 1, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GumpFixture, EnterAndBothButtonsCloseTheQueryWithoutAConnection)
{
    // Each pass opens a fresh dialog and closes it one way: Enter in the focused field, then OK,
    // then cancel.
    for (int way = 0; way < 3; ++way) {
        auto* dialog = new CStringQueryGump(1, 2, "Name?", 1, 0, 20, "");
        CGumpManager::AddGump(dialog, nullptr);
        if (way == 0)
            CGumpManager::GetFocus()->OnKey(13);
        else if (way == 1)
            CStringQueryGump::Accept(dialog);
        else
            CStringQueryGump::Cancel(dialog);
        // A closed gump stays in the manager's list until this call, so the lookup by name comes
        // after it.
        CGumpManager::DeletePending();
        EXPECT_EQ(CGumpManager::FindGumpByName("Stringquery gump"), nullptr) << way;
    }
}

} // namespace
