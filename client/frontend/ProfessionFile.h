// The professions a new character can take, read once from "prof.txt": blocks of keyword lines
// between a "Begin" line and an "End" line, each a category of further professions or a concrete
// profession with preset statistics and skills. The profession window is the only reader.
//
// The file's grammar is loose on purpose (the file is edited by hand): a line holding "Begin"
// anywhere opens a record, a line holding "End" anywhere appends the open record (again, when it
// comes twice), and any other line is a key line whose first token names the field.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct ProfessionEntry {
    // Text values keep this many characters.
    static constexpr size_t TEXT_MAX = 127;

    struct SkillPair {
        uint16_t skill = 0; // 0xFFFF: a name outside the skill-name table
        uint16_t value = 0;
    };

    std::string name;     // matched without regard to case by the Children lists
    std::string trueName; // kept, not shown
    int32_t value = 0;    // the profession value the creation record receives
    int32_t captionId = 0;
    int32_t descriptionId = 0;
    int32_t iconArt = 0; // the pressed button shows art + 1
    bool category = false;
    bool topLevel = false;
    uint16_t strength = 0, dexterity = 0, intelligence = 0;
    std::vector<SkillPair> skills;
    std::vector<std::string> children;
    // The category whose Children list names this record, or null.
    ProfessionEntry* parent = nullptr;
};

namespace ProfessionGump {

constexpr const char* FILE_NAME = "prof.txt";
constexpr int SKILL_NAME_COUNT = 52;
constexpr uint16_t UNKNOWN_SKILL = 0xFFFF;

struct State {
    // Every appended record; a record whose block never ended is not kept.
    std::vector<std::unique_ptr<ProfessionEntry>> records;
    // In the order of their "End" lines; a record ended twice stands here twice.
    std::vector<ProfessionEntry*> list;
};
State& state();

// Fills the list from "prof.txt" when it is empty; a failed open leaves it empty (one error line)
// so the next window tries again.
void LoadProfessions();
// Reads profession blocks from an open file into the list (the grammar above).
void ReadProfessions(FILE* file);
// Every record named in a Children list gets the naming category as its parent; with two naming
// categories the later one in list order wins.
void LinkParents();
// The number of a skill name of the file, without regard to case; -1 for an unknown name.
int SkillNumberFromName(std::string_view name);
// The first record of the list with this name (without regard to case), or null.
ProfessionEntry* FindProfession(std::string_view name);
// Empties the list (a fresh client, tests).
void Reset();

} // namespace ProfessionGump
