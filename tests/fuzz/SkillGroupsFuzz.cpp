// The skill-groups file "skillgrp.ksd" (narrow and wide forms), read from the user folder as the
// client reads it, and every accepted file written back and read again.
#include "config/ConfigFile.h"
#include "core/SafeFile.h"
#include "datakit/SkillWindowData.h"
#include "fuzz/FuzzSupport.h"
#include "windows/SkillTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz_skill_groups {

// The file is loaded through the path the game itself uses, and the loaded groups are then
// serialized and parsed in memory only. Whatever the bytes were, the load must leave between 1 and
// MAX_GROUPS groups.
int TestOneInput(const uint8_t* data, size_t size)
{
    LoginConfig::Reset();
    const std::string path = fuzz::UserFolder() + SkillTable::GROUPS_FILE;
    fuzz::WriteFile(path, data, size);
    SkillTable::LoadSkillGroups();
    const SkillTable::Groups loaded = SkillTable::state().groups;
    if (loaded.count < 1 || loaded.count > SkillTable::MAX_GROUPS)
        std::abort();
    const std::string again = SkillTable::SerializeSkillGroups(loaded);
    SkillTable::Groups reread;
    // The two serialized texts are compared with each other and not with the input, which may be
    // damaged or written in another form than the serializer's.
    if (!SkillTable::ParseSkillGroups(reinterpret_cast<const uint8_t*>(again.data()), again.size(), reread) ||
        SkillTable::SerializeSkillGroups(reread) != again)
        std::abort();
    std::remove(path.c_str());
    return 0;
}

void WriteSeeds(fuzz::Seeds& seeds)
{
    // Skill 3 goes to group 1 and skill 40 to group 2, and the rest stay in group 0, so all three
    // groups have members.
    std::vector<int32_t> groupOf(SkillTable::SKILLS, 0);
    groupOf[3] = 1;
    groupOf[40] = 2;
    seeds.add("narrow", datakit::SkillGroupsFile(3, {"Crafting", "Combat"}, groupOf, false));
    seeds.add("wide", datakit::SkillGroupsFile(3, {"Crafting", "Combat"}, groupOf, true));
    seeds.add("defaults",
              datakit::SkillGroupsFile(1, {}, std::vector<int32_t>(SkillTable::SKILLS, 0), false));
}

const fuzz::Target target("skill_groups", TestOneInput, WriteSeeds);

} // namespace fuzz_skill_groups
