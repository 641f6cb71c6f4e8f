// The client's side of the player's 52 skills beside the values the skill messages store
// (WorldMessages::state().skills): the names with their use flags, the alphabetical order every
// listing follows, the change accumulators of the skill report, and the player's own arrangement
// of the skills into up to 12 named groups, kept in "skillgrp.ksd".
//
// The groups file: an i32 group count, the names of groups 1 to count - 1 in 17 bytes each, then
// 52 i32 group numbers. A file that starts with the i32 -1 is the wide form: the count follows and
// each name is 17 UTF-16 units. The client writes only the narrow form. A file whose count lies
// outside 1-12, whose group numbers lie outside 0..count - 1, or that ends early leaves the
// defaults: one group "Miscellaneous" holding every skill.
#pragma once

#include "net/WorldMessages.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace SkillTable {

constexpr int SKILLS = WorldMessages::SKILL_COUNT;
constexpr int MAX_GROUPS = 12;
// A group name: 16 characters and the terminator on disk.
constexpr int GROUP_NAME_BYTES = 17;
constexpr int GROUP_NAME_MAX = GROUP_NAME_BYTES - 1;
// A skill name row of 80 bytes keeps 79 characters.
constexpr size_t SKILL_NAME_MAX = 79;
// The data-file pair of the skill names.
constexpr int NAMES_INDEX_FILE = 15;
constexpr int NAMES_DATA_FILE = 16;
// Use-flag bits: the skill has a use button; its row's click area is 30 pixels wider.
constexpr uint8_t USE_BUTTON = 0x01;
constexpr uint8_t WIDE_CLICK = 0x02;
constexpr const char* GROUPS_FILE = "skillgrp.ksd";
constexpr const char* FIRST_GROUP_NAME = "Miscellaneous";
// The journal line when a deleted group's skills went to the first group.
constexpr const char* SKILLS_MOVED_MESSAGE = "Skills moved to Miscellaneous.";

struct Groups {
    int count = 1;
    std::string names[MAX_GROUPS];
    int32_t groupOf[SKILLS] = {};
};

struct State {
    // Skill numbers sorted by name.
    int order[SKILLS] = {};
    int32_t accumulated[SKILLS] = {};
    Groups groups;
};
State& state();

// Names and use flags live in the skill-message state; these read them bounded.
const char* Name(int skill);
uint8_t UseFlags(int skill);

// Records 0-51 of the names pair: a use-flag byte, then the name. A missing record gives flag 0
// and an empty name. Rebuilds the order.
void LoadSkillNames();
// Byte-wise ascending by name; equal names keep their numbers' order.
void RebuildOrder();

// The defaults, then the file at GroupsPath() (or the working folder's copy) when one opens.
void LoadSkillGroups();
// The narrow form, written whole through a temporary file; false (with the log line) when it
// cannot be written.
bool SaveSkillGroups();
// "Desktop/<account>/<shard>/<character>/skillgrp.ksd" with each name made safe, when the shard
// and the character are known; else the bare file name.
std::string GroupsPath();
// Reads a groups file; false (and `out` untouched) for a file that breaks the rules above.
bool ParseSkillGroups(const uint8_t* data, size_t size, Groups& out);
std::string SerializeSkillGroups(const Groups& groups);
void ResetGroups(Groups& groups);

// Moves every skill of `group` to group 0 and the later groups down one place. True when skills
// were moved. Group 0 and numbers outside the table are refused (false, nothing changed).
bool DeleteGroup(int group, bool* skillsMoved);
// Appends a group named "New Group"; -1 when the table is full.
int AddGroup();
// Cut to GROUP_NAME_MAX characters.
void RenameGroup(int group, const std::string& name);
int SkillsInGroup(int group);

// The change report of one skill with its old value still in the table: once the accumulated
// change reaches "SkillReportDiff" tenths the journal gets the line of this latest change.
void ReportSkillChange(int skill, int newValue);

// The skill list that answers a skills button opens the skills window.
void SetOpenSkillGumpOnReply(bool open);
bool GetOpenSkillGumpOnReply();

// Message 0x12 type 0x24 "<skill> 0"; the skill becomes the last one used.
void SendSkillUse(int skill);
// Message 0x3A.
void SendSkillLock(int skill, int lockState);

} // namespace SkillTable
