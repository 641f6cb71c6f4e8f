/*
 * Checks what the event posters hand to the server by installing a RecordingServer through
 * RecordingHost and reading back its list of events. The host is a member of the fixture, so a
 * test starts with an empty record and the hook is unloaded when the test ends. Posts are compared
 * by code, format and values, or by item kinds and bytes when the event is a list. The
 * parameterised suite at the end calls CapUtf8 directly and needs no server.
 */
#include "RecordingServer.h"

#include "gumps/Gump.h"
#include "net/TypedCommand.h"
#include "testhook/ZarnEvents.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ZarnEventsTest : public testing::Test {
protected:
    RecordingServer& server() { return RecordingHost::Server(); }
    RecordingHost host;
};

TEST_F(ZarnEventsTest, TheServerListEventNamesTheOpenServerListWindow)
{
    // The handler knows no window; the event carries the front end's.
    CGump* list = new CGump();
    ZarnEvents::LoginWindows windows;
    windows.serverList = list;
    // The middle 0 is only a place for the window: the peer must read 4, the handle of the list,
    // 1.
    const int32_t args[3] = {4, 0, 1};
    ZarnEvents::PostIntegers(ZarnEvents::SERVER_LIST, args, 3, windows);
    ASSERT_EQ(server().events.size(), 1u);
    const RecordedEvent& e = server().events[0];
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.format, "iii");
    ASSERT_EQ(e.integers.size(), 3u);
    EXPECT_EQ(e.integers[0], 4);
    EXPECT_EQ(e.integers[1], ZarnHandles::ForWindow(list));
    EXPECT_EQ(ZarnHandles::Kind(uint32_t(e.integers[1])), uint32_t(ZarnKind::Window));
    EXPECT_EQ(e.integers[2], 1);
    delete list;
}

TEST_F(ZarnEventsTest, IntegerEventsPassTheirValuesAsTheyCame)
{
    const int32_t ack[2] = {7, -3};
    ZarnEvents::PostIntegers(ZarnEvents::WALK_ACK, ack, 2);
    const int32_t corpseUnknown[2] = {0x40001234, 0};
    ZarnEvents::PostIntegers(ZarnEvents::CORPSE, corpseUnknown, 2);
    // A null array posts nothing even with a count of 1, so two events and not three are expected.
    ZarnEvents::PostIntegers(ZarnEvents::DROP, nullptr, 1);
    ASSERT_EQ(server().events.size(), 2u);
    EXPECT_EQ(server().events[0].format, "ii");
    EXPECT_EQ(server().events[0].integers, (std::vector<int64_t>{7, -3}));
    EXPECT_EQ(server().events[1].integers, (std::vector<int64_t>{0x40001234, 0}));
}

TEST_F(ZarnEventsTest, OnlyTypedCommandSeventeenBecomesEventNine)
{
    TypedArg empty;
    HandleTypedCommandEvent(16, 1, empty);
    HandleTypedCommandEvent(18, 1, empty);
    EXPECT_TRUE(server().events.empty());
    // An empty list still posts.
    HandleTypedCommandEvent(17, 1, empty);
    TypedArg list;
    auto item = std::make_unique<TypedArg>();
    item->kind = TypedArg::INTEGER;
    item->value.Append("\x05\x00\x00\x00", 4);
    list.items.push_back(std::move(item));
    HandleTypedCommandEvent(17, 0, list);
    ASSERT_EQ(server().events.size(), 2u);
    EXPECT_EQ(server().events[0].code, 9);
    EXPECT_TRUE(server().events[0].listKinds.empty());
    EXPECT_EQ(server().events[1].listKinds, (std::vector<int32_t>{TypedArg::INTEGER}));
}

TEST_F(ZarnEventsTest, TheMacroListIsOneByteStringArgument)
{
    // The length is given because the bytes start with zeros: built from the literal alone, the
    // string would be empty.
    ZarnEvents::PostMacroList(std::string("\x00\x00\x00\x01", 4));
    ASSERT_EQ(server().events.size(), 1u);
    EXPECT_EQ(server().events[0].code, 12);
    EXPECT_EQ(server().events[0].listKinds, (std::vector<int32_t>{TypedArg::BYTES}));
    EXPECT_EQ(server().events[0].listBytes[0], std::string("\x00\x00\x00\x01", 4));
}

TEST_F(ZarnEventsTest, ThePickerCarriesItsEntriesAsTexts)
{
    // The null window is posted as handle 0. The last integer, 2, counts the entries, and the
    // single S value carries both of them after the title.
    ZarnEvents::PostPicker(nullptr, "Pick", 0x99, {"one", "two"});
    ASSERT_EQ(server().events.size(), 1u);
    const RecordedEvent& e = server().events[0];
    EXPECT_EQ(e.code, 21);
    EXPECT_EQ(e.format, "isiiS");
    EXPECT_EQ(e.integers, (std::vector<int64_t>{0, 0x99, 2}));
    EXPECT_EQ(e.texts, (std::vector<std::string>{"Pick", "one", "two"}));
}

struct CapCase {
    std::string text;
    size_t cap;
    std::string expected;
};

class ZarnUtf8Cap : public testing::TestWithParam<CapCase> {};

TEST_P(ZarnUtf8Cap, CutsOnlyBetweenCharacters)
{
    EXPECT_EQ(ZarnEvents::CapUtf8(GetParam().text, GetParam().cap), GetParam().expected);
}

// The result holds at most cap - 1 bytes and loses a whole character when only part of it fits.
// With cap 4 there is room for 3 bytes: "abcd" gives "abc", but "ab" and a two-byte character
// gives "ab".
INSTANTIATE_TEST_SUITE_P(Cases, ZarnUtf8Cap,
                         testing::Values(CapCase{"abc", 4, "abc"}, CapCase{"abcd", 4, "abc"},
                                         CapCase{"ab\xC3\xA9", 4, "ab"},
                                         CapCase{"a\xE2\x82\xAC", 5, "a\xE2\x82\xAC"},
                                         CapCase{"a\xE2\x82\xAC", 4, "a"}, CapCase{"abc", 0, ""},
                                         CapCase{"", 1, ""}));

} // namespace
