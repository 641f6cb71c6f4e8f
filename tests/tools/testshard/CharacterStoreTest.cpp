// The shard's file of the account's characters: written whole and read back the same, a file that
// is not there leaves the characters the shard was given, and what a file holds beyond five names
// of printable characters is not taken.
#include "testshard/CharacterStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace character_store_test {

using Names = std::vector<std::string>;

class CharacterStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("vt-characters-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        path = (folder / "characters.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
    std::string path;
};

TEST_F(CharacterStore, WhatIsSavedIsLoadedAndNoFileKeepsTheShardsOwn)
{
    EXPECT_EQ(testshard::LoadCharacters(path, {"Alda", "Bren"}), (Names{"Alda", "Bren"})) << "no file yet";
    // A slot freed between two characters stays free.
    ASSERT_TRUE(testshard::SaveCharacters(path, {"Alda", "", "Cara"}));
    EXPECT_EQ(testshard::LoadCharacters(path, {"Alda", "Bren"}), (Names{"Alda", "", "Cara"}));
    EXPECT_FALSE(std::filesystem::exists(path + ".new")) << "the temporary file was left";
    EXPECT_FALSE(
        testshard::SaveCharacters((folder / "no-such-folder" / "characters.txt").string(), {"Alda"}));
}

TEST_F(CharacterStore, OnlyFiveSlotsOfPrintableNamesAreTaken)
{
    const struct {
        const char* what;
        std::string file;
        Names loaded;
    } cases[] = {
        {"Windows line ends", "Alda\r\nBren\r\n", {"Alda", "Bren"}},
        {"a sixth line", "A\nB\nC\nD\nE\nF\n", {"A", "B", "C", "D", "E"}},
        {"a control character",
         "Al\x01"
         "da\nBren\n",
         {"", "Bren"}},
        {"a name too long", std::string(40, 'x') + "\n", {std::string(29, 'x')}},
        {"an empty file", "", {}},
    };
    for (const auto& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.file;
        EXPECT_EQ(testshard::LoadCharacters(path, {"Alda"}), c.loaded) << c.what;
    }
}

} // namespace character_store_test
