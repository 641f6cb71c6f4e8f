// The skill names (records 0-51 of the names pair: a use-flag byte, then the name), a writer of
// skill-group files in both forms, and the gump art of the skills window, the skill and
// item-property icons and the item-property window, drawn as plain distinct shapes.
#pragma once

#include "datakit/Installation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

void AddSkillWindowData(Installation& inst);

// The kit's name and use flags of a skill (0-51).
std::string DemoSkillName(int skill);
uint8_t DemoSkillUseFlags(int skill);

// A "skillgrp.ksd": the count, the names of groups 1 to count - 1 (the narrow form in 17 bytes,
// the wide form after the -1 mark in 17 UTF-16 units), then one group number per entry of
// `groupOf`.
Bytes SkillGroupsFile(int32_t count, const std::vector<std::string>& names,
                      const std::vector<int32_t>& groupOf, bool wide);

} // namespace datakit
