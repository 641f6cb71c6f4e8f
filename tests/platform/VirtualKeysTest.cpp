/*
 * Checks the key table and the functions that turn a key press into key message data. The first
 * tests look rows up by usage, scan code, name and virtual key; the later ones cover the packed
 * flags, the choice between plain and system key events, and the control character a key types.
 */
#include "platform/VirtualKeys.h"
#include "platform/Events.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

TEST(VirtualKeys, PhysicalKeysMapToTheStoredCodes)
{
    struct Case {
        uint32_t usage;
        uint32_t vk;
        uint8_t scan;
        bool extended;
    };
    // Enter and keypad Enter, like the two Alt keys, share both virtual key and scan code; the
    // extended flag alone tells them apart, so it has to travel with the scan code.
    const Case cases[] = {
        {4, 0x41, 0x1E, false},   // A
        {29, 0x5A, 0x2C, false},  // Z
        {30, 0x31, 0x02, false},  // 1
        {39, 0x30, 0x0B, false},  // 0
        {40, 0x0D, 0x1C, false},  // Enter
        {88, 0x0D, 0x1C, true},   // keypad Enter
        {41, 0x1B, 0x01, false},  // Escape
        {43, 0x09, 0x0F, false},  // Tab
        {58, 0x70, 0x3B, false},  // F1
        {67, 0x79, 0x44, false},  // F10
        {69, 0x7B, 0x58, false},  // F12
        {80, 0x25, 0x4B, true},   // Left
        {82, 0x26, 0x48, true},   // Up
        {76, 0x2E, 0x53, true},   // Delete
        {98, 0x60, 0x52, false},  // keypad 0
        {226, 0x12, 0x38, false}, // Alt
        {230, 0x12, 0x38, true},  // right Alt
        {228, 0x11, 0x1D, true},  // right Ctrl
        {51, 0xBA, 0x27, false},  // ;
    };
    for (const Case& c : cases) {
        const KeyInfo* k = KeyFromUsage(c.usage);
        // Ends the test here on a missing row, since the lines below read through the pointer.
        ASSERT_NE(k, nullptr) << c.usage;
        EXPECT_EQ(k->vk, c.vk) << k->name;
        EXPECT_EQ(k->scanCode, c.scan) << k->name;
        EXPECT_EQ(k->extended, c.extended) << k->name;
    }
    // A usage without a row gives null, so callers have to test the result.
    EXPECT_EQ(KeyFromUsage(0), nullptr);
    EXPECT_EQ(KeyFromUsage(500), nullptr);
}

TEST(VirtualKeys, TableHasNoConflictingRows)
{
    // Every usage appears once, and a scan code names one virtual key, so that key-name and
    // macro files round-trip.
    std::set<uint32_t> usages;
    for (uint32_t usage = 0; usage < 256; ++usage) {
        const KeyInfo* k = KeyFromUsage(usage);
        if (!k)
            continue;
        // The set takes the usage stored in the row, not the loop counter, so a row returned for
        // two different numbers fails on its second insert.
        EXPECT_TRUE(usages.insert(k->usage).second) << k->name;
        EXPECT_EQ(VirtualKeyFromScanCode(k->scanCode, k->extended), k->vk) << k->name;
    }
    // If the lookup returned null throughout, the loop would check nothing and still pass; this
    // lower bound catches that.
    EXPECT_GE(usages.size(), 100u);
    // An unknown scan code gives 0 as its virtual key.
    EXPECT_EQ(VirtualKeyFromScanCode(0x7F, false), 0u);
}

TEST(VirtualKeys, NamesIgnoreCase)
{
    ASSERT_NE(KeyFromName("enter"), nullptr);
    EXPECT_EQ(KeyFromName("ENTER")->vk, VK_RETURN);
    EXPECT_EQ(KeyFromName("f10")->vk, VK_F10);
    EXPECT_EQ(KeyFromName("a")->vk, VK_A);
    // The whole name has to match: neither a shortened nor a lengthened one finds the row.
    EXPECT_EQ(KeyFromName("Ente"), nullptr);
    EXPECT_EQ(KeyFromName("Enterx"), nullptr);
    EXPECT_EQ(KeyFromName(""), nullptr);
    EXPECT_EQ(KeyFromVirtualKey(VK_SHIFT)->scanCode, 0x2A); // the left Shift
}

TEST(KeyFlags, MatchKeyMessageLayout)
{
    struct Case {
        uint8_t scan;
        bool ext, alt, wasDown, release;
        uint32_t expected;
    };
    // The low 16 bits hold a repeat count of 1 and the scan code starts at bit 16, so 0x1E gives
    // 0x001E0001. Bit 24 marks an extended key, bit 29 Alt, bit 30 a key that was already down and
    // bit 31 a release. A release sets both top bits, which makes the leading digit C.
    const Case cases[] = {
        {0x1E, false, false, false, false, 0x001E0001},
        {0x1E, false, false, true, false, 0x401E0001}, // auto-repeat
        {0x1E, false, false, true, true, 0xC01E0001},  // release
        {0x4B, true, false, false, false, 0x014B0001}, // extended
        {0x1E, false, true, false, false, 0x201E0001}, // with Alt
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeKeyFlags(c.scan, c.ext, c.alt, c.wasDown, c.release), c.expected)
            << std::hex << c.expected;
}

TEST(KeyFlags, AltCombinationsAndF10AreSystemKeys)
{
    struct Case {
        uint32_t vk;
        bool down, alt, ctrl;
        EventKind expected;
    };
    // Alt without Ctrl turns a key into a system key, on release as well. F10 and the Alt key
    // itself are system keys even when the alt argument is false.
    const Case cases[] = {
        {VK_A, true, false, false, EventKind::KeyDown},
        {VK_A, false, false, false, EventKind::KeyUp},
        {VK_A, true, true, false, EventKind::SysKeyDown},
        {VK_A, false, true, false, EventKind::SysKeyUp},
        {VK_A, true, true, true, EventKind::KeyDown}, // Ctrl+Alt (AltGr) keys are plain keys
        {VK_A, true, false, true, EventKind::KeyDown},
        {VK_F10, true, false, false, EventKind::SysKeyDown},
        {VK_MENU, true, false, false, EventKind::SysKeyDown},
        {VK_RETURN, true, true, false, EventKind::SysKeyDown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeyEventKind(c.vk, c.down, c.alt, c.ctrl), c.expected) << c.vk;
}

TEST(KeyFlags, ControlCharactersTypedByKeys)
{
    struct Case {
        uint32_t vk;
        bool ctrl, alt;
        uint16_t expected;
    };
    // Ctrl with a letter gives its place in the alphabet: VK_A + 25 is Z and gives 26. Adding Alt
    // brings a letter back to 0, yet Tab keeps its 9 with Ctrl and Alt together, while Alt alone
    // silences Enter. Space gives 0 because its character is not a control character.
    const Case cases[] = {
        {VK_BACK, false, false, 8},   {VK_TAB, false, false, 9},   {VK_RETURN, false, false, 13},
        {VK_ESCAPE, true, false, 27}, {VK_A, true, false, 1},      {VK_A + 25, true, false, 26},
        {VK_A, false, false, 0},      {VK_A, true, true, 0},       {VK_0, true, false, 0},
        {VK_F1, false, false, 0},     {VK_RETURN, false, true, 0}, {VK_TAB, true, true, 9},
        {VK_SPACE, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlCharForKey(c.vk, c.ctrl, c.alt), c.expected) << c.vk;
}

} // namespace
