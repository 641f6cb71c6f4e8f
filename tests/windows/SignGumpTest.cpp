// The sign window from 0x8B: one a sign at (100, 100), its text inside the picture's text area
// (0, 0, 200, 200 for a picture the containers' table does not name), and a right click closing it.
#include "windows/WindowFixture.h"

#include "windows/SignGump.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t SIGN = 0x40000F01;
// A picture the containers' item-area table does not name: the hue picker's, 290 x 170.
constexpr int PICTURE = 2310;

class SignGumpTest : public WindowFixture {
protected:
    void sign(uint32_t serial, const std::string& text)
    {
        Bytes m{0x8B,
                0,
                0,
                uint8_t(serial >> 24),
                uint8_t(serial >> 16),
                uint8_t(serial >> 8),
                uint8_t(serial),
                uint8_t(PICTURE >> 8),
                uint8_t(PICTURE & 0xFF),
                0,
                1,
                0};
        m.push_back(uint8_t(text.size() >> 8));
        m.push_back(uint8_t(text.size()));
        m.insert(m.end(), text.begin(), text.end());
        m[1] = uint8_t(m.size() >> 8);
        m[2] = uint8_t(m.size());
        deliver(m);
    }
};

TEST_F(SignGumpTest, OneSignWindowAnItemWithItsTextInsideTheTextArea)
{
    sign(SIGN, "The Rusty Anchor - rooms and ale, ask within");
    CSignGump* window = CSignGump::Of(SIGN);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->x, 100);
    EXPECT_EQ(window->y, 100);
    sign(SIGN, "again");
    int signs = 0;
    for (CGump* g = CGumpManager::Head(); g; g = g->next)
        signs += g->IsSignGump() ? 1 : 0;
    EXPECT_EQ(signs, 1) << "a second 0x8B for the item opens nothing";

    sign(SIGN + 1, "");
    CSignGump* blank = CSignGump::Of(SIGN + 1);
    ASSERT_NE(blank, nullptr);
    const render::Bitmap16& written = *window->frames[0].bitmap;
    const render::Bitmap16& plain = *blank->frames[0].bitmap;
    int inside = 0, outside = 0;
    for (int y = 0; y < written.height; ++y)
        for (int x = 0; x < written.width; ++x)
            if (written.at(x, y) != plain.at(x, y))
                ++(x < 200 && y < 200 ? inside : outside);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0) << "the text stays inside 0, 0, 200, 200";

    window->OnRButtonUp(5, 5);
    CGumpManager::DeletePending();
    EXPECT_EQ(CSignGump::Of(SIGN), nullptr);
}

} // namespace
